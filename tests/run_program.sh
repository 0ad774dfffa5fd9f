#!/usr/bin/env bash
# Runs one program case and compares what a user sees with what is expected.
#
#   run_program.sh JOV DIR/NAME
#
# The case is a set of files beside each other:
#   NAME.jov     the program (run as "jov NAME.jov" from DIR)
#   NAME.args    optional: the whole argument list, one word a line; {} stands
#                for NAME.jov
#   NAME.stdin   optional: standard input (default: empty)
#   NAME.stdout  expected standard output (absent: empty)
#   NAME.lines   instead of NAME.stdout: lines that standard output must
#                hold, in this order, with any others between them (for
#                programs whose output depends on timing)
#   NAME.stderr  expected standard error (absent: empty)
#   NAME.status  expected exit status (absent: 0)
# Library files that cases import live in libs/ or are named lib_*.jov.
set -u
jov=$(realpath "$1")
case_path=$2
dir=$(dirname "$case_path")
name=$(basename "$case_path")
cd "$dir" || exit 2

args=()
if [[ -f "$name.args" ]]; then
  while IFS= read -r word || [[ -n "$word" ]]; do
    args+=("${word//\{\}/$name.jov}")
  done < "$name.args"
else
  args=("$name.jov")
fi
stdin=/dev/null
[[ -f "$name.stdin" ]] && stdin="$name.stdin"

out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
timeout -k 5 30 "$jov" "${args[@]}" <"$stdin" >"$out" 2>"$err"
status=$?
expected_status=0
[[ -f "$name.status" ]] && expected_status=$(tr -d '[:space:]' < "$name.status")

failed=0
compare() {  # label expected-file actual-file
  local expected=$2
  [[ -f "$expected" ]] || expected=/dev/null
  if ! cmp -s "$expected" "$3"; then
    echo "--- $1 differs (expected, actual):"
    diff -a -u "$expected" "$3" | tail -n +3 | head -n 60
    failed=1
  fi
}
if [[ -f "$name.lines" && ! -f "$name.stdout" ]]; then
  # Each expected line must come, in order; other lines may come between.
  if ! awk 'NR == FNR { want[++n] = $0; next } k < n && $0 == want[k + 1] { ++k } END { exit k < n }' \
      "$name.lines" "$out"; then
    echo "--- stdout lacks the lines of $name.lines in order; it was:"
    head -n 60 "$out"
    failed=1
  fi
else
  compare stdout "$name.stdout" "$out"
fi
compare stderr "$name.stderr" "$err"
if [[ "$status" != "$expected_status" ]]; then
  echo "--- exit status $status, expected $expected_status"
  failed=1
fi
exit $failed
