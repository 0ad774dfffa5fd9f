# However the run ends, the terminal is given back as it was: tty modes,
# main screen, visible cursor, keypad off. Actions after "ready": a key
# name for tmux, sig:NAME for a signal sent to jov, wait:TEXT to wait for
# TEXT on the screen, "held" to check 0.3 s later that the program is still
# waiting for its key. "prompt" tells that the closing prompt must appear,
# and is answered with Return.
run() {  # mode actions prompt status stderr
  local mode=$1 actions=$2 prompt=$3 status=$4 stderr=$5 action
  start ending.jov "$mode"
  wait_for "ready"
  IFS=, read -r -a steps <<< "$actions"
  for action in "${steps[@]}"; do
    case $action in
      sig:*) kill -"${action#sig:}" "$(jov_pid)" ;;
      wait:*) wait_for "${action#wait:}" ;;
      held) sleep 0.3
            screen_text | grep -q "^key" && fail "$mode: the program went on after $actions" ;;
      *) keys "$action" ;;
    esac
  done
  if [[ $prompt == prompt ]]; then
    wait_for "---Program done, press RETURN---"
    keys Enter
  fi
  finished "$status"
  printf '%b' "$stderr" | stderr_is
}

fatal_in() { echo "---Fatal in ending.jov, line 6: $1\n---Immediate exit to system, due to a fatal error."; }

#   mode      actions                prompt    status stderr
run end       x                      prompt    0      ""
run exit      x                      no        3      ""
run error     x                      prompt    1      "---Error in ending.jov, line 9: stopped here\n---Error: Program stopped due to an error"
# Default actions of signals, while waiting for a key.
run end       sig:TERM               no        143    ""
run end       sig:HUP                no        129    ""
run end       C-c                    no        130    ""
run end       'C-\'                  no        131    ""
run end       sig:USR1               no        138    ""
# ... and while the closing prompt waits.
run end       x,wait:---Program,C-c  no        130    ""
# ON INTERRUPT before and after CLEAR SCREEN.
run continue  C-c,sig:TERM,held,x    prompt    0      ""
run break     C-c                    prompt    1      "$(fatal_in "keyboard interrupt, cannot proceed.")"
run break     sig:HUP                prompt    1      "$(fatal_in "received signal HANGUP, cannot proceed.")"
run break     sig:TERM,held,sig:TERM no       143    ""
run break     x,wait:---Program,C-c  no        1      ""

# Input that has ended (standard input is not the terminal): INKEY$ and the
# closing prompt do not wait for keys that cannot come.
start --stdin /dev/null ending.jov end
finished 0
