#!/usr/bin/env bash
# The cost of drawing, offscreen: bench/draw_lines.jov (100,000 lines) and
# bench/draw_texts.jov (10,000 texts), each against the same program with
# its drawing statement replaced by a plain assignment of the same
# arguments. Prints the extra cost of one drawing statement as a multiple
# of one plain statement of the same loop, and the whole run as a multiple
# of a run that only opens the window and reads MESSAGE$.
#
#   bench/drawing.sh [JOV]      (default: build/jov)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/timing.sh"
bench_start "${1:-build/jov}"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / (b > 0 ? b : 1) }'; }

# The same loops with a plain statement in place of the drawing statement.
plain() {  # FILE COUNT STATEMENT
  printf 'window open 10,10 to 410,410, "w", "plain"\nfor i = 1 to %d\n  %s\nnext i\nm$ = message$\nexit\n' \
    "$2" "$3" > "$1"
}
plain empty.jov 0 'x = 0'
plain lines_plain.jov 100000 'x = mod(i, 400) + 0 + 400 - mod(i, 400) + 400'
plain texts_plain.jov 10000 'x$ = str$(mod(i * 7, 380) + mod(i * 13, 400)) + "text " + str$(i)'

empty=$(best "$jov" empty.jov)
lines=$(best "$jov" "$here/draw_lines.jov")
lines_plain=$(best "$jov" lines_plain.jov)
texts=$(best "$jov" "$here/draw_texts.jov")
texts_plain=$(best "$jov" texts_plain.jov)
echo "times (ns): empty $empty, lines $lines (plain loop $lines_plain), texts $texts (plain loop $texts_plain)"
echo "100,000 lines: the run takes $(ratio "$lines" "$empty") times an empty run;" \
     "a DRAW LINE costs $(ratio $(( (lines - lines_plain) / 100000 )) $(( (lines_plain - empty) / 100000 ))) times a plain statement"
echo "10,000 texts: the run takes $(ratio "$texts" "$empty") times an empty run;" \
     "a DRAW TEXT costs $(ratio $(( (texts - texts_plain) / 10000 )) $(( (texts_plain - empty) / 10000 ))) times a plain statement"
