#!/usr/bin/env bash
# PRINT output keeps its place among everything else that writes where it
# goes: messages on standard error, child processes, other streams, whether
# standard output is a regular file, a pipe or shared with standard error.
#
#   output_order.sh JOV LIBRARY_DIR
source "$(dirname "$0")/common.bash" "$1"
cd "$work"
cat >prog.jov <<'PROG'
print "before"
print "item ";
dummy = system("echo child")
open #1, "other.txt", "w"
print #1 "to the file"
print "after the file"
error "stops here"
PROG
expected_out=$'before\nitem child\nafter the file\n'
expected_err=$'---Error in prog.jov, line 7: stops here\n---Error: Program stopped due to an error\n'

# expect_file WHAT EXPECTED FILE: the file holds exactly the text.
expect_file() { expect "$1" "$2x" "$(cat "$3"; printf x)"; }

# Standard output and standard error in one regular file.
"$jov" prog.jov >both.txt 2>&1
expect "one file for both: status" 1 "$?"
expect_file "one file for both: contents" "$expected_out$expected_err" both.txt
expected_file=$'to the file\n'
expect_file "the file written before the error" "$expected_file" other.txt
rm -f other.txt

# The same through a pipe.
"$jov" prog.jov 2>&1 | cat >piped.txt
expect_file "through a pipe" "$expected_out$expected_err" piped.txt
rm -f other.txt

# Standard output alone in a regular file, standard error apart.
"$jov" prog.jov >out.txt 2>err.txt
expect_file "separate files: standard output" "$expected_out" out.txt
expect_file "separate files: standard error" "$expected_err" err.txt

# A normal end writes out everything, also what a file stream still holds.
cat >end.jov <<'PROG'
open #2, "end.txt", "w"
for i = 1 to 3
  print #2 "line ", i
  print i;
next i
print
PROG
# The last item printed, over all streams, decides the space before a number.
run end.jov
expect_run "normal end" $'123\n' "" 0
expect_file "normal end: the file" $'line 1\nline 2\nline 3\n' end.txt
finish
