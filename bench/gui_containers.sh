#!/usr/bin/env bash
# The cost of the container statements, offscreen: creating 1,000 views in
# a loop (one VIEW statement: one hop to the GUI thread, a widget, a
# registry entry), against a plain statement of the same loop and against
# a GUI round trip that creates nothing (WINDOW GET).
#
#   bench/gui_containers.sh [JOV]      (default: build/jov)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/timing.sh"
bench_start "${1:-build/jov}"

# Each figure is the difference between two runs that differ only in the
# number of statements, so that the start-up drops out; the cheap
# statements need many more to be measured on a busy machine.
n=1000      # views: the figure asked for
m=20000     # round trips
k=2000000   # plain statements
view='view mod(i, 40) * 10, 0 to mod(i, 40) * 10 + 8, 8, "v" + str$(i), "w"'
hop='x = window get "w", "width"'
plain='x = len("v" + str$(i))'
loop view0.jov 0 "$view" 400
loop view1.jov $n "$view" 400
loop hop1.jov $m "$hop"
loop hop2.jov $((2 * m)) "$hop"
loop plain1.jov $k "$plain"
loop plain2.jov $((2 * k)) "$plain"
per() { echo $(( ($(best "$jov" "$2") - $(best "$jov" "$1")) / $3 )); }  # nanoseconds a statement
v=$(per view0.jov view1.jov $n)
h=$(per hop1.jov hop2.jov $m)
p=$(per plain1.jov plain2.jov $k)
[[ $p -gt 0 ]] || p=1
[[ $h -gt 0 ]] || h=1
awk -v v="$v" -v h="$h" -v p="$p" 'BEGIN {
  printf "VIEW, 1,000 views in one window: %.1f us a statement, %.1f times a GUI round trip (WINDOW GET), %.0f times a plain statement of the same loop\n", v / 1000, v / h, v / p
}'
