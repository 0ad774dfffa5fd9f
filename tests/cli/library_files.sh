#!/usr/bin/env bash
# Libraries that need generated files, directories or the build's settings:
# the number of libraries one program may import, what the search passes
# over, and the default library directory.
#
#   library_files.sh JOV LIBRARY_DIR
source "$(dirname "$0")/common.bash" "$1"
library_dir=$2
cd "$work"

# The main program and 98 libraries fill the hundred places but one.
for ((i = 1; i <= 99; ++i)); do
  printf 'sub f()\n  return %d\nend sub\n' $i >l$i.jov
done
for ((i = 1; i <= 98; ++i)); do echo "import l$i"; done >many.jov
echo 'print l1.f() + l98.f()' >>many.jov
run many.jov
expect_run "98 libraries" $'99\n' "" 0

for ((i = 1; i <= 99; ++i)); do echo "import l$i"; done >toomany.jov
run toomany.jov
expect_run "99 libraries" "" $'---Error in toomany.jov, line 99: Cannot import more than 100 libraries\n---Error: parse error at "l99"\n---Error: Program not executed\n' 1

# Not in the current directory and no -librarypath: the build's directory.
echo 'import nowhere' >lost.jov
run lost.jov
expect_run "default library directory" "" "---Error in lost.jov, line 1: couldn't open library '$library_dir/nowhere.jov'"$'\n---Error: parse error at "nowhere"\n---Error: Program not executed\n' 1
# What cannot be read as a library is passed over by the search.
mkdir shadow.jov hollow.jov libs
echo 'print "the real shadow"' >libs/shadow.jov
echo 'import shadow' >dirs.jov
run -librarypath libs dirs.jov
expect_run "a directory in the current directory" $'the real shadow\n' "" 0
echo 'import hollow' >hollow_only.jov
run -librarypath libs hollow_only.jov
expect_run "a directory and nothing else" "" $'---Error in hollow_only.jov, line 1: couldn\'t open library \'libs/hollow.jov\'\n---Error: parse error at "hollow"\n---Error: Program not executed\n' 1
if [[ $(id -u) != 0 ]]; then  # the superuser reads every file
  echo 'print "readable"' >libs/locked.jov
  echo 'print "locked"' >locked.jov
  chmod 000 locked.jov
  echo 'import locked' >locked_main.jov
  run -librarypath libs locked_main.jov
  expect_run "an unreadable library" $'readable\n' "" 0
fi
finish
