#!/usr/bin/env bash
# Runs a Windows program under Wine in a throwaway clone of the template prefix,
# with its own HOME and its own virtual display, and removes all of it after.
# CTest uses this as the emulator of the Windows build.
#   run.sh PROGRAM.exe [ARGS...]
# Environment:
#   WINE_TEST_SETUP   a bash file sourced once the prefix exists (start a server,
#                     trust a certificate, ...); it may append commands to the
#                     array cleanup_hooks, which run at exit.
#   WINE_KEEP_PREFIX  set to keep the clone for inspection (its path is printed).
# The program sees INSTALLER_TEST_PREFIX (the prefix, a Linux path) and DISPLAY.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"
"$here/make-template.sh"

mkdir -p "$INSTALLER_WINE_ROOT/runs"
work=$(mktemp -d "$INSTALLER_WINE_ROOT/runs/run.XXXXXX")
cleanup_hooks=()
xvfb_pid=
cleanup() {
  local hook
  for hook in "${cleanup_hooks[@]}"; do eval "$hook" || true; done
  WINEPREFIX=$work/prefix "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  if [ -n "${WINE_KEEP_PREFIX:-}" ]; then
    echo "wine prefix kept in $work" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

cp -a "$INSTALLER_WINE_ROOT/template/prefix" "$work/prefix"
cp -a "$INSTALLER_WINE_ROOT/template/home" "$work/home"
export WINEPREFIX=$work/prefix HOME=$work/home INSTALLER_TEST_PREFIX=$work/prefix

# A display of our own: Wine fixes the display at its first process, and GUI
# code (message windows, the shell) behaves as on a desktop.
exec 8< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null & echo "pid $!"; wait)
read -r _ xvfb_pid <&8
read -r display_number <&8
export DISPLAY=:$display_number

if [ -n "${WINE_TEST_SETUP:-}" ]; then source "$WINE_TEST_SETUP"; fi

set +e
"$WINE64" "$@"
status=$?
set -e
exit $status
