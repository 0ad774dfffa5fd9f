#!/usr/bin/env bash
# Interactive mode: no program file, the program typed on standard input up
# to the first empty line; the rest of the input belongs to the program.
#
#   interactive.sh JOV LIBRARY_DIR
source "$(dirname "$0")/common.bash" "$1"
cd "$work"

banner=$'\njov 1.0, built for Linux on DATE\nwritten by the jov developers,\na BASIC interpreter with statements for desktop user interfaces\n\n'
banner+=$'Enter your program and type RETURN twice when done.\n\n'
banner+=$'Your program will execute immediately and CANNOT BE SAVED;\n'
banner+=$'create your program with an EXTERNAL EDITOR, if you want to keep it.\n'
banner+=$'See the documentation for more information.\n\n'
undate() { out=$(printf '%s' "$out" | sed -E '2s/ on [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}$/ on DATE/'; printf x); out=${out%x}; }

typed() { printf '%s' "$1" >typed.txt; stdin=typed.txt; }

typed $'input "number? " a\nprint a * 2\nline input b$\nprint "[" + b$ + "]"\n\n21\nprint "not run"\n'
run
undate
expect_run "program ends at the first empty line" "${banner}number? 42"$'\n?[print "not run"]\n' "" 0

# Empty lines inside a library do not end the typed program.
printf 'sub twice(a)\n\n  return 2 * a\n\nend sub\n' >tools.jov
typed $'import tools\nprint tools.twice(4)\n\nprint "no"\n'
run
undate
expect_run "library with empty lines" "${banner}8"$'\n' "" 0

# Options and "--" words without a file: still typed in.
typed $'print peek("arguments"), peek$("argument")\n\n'
run -i w -- -x
undate
expect_run "arguments without a file" "${banner}1-x"$'\n' "" 0

typed $'print 1\nprint 2 +\n\n'
run
undate
expect_run "error in a typed program" "$banner" \
  $'---Error in standard input, line 2: parse error at end of line\n---Error: Program not executed\n' 1

# Input that ends without an empty line ends the program too.
typed $'print "last line"'
run
undate
expect_run "input without an empty line" "${banner}last line"$'\n' "" 0
finish
