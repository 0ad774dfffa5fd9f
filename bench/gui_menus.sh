#!/usr/bin/env bash
# The cost of building menus, offscreen: one MENU statement while a program
# adds 200 items, to one head and to 20 heads of 10 items each, against
#  - a plain statement of the same loop, and
#  - a GUI statement's round trip to the GUI thread (WINDOW GET), which
#    every MENU makes once.
# Each figure is (run with 200 statements - run with none) / 200.
#
#   bench/gui_menus.sh [JOV]      (default: build/jov)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/timing.sh"
bench_start "${1:-build/jov}"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / (b > 0 ? b : 1) }'; }

n=200
loop none.jov 0 'x = 0' 400
loop one_head.jov $n 'menu "File", "Item " + str$(i), "", "w"' 400
loop heads.jov $n 'menu "Head " + str$(mod(i, 20)), "Item " + str$(i), "", "w"' 400
# A plain statement is too quick to time 200 times: it runs 1000 times as often.
loop plain.jov $((n * 1000)) 'x$ = "File" + "Item " + str$(i) + "" + "w"' 400
loop hop.jov $((n * 10)) 'x = window get "w", "width"' 400

none=$(best "$jov" none.jov)
per() { echo $(( ($(best "$jov" "$1") - none) / n )); }
one=$(per one_head.jov)
spread=$(per heads.jov)
plain=$(( $(per plain.jov) / 1000 ))
hop=$(( $(per hop.jov) / 10 ))
[[ $plain -gt 0 ]] || plain=1
echo "MENU, 200 items in one head: $(ratio $one $plain) times a plain statement, $(ratio $one $hop) times a GUI round trip"
echo "MENU, 200 items in 20 heads: $(ratio $spread $plain) times a plain statement, $(ratio $spread $hop) times a GUI round trip"
