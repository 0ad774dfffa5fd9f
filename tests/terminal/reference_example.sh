# The example of the reference page on the full-screen terminal
# (docs/reference/terminal.md) does what the page says: colours and reverse
# text, a key read with INKEY$, and a screen part saved with GETSCREEN$ and
# put back with PUTSCREEN two rows lower.
prog=$(mktemp --suffix=.jov)
awk '/^```jov-interactive/ { inside = 1; next } /^```/ { inside = 0 } inside' \
  ../../docs/reference/terminal.md >"$prog"
[[ -s $prog ]] || fail "no example found in terminal.md"
start "$prog"
wait_for "Press a key"
cells_are 2 1 4 yellow/blue
cells_are 2 3 11 black/white
keys x
wait_for "you pressed x"
row_is 3 "  Menu"
row_is 5 "  Press a key"
cells_are 2 3 4 yellow/blue
keys Enter
wait_for "Program done"
keys Enter
finished
rm -f "$prog"
