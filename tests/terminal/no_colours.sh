# On a terminal without colours (vt100) REVERSE and every COLOUR show
# reverse video, whatever the names; GETSCREEN$ writes ??? for colours.
start --term vt100 no_colours.jov
wait_for "end"
screen_is <<'SCREEN'
plain
rev
red
red on blue
any names
plain again
2,2:r:???:???,r:???:???,e:???:???,e:???:???

     KL
end
SCREEN
cells_are 0 0 5 default/default
cells_are 0 1 3 default/default/rev
cells_are 0 2 3 default/default/rev
cells_are 0 3 11 default/default/rev
cells_are 0 4 9 default/default/rev
cells_are 0 5 11 default/default
cells_are 5 8 2 default/default
keys x
wait_for "---Program done"
keys Enter
finished 0
