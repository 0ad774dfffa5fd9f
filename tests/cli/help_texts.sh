#!/usr/bin/env bash
# The help, version, licence and usage texts, and how their options are
# recognized. All of them go to standard output, where a user can page them
# (errors about options stay on standard error); the build date is shown as DATE.
#
#   help_texts.sh JOV LIBRARY_DIR
source "$(dirname "$0")/common.bash" "$1"
library_dir=$2
licence_file=$(dirname "$0")/../../LICENSE

# The build date of the long banner, in the compiler's "Mmm dd yyyy" form.
undate() { sed -E 's/ on [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}$/ on DATE/'; printf x; }

banner=$'\njov 1.0, built for Linux on DATE\nwritten by the jov developers,\na BASIC interpreter with statements for desktop user interfaces\n\n'
help="${banner}For more help try one of these options:
  -help-license : show license and conditions of copying
  -help-usage   : invoking jov and commandline options

Read the documentation for a description of the language:
\"man jov\" and the reference in the jov documentation directory.

"
version=$'jov 1.0, built for Linux\nwritten by the jov developers\n'
# The notice is the project's licence file under a line of its own.
licence=$'\njov is free software, released under the MIT License:\n\n'"$(tail -n +3 "$licence_file")"$'\n\n'
usage="
Usage:        jov [OPTIONS] [FILENAME [ARGUMENTS]]

FILENAME  : file, which contains the jov program; omit it to type
            in your program on the fly (terminated by a double newline)
ARGUMENTS : strings, that are available from within the jov program

available OPTIONS:
   -help               : print help message and other help options
   -version            : show version of jov
   -infolevel [dnwefb] : set infolevel to debug,note,warning,error or fatal
   -execute COMMANDS   : execute jov COMMANDS right away
   -bind BOUND         : bind interpreter with FILENAME into BOUND
   -docu NAME          : print embedded docu of program or library
   -check              : check for possible compatibility problems
   --                  : pass any subsequent words as arguments to jov
   -librarypath PATH   : directory to search libraries not found in
                         current dir (default $library_dir)
   -enter              : waits for the user to press the return key after
                         the program finished

"

# The long banner carries the build date; a text without one shows as is.
expect "the banner has a build date" "1" "$(run -help; grep -cE '^jov 1\.0, built for Linux on [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}$' <<<"$out")"

cat >"$work/prog.jov" <<'PROG'
print "the program ran"
PROG
cd "$work"

# option words | the text they show
cases=(
  "-help|help" "-h|help" "--help|help" "-hx|help" "-?|help" "--?|help"
  "-v|version" "-version|version" "--ver|version" "-vers|version"
  "-lic|licence" "-licence|licence" "-license|licence" "--licen|licence"
  "-help-license|licence" "-help-licence|licence" "-h-li|licence" "--help-lic|licence"
  "-help-usage|usage" "-h-us|usage" "--help-u|usage"
  # a help option anywhere before "--" ends the run, also after the file name
  "prog.jov -v|version" "-i w -h prog.jov|help" "prog.jov a -lic|licence"
)
for c in "${cases[@]}"; do
  words=${c%|*} which=${c#*|}
  read -r -a argv <<<"$words"
  run "${argv[@]}"
  out=$(printf '%s' "$out" | undate); out=${out%x}
  # The shell's $(...) drops final newlines: compare with them marked.
  case $which in
    help) expected=$help ;;
    version) expected=$version ;;
    licence) expected=$licence ;;
    usage) expected=$usage ;;
  esac
  expect_run "jov $words" "$expected" "" 0
done

# A second word that selects no help text is an unknown option.
# A leading "--" counts as one dash, also in the report.
for c in "-help-x|-help-x" "-h-|-h-" "-h-l-x|-h-l-x" "--help-usagex|-help-usagex"; do
  run "${c%|*}"
  expect_run "jov ${c%|*}" "" "---Error: unknown or ambigous option '${c#*|}' (type 'jov -help' for help)
" 1
done
finish
