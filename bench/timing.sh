# Shared by the GUI benchmarks (sourced): wall-clock timing in nanoseconds.

# jov (from the argument) and a scratch folder to work in, removed at the
# end; the GUI offscreen.
bench_start() {  # JOV
  jov=$(realpath "$1")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work"
  export QT_QPA_PLATFORM=offscreen
}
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
# A program of COUNT rounds of BODY in a window "w" of 100 x 100 (or SIZE).
loop() {  # FILE COUNT BODY [SIZE]
  local size=${4:-100}
  printf 'window open 10,10 to %d,%d, "w", "bench"\nfor i = 1 to %d\n  %s\nnext i\nexit\n' \
    $((10 + size)) $((10 + size)) "$2" "$3" > "$1"
}
