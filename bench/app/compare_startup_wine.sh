#!/usr/bin/env bash
# Start-up time (process start to first painted frame, then exit) and peak memory of Quorvel.exe
# against the minimal Win32 window with the same controls (kw_minimal_win32_window), both under
# Wine in the same run, RUNS pairs.
#   bench/app/compare_startup_wine.sh [BUILD_DIR] [RUNS]
# BUILD_DIR is the Windows build (default build-windows) with the yardstick built: `make
# bench-windows` builds it and runs this. The Wine set-up is the tests' (scripts/wine-test: the
# build folder's prefix, a running Wine server, a private Xvfb when there is no DISPLAY). Both
# programs run stripped, as Quorvel.exe ships (dist/), under LANG=ko_KR.UTF-8, and quit after
# their first paint because KW_EXIT_AFTER_FIRST_PAINT=1 is set. Each run is the whole process:
# wine started to the process ended. The pairs' order is drawn at random for each pair. Prints
# min / median / max of each and the ratios of the medians, program / minimal window.
set -euo pipefail
build=$(cd "${1:-build-windows}" && pwd)
runs=${2:-21}
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ -z "${KW_STARTUP_WINE_SET_UP:-}" ]; then
  exec env KW_STARTUP_WINE_SET_UP=1 "$root/scripts/wine-test" "$build" -- "$0" "$build" "$runs"
fi

program="$build/dist/Quorvel.exe"
minimal_built="$build/bench/app/kw_minimal_win32_window.exe"
for f in "$program" "$minimal_built" /usr/bin/time; do
  [ -f "$f" ] || { echo "missing $f (make bench-windows; /usr/bin/time is Debian's time)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
minimal="$work/kw_minimal_win32_window.exe"
x86_64-w64-mingw32-strip --strip-all -o "$minimal" "$minimal_built"
export KW_EXIT_AFTER_FIRST_PAINT=1 LANG=ko_KR.UTF-8
unset LC_ALL LC_CTYPE LC_MESSAGES

measure() {  # program label: appends "milliseconds kilobytes" lines to $work/label
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/rss" wine "$1" </dev/null >/dev/null 2>&1
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )) $(cat "$work/rss")" >> "$work/$2"
}

echo "Quorvel.exe $(stat -c %s "$program") bytes, minimal window $(stat -c %s "$minimal") bytes"
source "$(dirname "$0")/startup_pairs.sh"
run_pairs "$runs" "$program" "$minimal"
report "minimal Win32 window"
