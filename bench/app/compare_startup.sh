#!/usr/bin/env bash
# Start-up time (process start to first painted frame, then exit) and peak memory of the program
# against the minimal Qt window with the same controls, each run RUNS times in a private Xvfb.
#   bench/app/compare_startup.sh [BUILD_DIR] [RUNS]
# BUILD_DIR is a build with -DKW_BUILD_BENCH=ON (default build/bench, as `make bench` makes it).
# Both programs quit after their first paint because KW_EXIT_AFTER_FIRST_PAINT=1 is set.
# The two run in pairs, which of them goes first drawn at random for each pair. Prints min /
# median / max of each and the ratios of the medians, program / minimal window.
set -euo pipefail
build=${1:-build/bench}
runs=${2:-21}
program="$build/app/quorvel"
minimal="$build/bench/app/kw_minimal_window"
for f in "$program" "$minimal" /usr/bin/time; do
  [ -x "$f" ] || { echo "missing $f (build with -DKW_BUILD_BENCH=ON; /usr/bin/time is Debian's time)" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "missing Xvfb" >&2; exit 2; }

work=$(mktemp -d)
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
export KW_EXIT_AFTER_FIRST_PAINT=1 KWREG_HOME="$work/reg" LANG=ko_KR.UTF-8 QT_QPA_PLATFORM=xcb

measure() {  # program label: appends "milliseconds kilobytes" lines to $work/label
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/rss" "$1" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )) $(cat "$work/rss")" >> "$work/$2"
}

source "$(dirname "$0")/startup_pairs.sh"
run_pairs "$runs" "$program" "$minimal"
report "minimal Qt window"
