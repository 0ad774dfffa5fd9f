#!/usr/bin/env bash
# How the command line is read: option forms, where options may stand, the
# words passed to the program, and the start-up errors (each ends the run
# with its message and status 1, before anything is compiled).
#
#   options.sh JOV LIBRARY_DIR
source "$(dirname "$0")/common.bash" "$1"
cd "$work"
cat >args.jov <<'PROG'
// shows the words it was given
n = peek("arguments")
for i = 1 to n : a$ = a$ + "[" + peek$("argument") + "]" : next
print str$(n), " ", a$
PROG
mkdir adir

# case DESCRIPTION STDOUT STDERR STATUS ARGS...
case_() {
  local what=$1 stdout=$2 stderr=$3 code=$4
  shift 4
  run "$@"
  expect_run "$what (jov $*)" "$stdout" "$stderr" "$code"
}
unknown() { printf "%s\n" "---Error: unknown or ambigous option '$1' (type 'jov -help' for help)"; }

# Option forms.
case_ '"--" in front of an option counts as "-"' $'2\n' "" 0 --execute 'print 1 + 1'
case_ '"--c" is -check' $'Check for possible compatibility problems done\nProgram will not be executed, 0 possible problem(s) reported\n' "" 0 --c args.jov
case_ '"-b" is too short for -bind' "" "$(unknown -b)"$'\n' 1 -b x args.jov
case_ '"-li" is too short for -librarypath and -licence' "" "$(unknown -li)"$'\n' 1 -li . args.jov
case_ 'a lone "-" is no option' "" "$(unknown -)"$'\n' 1 args.jov -
case_ 'documentation options are exact words' "" "$(unknown -docs)"$'\n' 1 -docs args.jov

# The words of argv[1] are split at blanks and tabs; later words are not.
case_ 'file and arguments in the first word' $'2 [a][b]\n' "" 0 'args.jov a b'
case_ 'options split at a tab' $'1 [x]\n' "" 0 $'-i\tw\targs.jov' x
case_ 'a later word keeps its blanks' $'2 [a b][ c ]\n' "" 0 args.jov 'a b' ' c '
case_ 'an empty word reaches the program' $'2 [][x]\n' "" 0 args.jov '' x

# Options after the file name still count; the file given first is then
# not the program when -execute gives one.
case_ '-execute after the file' $'from the command line\n' "" 0 args.jov -execute 'print "from the command line"'
case_ 'words after the -execute text are arguments' $'args.jov\n' "" 0 -execute 'print peek$("argument")' args.jov

# Documentation mode takes the first such option only; later words are
# the program's, even those that look like options.
case_ 'words after -docu FILE' $'---No embbeded documentation\n' "" 0 -docu args.jov -zz -docu x

# Start-up errors: a message without location, status 1, nothing run.
case_ '-bind without a name' "" $'---Error: name of bound program to be written is missing\n' 1 args.jov -bind
case_ '-librarypath without a directory' "" $'---Error: no library path specified (-h for help)\n' 1 args.jov -lib
case_ '-execute without a text' "" $'---Error: no commands specified (-h for help)\n' 1 -ex
case_ '-docu without a file' "" $'---Error: no filename specified (-h for help)\n' 1 -docu
case_ '-docu_ without a file' "" $'---Error: no filename specified (-h for help)\n' 1 -doc_
case_ '-docu on a missing file' "" $'---Error: could not open \'none.jov\': No such file or directory\n' 1 -docu none.jov
case_ 'a directory as program' "" $'---Error: could not open \'adir\': Is a directory\n' 1 adir
case_ 'a directory for -docu' "" $'---Error: could not open \'adir\': Is a directory\n' 1 -docu_adir
case_ 'the infolevel word is checked before the file is read' "" $'---Error: there\'s no infolevel \'loud\' (type \'jov -help\' for help)\n' 1 -i loud none.jov
finish
