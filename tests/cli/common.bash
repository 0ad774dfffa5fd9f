# Shared by the command-line scripts: a private temporary directory, runs of
# jov with their output captured, and comparisons that report what differs.
#
#   source common.bash JOV
#
# Sets $jov (absolute path) and $work (removed at exit); the script ends with
# "finish", which exits 1 when any check failed.
set -u
# Byte semantics for lengths and texts, whatever the caller's locale.
export LC_ALL=C
jov=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# run [ARGS...]: runs jov with standard input from $stdin (default empty);
# sets $out, $err and $status.
stdin=/dev/null
run() { run_command "$jov" "$@"; }

# Like run, but runs the command given instead of jov.
run_command() {
  timeout -k 5 30 "$@" <"$stdin" >"$work/.stdout" 2>"$work/.stderr"
  status=$?
  out=$(cat "$work/.stdout"; printf x)
  out=${out%x}
  err=$(cat "$work/.stderr"; printf x)
  err=${err%x}
}

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# expect WHAT EXPECTED ACTUAL: the two texts must be equal.
expect() {
  if [[ "$2" != "$3" ]]; then
    fail "$1"
    diff -u <(printf '%s' "$2") <(printf '%s' "$3") | tail -n +3 | head -n 40
  fi
}

# expect_run WHAT STDOUT STDERR STATUS: the last run's results.
expect_run() {
  expect "$1: standard output" "$2" "$out"
  expect "$1: standard error" "$3" "$err"
  expect "$1: exit status" "$4" "$status"
}

finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
  fi
  exit 0
}
