# Sourced by the start-up comparisons (compare_startup.sh, compare_startup_wine.sh): runs the
# program and its yardstick in pairs and prints the closing figures. The caller defines
#   measure COMMAND LABEL   runs COMMAND once, appending "milliseconds kilobytes" to $work/LABEL
# and sets work (a scratch folder). Then:
#   run_pairs RUNS PROGRAM YARDSTICK   one warm-up run of each, then RUNS pairs, which of the two
#                                      goes first drawn at random for each pair
#   report YARDSTICK_NAME              min / median / max of each, and the ratios of the medians
#                                      (program / yardstick)

run_pairs() {
  local runs=$1 program=$2 yardstick=$3
  measure "$program" warm; measure "$yardstick" warm   # fill the caches first
  for _ in $(seq "$runs"); do
    if (( RANDOM % 2 )); then
      measure "$program" program; measure "$yardstick" minimal
    else
      measure "$yardstick" minimal; measure "$program" program
    fi
  done
}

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

report() {
  echo "runs: $(wc -l < "$work/program") each; min / median / max"
  echo "start to first paint: program $(spread "$work/program" 1) ms, $1 $(spread "$work/minimal" 1) ms, ratio of medians $(ratio 1)"
  echo "peak memory (max RSS): program $(spread "$work/program" 2) kB, $1 $(spread "$work/minimal" 2) kB, ratio of medians $(ratio 2)"
}
