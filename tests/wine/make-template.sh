#!/usr/bin/env bash
# Builds the template Wine prefix that every test suite clones. Idempotent and
# safe to call from parallel suites: the first caller builds, the others wait.
#   make-template.sh [--fresh]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"
template=$INSTALLER_WINE_ROOT/template
mkdir -p "$INSTALLER_WINE_ROOT"
exec 9>"$INSTALLER_WINE_ROOT/template.lock"
flock 9
if [ "${1:-}" = "--fresh" ]; then rm -rf "$template"; fi
[ -f "$template/.ready" ] && exit 0

rm -rf "$template"
mkdir -p "$template/home"
export HOME=$template/home WINEPREFIX=$template/prefix
unset DISPLAY
"$WINE64" wineboot --init >/dev/null 2>&1 || true
"$WINESERVER" -w

# wineboot links the user folders to the Linux home; tests must never write there.
user_dir="$WINEPREFIX/drive_c/users/$(id -un)"
for link in "$user_dir"/*; do
  if [ -L "$link" ]; then
    rm "$link"
    mkdir -p "$link"
  fi
done

# GDI+ draws no text in the product's font family without a substitute.
reg=$(mktemp --suffix=.reg)
python3 - "$reg" <<'PY'
import sys
lines = ["Windows Registry Editor Version 5.00", "",
         r"[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]"]
for face in ("微软雅黑", "Microsoft YaHei", "Microsoft YaHei UI"):
    lines.append(f'"{face}"="WenQuanYi Micro Hei"')
open(sys.argv[1], "w", encoding="utf-16").write("\r\n".join(lines) + "\r\n")
PY
"$WINE64" regedit /S "Z:${reg//\//\\}"
"$WINESERVER" -w
rm -f "$reg"
if ! grep -q '"Microsoft YaHei"="WenQuanYi Micro Hei"' "$WINEPREFIX/system.reg"; then
  echo "make-template: the font substitutes did not reach the registry" >&2
  exit 1
fi
touch "$template/.ready"
