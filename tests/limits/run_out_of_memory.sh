#!/usr/bin/env bash
# Programs that use up all memory end with the FATAL report, never with a
# signal: each case runs with its address space limited, and its standard
# error must begin with the report at the line given here (a pattern: which
# allocation fails first is up to the C library) and end with the immediate
# exit.
#
#   run_out_of_memory.sh JOV
set -u
jov=$(realpath "$1")
cd "$(dirname "$0")" || exit 2
cases=("runaway_recursion [23]" "runaway_string 4")
failed=0
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for c in "${cases[@]}"; do
  read -r name line <<<"$c"
  (ulimit -v 400000; timeout -k 5 60 "$jov" "$name.jov" </dev/null >/dev/null 2>"$err")
  status=$?
  first=$(head -n 1 "$err")
  last=$(tail -n 1 "$err")
  pattern="^---Fatal in $name\\.jov, line $line: Can't malloc [0-9]+ bytes of memory\$"
  if [[ $status -ne 1 ]] || ! [[ $first =~ $pattern ]] ||
     [[ $last != "---Immediate exit to system, due to a fatal error." ]]; then
    echo "--- $name: status $status, first line '$first', last line '$last'"
    failed=1
  fi
done
exit $failed
