# Line ends scroll the screen at the bottom line; INPUT reads with the
# screen's line editor (echo, editing) at the cursor or at AT, also after
# INKEY$ has read keys, and scrolls when it reads on the last line.
start --size 40x5 input_scrolling.jov
wait_for "line 6"
screen_is <<'SCREEN'
line 3
line 4
line 5
line 6
SCREEN
keys x
wait_for "name?"
typed "Bobx"
keys BSpace
typed "!"
keys BSpace Enter
wait_for "hello"
screen_is <<'SCREEN'
line 3
liname? Bob
lihello Bob!
two numbers
SCREEN
typed "3 4"
keys Enter
wait_for "sum 7"
typed "  a  b "
keys Enter
wait_for "---Program done"
screen_is <<'SCREEN'
sum 7
line:   a  b
got <  a  b >
---Program done, press RETURN---
SCREEN
keys Enter
finished 0
