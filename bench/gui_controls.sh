#!/usr/bin/env bash
# The cost of the control statements, offscreen, per statement:
#  1. BUTTON: creating 1,000 buttons in one window;
#  2. TEXTCONTROL SET: 10,000 new texts for one text control;
# each against one GUI round trip (WINDOW GET hops to the GUI thread and
# back) and one plain statement of the same loop. A cost is the difference
# between a loop of 2N and one of N, over N, so start-up and the window
# do not count.
#
#   bench/gui_controls.sh [JOV]      (default: build/jov)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/timing.sh"
bench_start "${1:-build/jov}"

loop() {  # FILE COUNT BODY
  printf 'window open 10,10 to 610,410, "w", "bench"\ntextcontrol 10,10 to 300,35, "tc", "Text", "", "w"\nfor i = 1 to %d\n  %s\nnext i\nexit\n' \
    "$2" "$3" > "$1"
}
# Nanoseconds per statement of BODY over N.
cost() {  # N BODY
  loop one.jov "$1" "$2"
  loop two.jov $((2 * $1)) "$2"
  echo $(( ($(best "$jov" two.jov) - $(best "$jov" one.jov)) / $1 ))
}
button=$(cost 1000 'button mod(i, 30) * 20, 50 + mod(i, 17) * 20 to mod(i, 30) * 20 + 60, 70 + mod(i, 17) * 20, "b" + str$(i), "Button " + str$(i), "w"')
text=$(cost 10000 'textcontrol set "tc", "Text number " + str$(i)')
hop=$(cost 10000 'x = window get "w", "width"')
plain=$(cost 200000 'x = len("Text number " + str$(i))')
[[ $plain -gt 0 ]] || plain=1
[[ $hop -gt 0 ]] || hop=1
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
echo "BUTTON (1,000 in one window): $(ratio "$button" 1000) us a statement," \
     "$(ratio "$button" "$hop") GUI round trips, $(ratio "$button" "$plain") plain statements"
echo "TEXTCONTROL SET (10,000 texts): $(ratio "$text" 1000) us a statement," \
     "$(ratio "$text" "$hop") GUI round trips, $(ratio "$text" "$plain") plain statements"
