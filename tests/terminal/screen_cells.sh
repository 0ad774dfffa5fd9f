# GETSCREEN$ and PUTSCREEN: the cell text (column by column, ten characters
# a cell, no final comma), corners in any order, cells off the screen, and
# the round trip that brings a whole screen back, its bottom right cell too.
start screen_cells.jov
wait_for "1,1:"
row_is 3 "1,1:A:Red:Blu"
row_is 4 "3,2:A:Red:Blu,x:Bla:Whi,B:Red:Blu,y:Bla:Whi,c:Whi:Bla, :Whi:Bla"
row_is 5 "3,2:A:Red:Blu,x:Bla:Whi,B:Red:Blu,y:Bla:Whi,c:Whi:Bla, :Whi:Bla"
row_is 6 "2,2: :Whi:Bla,Q:Gre:Bla, :Whi:Bla, :Whi:Bla"
row_is 7 "1,1: :Whi:Bla"
row_is 23 "                                                                               Q"
cells_are 79 23 1 green/black
before=$(tm capture-pane -p -e -N -t jov)
keys x
wait_for "cleared"
keys x
wait_for "3,2:A:Red:Blu"
after=$(tm capture-pane -p -e -N -t jov)
[[ "$before" == "$after" ]] || {
  fail "the screen put back differs (expected, actual):"
  diff <(echo "$before" | cat -v) <(echo "$after" | cat -v)
}
keys x
wait_for "end"
# Cells missing from the text are blanks; the cursor ends at x + w, y + h.
row_is 10 "          P         U"
row_is 11 "          Q"
cells_are 10 10 1 yellow/magenta
cells_are 10 11 1 cyan/red
cells_are 11 10 1 white/black
cells_are 11 11 1 white/black
row_is 19 "1,2:P:Yel:Mag,Q:Cya:Red"
# Unknown colour letters are white.
cells_are 20 10 1 white/white
# Off the screen: nothing drawn, nothing wrapped.
row_is 5 "                                                                              ab"
row_is 6 ""
row_is 7 "n"
cells_are 0 7 1 blue/green
# A control character is drawn as a blank; a text that ends after the
# header leaves a blank in the standard colours.
row_is 12 "            Z                  !"
cells_are 40 12 1 white/black
keys x
wait_for "---Program done, press RETURN---"
keys Enter
finished 0
