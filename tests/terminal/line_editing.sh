# A program typed in at a terminal: its lines are edited with the keys and
# kept in the history file for later sessions; what is typed after the
# program still reaches its INPUT.
data=$T/data
export XDG_DATA_HOME=$data
history=$data/jov/history
banner_end="See the documentation for more information."

# The lines of the history file, decoded (blanks are stored as \040).
history_lines() { tail -n +2 "$history" | sed 's/\\040/ /g'; }

mode_of() { stat -c %a "$1"; }

# A whole line of the screen.
line_shown() { screen_text | grep -qxF -- "$1" || fail "no line '$1' on the screen"; }

# Editing: Home and End, Left and Backspace; then INPUT reads what is typed
# after the empty line.
start
wait_for "$banner_end"
typed 'rint 40+'
keys Home
typed p
keys End
typed 2
keys Enter
typed 'print "ab c"'
keys Left Left BSpace Enter
typed 'line input "name? " n$'
keys Enter
typed 'print "hi " + n$'
keys Enter Enter
wait_for "name?"
typed 'bob'
keys Enter
wait_for "hi bob"
finished 0
for line in 'print 40+2' 'print "abc"' 42 abc 'name? bob' 'hi bob'; do line_shown "$line"; done
expected=$'print 40+2\nprint "abc"\nline input "name? " n$\nprint "hi " + n$'
[[ "$(history_lines)" == "$expected" ]] || fail "history after the first session: $(history_lines)"
[[ $(mode_of "$history") == 600 ]] || fail "history file mode $(mode_of "$history")"
[[ $(mode_of "$data/jov") == 700 ]] || fail "history directory mode $(mode_of "$data/jov")"

# The next session recalls the first one's lines with Up; the edited
# recall is run and joins the history.
start
wait_for "$banner_end"
keys Up Up Up Up Up Up
wait_for "print 40+2"
keys BSpace
typed 3
keys Enter Enter
wait_for "43"
finished 0
[[ "$(history_lines | tail -n 1)" == "print 40+3" ]] || fail "recalled line not kept: $(history_lines | tail -n 1)"

# The file keeps the last 1000 lines; a line that repeats the one before
# is not stored twice; a file others could read becomes private.
{
  echo "_HiStOrY_V2_"
  for ((i = 1; i <= 1200; i++)); do echo "print\\040$i"; done
} > "$history"
chmod 644 "$history"
start
wait_for "$banner_end"
keys Up
wait_for "print 1200"
keys Enter Enter
wait_for "1200"
finished 0
[[ $(history_lines | wc -l) == 1000 ]] || fail "history holds $(history_lines | wc -l) lines"
[[ "$(history_lines | head -n 1)" == "print 201" ]] || fail "oldest kept line: $(history_lines | head -n 1)"
[[ $(mode_of "$history") == 600 ]] || fail "history file mode $(mode_of "$history") after a save"

# Lines another session saved while this one ran are kept, before this
# session's.
start
wait_for "$banner_end"
echo 'print\040"other"' >> "$history"
typed 'print "this"'
keys Enter Enter
wait_for "this"
finished 0
[[ "$(history_lines | tail -n 2)" == $'print "other"\nprint "this"' ]] ||
  fail "lines of a session in between: $(history_lines | tail -n 2)"

# A history directory that others can write to is neither read nor written.
export XDG_DATA_HOME=$T/shared
mkdir -p "$T/shared/jov"; chmod 777 "$T/shared/jov"
printf '_HiStOrY_V2_\nprint\\040"planted"\n' > "$T/shared/jov/history"
start
wait_for "$banner_end"
keys Up
typed 'print "mine"'
keys Enter Enter
wait_for "mine"
finished 0
line_shown 'print "mine"'
[[ $(tail -n 1 "$T/shared/jov/history") == 'print\040"planted"' ]] || fail "history written to a shared directory"
export XDG_DATA_HOME=$data

# Lines typed ahead, in one go with the program, wait in the terminal for
# its INPUT.
start
wait_for "$banner_end"
typed $'line input a$\rprint a$ + "!"\r\rtyped ahead\r'
wait_for "typed ahead!"
finished 0
line_shown '?typed ahead!'

# A character of several bytes is one to move over and delete, also where
# the locale is plain C; its bytes reach the program whole.
for locale in C.UTF-8 C; do
  start --env LC_ALL=$locale
  wait_for "$banner_end"
  typed 'print len("aé") + 10 * len("é")'
  for ((i = 0; i < 18; i++)); do keys Left; done  # to the first é's end
  keys BSpace Enter Enter
  wait_for "21"
  finished 0
  line_shown 21
done

# Ctrl-D on an empty line ends the program like an empty line.
start
wait_for "$banner_end"
typed 'print "ended"'
keys Enter C-d
wait_for "ended"
finished 0

# An interrupt while a line is being edited ends jov with the terminal as
# it was.
start
wait_for "$banner_end"
typed 'print 1'
keys C-c
finished 130

# The program from a file on standard input: no editing, no history.
export XDG_DATA_HOME=$T/piped
printf 'print "from a file"\n\n' > "$T/typed.txt"
start --stdin "$T/typed.txt"
wait_for "from a file"
finished 0
[[ -e $T/piped ]] && fail "history written for input that is not a terminal"
