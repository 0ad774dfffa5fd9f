#!/usr/bin/env bash
# An installation tree moved as a whole (bin/jov, lib/jov/) keeps finding
# its libraries beside the executable; -librarypath still decides alone.
#
#   relocated_installation.sh JOV LIBRARY_DIR
source "$(dirname "$0")/common.bash" "$1"
mkdir -p "$work/first/bin" "$work/first/lib/jov" "$work/elsewhere" "$work/other"
cp "$jov" "$work/first/bin/jov"
printf 'export sub greeting$()\n  return "from the installed library"\nend sub\n' > "$work/first/lib/jov/tools.jov"
printf 'import tools\nprint tools.greeting$()\n' > "$work/elsewhere/prog.jov"
cd "$work/elsewhere"
run_command "$work/first/bin/jov" prog.jov
expect_run "an installation in place" "from the installed library"$'\n' "" 0
mv "$work/first" "$work/moved"
run_command "$work/moved/bin/jov" prog.jov
expect_run "the same tree moved" "from the installed library"$'\n' "" 0
run_command "$work/moved/bin/jov" -librarypath "$work/other" prog.jov
expect "-librarypath decides alone: status" 1 "$status"
finish
