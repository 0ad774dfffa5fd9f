# SYSTEM() runs its command with the terminal in the shell's modes and
# switches back to the screen's modes afterwards; messages are written in
# the shell's modes too (each line starts at the left margin), then the
# screen's modes return (a key typed is not echoed by the terminal).
tty_modes() { stty -F "$(tm display -p -t jov '#{pane_tty}')" -g; }
start --stderr-on-screen shell_mode.jov "$T/during"
wait_for "one"
program_modes=$(tty_modes)
keys x
wait_for "status 0"
[[ "$(cat "$T/during")" == "$(cat "$T/stty.before")" ]] ||
  fail "SYSTEM() ran in the modes $(cat "$T/during"), not in the shell's $(cat "$T/stty.before")"
[[ "$(tty_modes)" == "$program_modes" ]] || fail "the screen's modes did not come back after SYSTEM()"
[[ "$program_modes" != "$(cat "$T/stty.before")" ]] || fail "the screen runs in the shell's modes"
keys x
wait_for "after"
screen_text | grep -q "^---Warning in shell_mode.jov, line 9: stream 6 already closed" ||
  fail "the second message does not start at the left margin"
[[ "$(tty_modes)" == "$program_modes" ]] || fail "the screen's modes did not come back after a message"
keys '#'
wait_for "done"
screen_text | grep -qF '#' && fail "the key was echoed"
wait_for "---Program done"
keys Enter
finished 0
