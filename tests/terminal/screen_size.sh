# PEEK("screenwidth") and PEEK("screenheight") give the size of the screen
# (0 before CLEAR SCREEN); AT clamps to it.
start --size 50x12 screen_size.jov
wait_for "bottom"
row_is 0 "0 0 50 12"
row_is 5 "                                                 X"
row_is 11 "   bottom"
keys x
wait_for "---Program done"
keys Enter
finished 0
