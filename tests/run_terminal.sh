#!/usr/bin/env bash
# Runs one full-screen terminal case: the program runs in a pseudo-terminal
# of a private tmux server, the case sends keys and reads the screen back.
#
#   run_terminal.sh JOV DIR/NAME.sh
#
# NAME.sh is a bash script, run from DIR, that uses the functions below:
#
#   start [--size WxH] [--term NAME | --no-term] [--stdin FILE]
#         [--stderr-on-screen] [--env NAME=VALUE]... PROGRAM.jov [ARGS...]
#                         starts jov (default 80x24, TERM=screen, LC_ALL=C,
#                         standard error into a file); a new start ends the
#                         last run
#   wait_for TEXT         waits until TEXT is on the screen (gives up after 10 s)
#   keys KEY...           tmux key names: Up F1 Escape Enter C-a x ...
#   typed TEXT            the characters of TEXT as typed
#   screen_is <<EOF       the whole screen, trailing blanks and lines ignored
#   row_is N TEXT         row N (from 0), trailing blanks ignored
#   cells_are X Y N WORD  N cells from column X of row Y all look like WORD:
#                         foreground/background[/rev] (see cells.pl)
#   finished [STATUS]     waits for the end of jov (default status 0, which
#                         also wants an empty standard error) and checks
#                         that the terminal is as it was before
#   stderr_is <<EOF       what jov wrote to standard error
#   jov_pid               process id of the running jov
#   now_ms                a clock in milliseconds
#   fail MESSAGE          records a failure (the case goes on)
#
# Exit status 77 (skipped) without tmux.
set -u
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
jov=$(realpath "$1")
case_path=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$case_path")" || exit 2

T=$(mktemp -d)
socket=$T/tmux.0
runs=0
failed=0

cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null
  rm -rf "$T"
}
trap cleanup EXIT

cat > "$T/tmux.conf" <<'EOF'
set -g status off
set -g remain-on-exit on
set -g default-terminal screen
set -g history-limit 0
EOF

tm() { tmux -S "$socket" "$@"; }

fail() {
  echo "FAILED: $*"
  failed=1
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The screen as text, one line per row.
screen_text() { tm capture-pane -p -t jov; }

dump_screen() {
  echo "--- screen:"
  screen_text | sed 's/^/|/'
}

start() {
  local size=80x24 term=screen stdin="" stderr_file=1 settings=()
  while [[ $# -gt 0 ]]; do
    case $1 in
      --size) size=$2; shift 2 ;;
      --term) term=$2; shift 2 ;;
      --no-term) term=""; shift ;;
      --stdin) stdin=$(realpath "$2"); shift 2 ;;
      --stderr-on-screen) stderr_file=0; shift ;;
      --env) settings+=("$2"); shift 2 ;;
      *) break ;;
    esac
  done
  # Each run gets a server of its own: a new one on the socket of a server
  # still shutting down would die with it.
  tm kill-server 2>/dev/null
  runs=$((runs + 1))
  socket=$T/tmux.$runs
  rm -f "$T/pid" "$T/status" "$T/stderr" "$T/stty.before" "$T/stty.after"
  {
    # The wrapper survives the signals the case sends to jov; a trapped
    # signal is back at its default in jov itself.
    echo "trap true INT QUIT TERM HUP"
    printf 'cd %q\n' "$PWD"
    printf 'stty -g > %q\n' "$T/stty.before"
    echo "export LC_ALL=C ESCDELAY=25"
    if [[ -n $term ]]; then printf 'export TERM=%q\n' "$term"; else echo "unset TERM"; fi
    local setting
    for setting in "${settings[@]}"; do printf 'export %q\n' "$setting"; done
    printf 'bash -c %q %q %q' 'echo $$ > "$0"; exec "$@"' "$T/pid" "$jov"
    printf ' %q' "$@"
    [[ $stderr_file == 1 ]] && printf ' 2> %q' "$T/stderr"
    [[ -n $stdin ]] && printf ' < %q' "$stdin"
    echo
    printf 'echo $? > %q\n' "$T/status.new"
    printf 'stty -g > %q\n' "$T/stty.after"
    printf 'mv %q %q\n' "$T/status.new" "$T/status"
    # A dead pane would show tmux's own modes; keep it alive to be read.
    echo "exec sleep 60"
  } > "$T/run.sh"
  tm -f "$T/tmux.conf" new-session -d -s jov -x "${size%x*}" -y "${size#*x}" "bash $T/run.sh"
  local i
  for ((i = 0; i < 500; i++)); do
    [[ -s $T/pid ]] && return 0
    sleep 0.02
  done
  fail "jov did not start"
  exit 1
}

jov_pid() { cat "$T/pid"; }

wait_for() {
  local i
  for ((i = 0; i < 500; i++)); do
    screen_text | grep -qF -- "$1" && return 0
    sleep 0.02
  done
  fail "'$1' did not appear on the screen"
  dump_screen
  [[ -f $T/stderr ]] && { echo "--- stderr:"; cat "$T/stderr"; }
  exit 1
}

keys() { tm send-keys -t jov "$@"; }
typed() { tm send-keys -t jov -l -- "$1"; }

# Drops trailing blanks and trailing empty lines.
trimmed() { sed -e 's/[[:space:]]*$//' | sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}'; }

screen_is() {
  local expected actual
  expected=$(trimmed)
  actual=$(screen_text | trimmed)
  if [[ "$expected" != "$actual" ]]; then
    fail "screen differs (expected, actual):"
    diff <(echo "$expected") <(echo "$actual") | head -40
  fi
}

row_is() {
  local actual
  actual=$(screen_text | sed -n "$(($1 + 1))p" | sed -e 's/[[:space:]]*$//')
  [[ "$actual" == "$2" ]] || fail "row $1 is '$actual', expected '$2'"
}

cells_are() {
  local x=$1 y=$2 n=$3 word=$4 row i
  row=$(tm capture-pane -p -e -N -t jov | perl "$here/terminal/cells.pl" | sed -n "$((y + 1))p")
  read -r -a cells <<< "$row"
  for ((i = x; i < x + n; i++)); do
    [[ "${cells[i]:-none}" == "$word" ]] || fail "cell ($i,$y) is ${cells[i]:-none}, expected $word"
  done
}

finished() {
  local expected=${1:-0} i
  for ((i = 0; i < 500; i++)); do
    [[ -f $T/status ]] && break
    sleep 0.02
  done
  if [[ ! -f $T/status ]]; then
    fail "jov did not end"
    dump_screen
    exit 1
  fi
  local status
  status=$(cat "$T/status")
  [[ "$status" == "$expected" ]] || fail "exit status $status, expected $expected"
  if [[ $expected == 0 && -s $T/stderr ]]; then
    fail "standard error is not empty:"
    head -20 "$T/stderr"
  fi
  cmp -s "$T/stty.before" "$T/stty.after" ||
    fail "terminal modes not restored: $(cat "$T/stty.before") became $(cat "$T/stty.after")"
  # What the screen library switches on must be off again.
  local modes
  modes=$(tm display -p -t jov '#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}')
  [[ "$modes" == "0 1 0 0" ]] ||
    fail "pane modes (alternate screen, cursor, keypad cursor, keypad) are $modes, expected 0 1 0 0"
}

stderr_is() {
  local expected
  expected=$(cat)
  [[ "$expected" == "$(cat "$T/stderr")" ]] || {
    fail "stderr differs (expected, actual):"
    diff <(echo "$expected") "$T/stderr"
  }
}

source "$case_path"
exit $failed
