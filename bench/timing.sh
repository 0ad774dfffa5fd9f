# Shared by the GUI benchmarks (sourced): wall-clock timing in nanoseconds.
now() { date +%s%N; }
# Best of five runs of a command, in nanoseconds.
best() {
  local best_time=
  for _ in 1 2 3 4 5; do
    local start end
    start=$(now); "$@" </dev/null >/dev/null 2>&1; end=$(now)
    local t=$((end - start))
    [[ -z $best_time || $t -lt $best_time ]] && best_time=$t
  done
  echo "$best_time"
}
