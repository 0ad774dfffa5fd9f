#!/usr/bin/env bash
# The cost of the GUI layer, offscreen:
#  1. one GUI statement's round trip to the GUI thread (WINDOW GET hops
#     there and back), against one plain statement of the same loop;
#  2. MESSAGE$ collecting 10,000 queued events (ten thousand close requests,
#     made at once by the test hook), beyond the 80 ms pacing of its calls.
#
#   bench/gui.sh [JOV]      (default: build/jov)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/timing.sh"
bench_start "${1:-build/jov}"

n=20000
loop hop1.jov $n 'x = window get "w", "width"'
loop hop2.jov $((2 * n)) 'x = window get "w", "width"'
loop plain1.jov $n 'x = len("width")'
loop plain2.jov $((2 * n)) 'x = len("width")'
hop=$(( ($(best "$jov" hop2.jov) - $(best "$jov" hop1.jov)) / n ))
plain=$(( ($(best "$jov" plain2.jov) - $(best "$jov" plain1.jov)) / n ))
[[ $plain -gt 0 ]] || plain=1
echo "GUI statement round trip: $(awk -v a=$hop -v b=$plain 'BEGIN { printf "%.0f", a / b }') times a plain statement of the same loop"

# 10,000 close requests of 17 characters: six calls of MESSAGE$ at most
# 32767 characters each.
{
  echo "wait w"
  echo "together"
  for _ in $(seq 10000); do echo "close w"; done
  echo "end"
} > events.actions
collect='window open 10,10 to 110,110, "w", "bench"
calls = 0
total = 0
repeat
  m$ = message$
  calls = calls + 1
  total = total + len(m$)
until (total >= 170000 or calls > 500)
print calls, total
exit'
printf '%s\n' "$collect" > events.jov
printf 'window open 10,10 to 110,110, "w", "bench"\nfor i = 1 to 6\n  m$ = message$\nnext i\nexit\n' > idle.jov
result=$(JOV_TEST_ACTIONS=events.actions "$jov" events.jov </dev/null)
with=$(JOV_TEST_ACTIONS=events.actions best "$jov" events.jov)
without=$(best "$jov" idle.jov)
echo "MESSAGE\$ collecting 10,000 events (calls, characters: $result):" \
     "$(awk -v a=$with -v b=$without 'BEGIN { printf "%.2f", a / b }') times the same six calls with nothing queued"
