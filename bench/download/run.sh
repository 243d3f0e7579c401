#!/usr/bin/env bash
# Download benchmark (not a test): a 256 MiB package from the local test
# server, fetched in one run under the same Wine by the package download thread
# with its notifications, and by a raw WinHTTP read loop without any, then
# natively by curl. Prints MB/s (10^6 bytes a second, median of the rounds)
# and each figure's ratio to the raw loop.
#   bench/download/run.sh BUILD_DIR [ROUNDS]
# BUILD_DIR is a windows-x64 build folder with the target download_bench built.
# INSTALLER_WINE_ROOT picks the Wine root as for the tests. BENCH_MODES picks
# the Windows-side ways (default "thread raw1m"; also "spin": the download
# thread while the main thread spins on its messages, "raw64k": the raw loop
# with 64 KiB reads). BENCH_SHOW_RUNS=1 lists every run.
export BENCH_MODES=${BENCH_MODES:-thread raw1m}
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: run.sh BUILD_DIR [ROUNDS]}" && pwd)
rounds=${2:-3}
size=$((256 * 1024 * 1024))

work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

python=/usr/bin/python3
[ -x "$python" ] || python=python3
printf '{"/bench/package": {"size": %d}}\n' "$size" >"$work/script.json"
"$python" "$root/tests/server/stats_server.py" --port-file "$work/port" \
  --script "$work/script.json" >/dev/null &
server_pid=$!
for _ in $(seq 200); do [ -f "$work/port" ] && break; sleep 0.05; done
url="http://127.0.0.1:$(cat "$work/port")/bench/package"

"$root/tests/wine/run.sh" "$build/bin/download_bench.exe" "$url" 'C:\download_bench.bin' \
  "$rounds" | tr -d '\r' | grep -E '^[a-z0-9]+ ' >"$work/results"
for _ in $(seq "$rounds"); do
  curl -s -o "$work/curl.bin" -w 'curl %{size_download} %{time_total}\n' "$url" >>"$work/results"
  rm -f "$work/curl.bin"
done

[ -n "${BENCH_SHOW_RUNS:-}" ] && cat "$work/results" >&2
"$python" - "$work/results" "$size" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    mode, size, seconds = line.split()
    if int(size) != int(sys.argv[2]):
        sys.exit(f"{mode}: got {size} bytes, expected {sys.argv[2]}")
    runs.setdefault(mode, []).append(int(size) / float(seconds) / 1e6)
raw = max(statistics.median(runs[m]) for m in ("raw64k", "raw1m") if m in runs)
labels = {
    "thread": "download thread, notifications, main thread waits for messages",
    "spin": "download thread, notifications, main thread spins on messages",
    "raw64k": "raw WinHTTP loop, 64 KiB reads",
    "raw1m": "raw WinHTTP loop, 1 MiB reads",
    "curl": "native curl",
}
print(f"{'way':66} {'MB/s':>8} {'x raw':>6}")
for mode in ("thread", "spin", "raw64k", "raw1m", "curl"):
    if mode in runs:
        rate = statistics.median(runs[mode])
        print(f"{labels[mode]:66} {rate:8.1f} {rate / raw:6.2f}")
print("(raw = the faster raw loop; medians of", len(runs["thread"]), "rounds)")
PY
