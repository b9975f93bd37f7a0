#!/usr/bin/env bash
# Start-up time (process start to first painted frame, then exit) and peak memory of the program
# against the minimal Qt window with the same controls, each run RUNS times in a private Xvfb.
#   bench/app/compare_startup.sh [BUILD_DIR] [RUNS]
# BUILD_DIR is a build with -DKW_BUILD_BENCH=ON (default build-bench, as `make bench` makes it).
# Both programs quit after their first paint because KW_EXIT_AFTER_FIRST_PAINT=1 is set.
# The two run in pairs, which of them goes first drawn at random for each pair. Prints min /
# median / max of each and the ratios of the medians, program / minimal window.
set -euo pipefail
build=${1:-build-bench}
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

measure "$program" warm; measure "$minimal" warm   # fill the caches first
for _ in $(seq "$runs"); do
  if (( RANDOM % 2 )); then
    measure "$program" program; measure "$minimal" minimal
  else
    measure "$minimal" minimal; measure "$program" program
  fi
done

# min / median / max of one column of a file (the median of an even count: the mean of the two
# middle values)
spread() {
  cut -d' ' -f"$2" "$1" | sort -n | awk '{a[NR]=$1} END {
    m = NR % 2 ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2
    printf "%s / %s / %s", a[1], m, a[NR]}'
}
median_of() { spread "$1" "$2" | awk -F' / ' '{print $2}'; }
ratio() { awk -v a="$(median_of "$work/program" "$1")" -v b="$(median_of "$work/minimal" "$1")" \
  'BEGIN{printf "%.3f", a/b}'; }
echo "runs: $runs each; min / median / max"
echo "start to first paint: program $(spread "$work/program" 1) ms, minimal Qt window $(spread "$work/minimal" 1) ms, ratio of medians $(ratio 1)"
echo "peak memory (max RSS): program $(spread "$work/program" 2) kB, minimal Qt window $(spread "$work/minimal" 2) kB, ratio of medians $(ratio 2)"
