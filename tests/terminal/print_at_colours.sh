# Cursor positions of AT (clamped to the screen), the colours of COLOUR and
# REVERSE in every order with AT, and the return to the standard colours at
# the end of each PRINT.
start print_at_colours.jov
wait_for "after"
screen_is <<'SCREEN'
standard
red on black back to standard
green on magenta
reversed
clamped left


          rev at
          at blue
          yellow at
                                                                               Z

                    at rev

                              a1 2b3,c
                              tab       after







   bottom
SCREEN
cells_are 0 0 8 white/black
cells_are 0 1 12 red/black
cells_are 12 1 17 white/black
cells_are 0 2 16 green/magenta
cells_are 0 3 8 black/white
cells_are 8 3 10 white/black
cells_are 10 7 6 black/white
cells_are 10 8 7 blue/white
cells_are 10 9 9 yellow/cyan
cells_are 19 9 5 white/black
cells_are 20 12 6 black/white
cells_are 79 10 1 white/black
keys x
wait_for "---Program done, press RETURN---"
keys Enter
finished 0
