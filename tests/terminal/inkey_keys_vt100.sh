# The keys that depend on the terminal type: on a vt100 backspace sends ^?
# (character 127, named "del") and ^H is its backspace key; arrows and F1
# come in its own codes.
start --term vt100 inkey_keys.jov
wait_for "ready"
n=0
while read -r key name; do
  n=$((n + 1))
  keys "$key"
  wait_for "$n:<$name>"
done <<'KEYS'
BSpace    del
C-h       backspace
Up        up
Right     right
F1        f1
F4        f4
Escape    esc
KEYS
keys q
wait_for "---Program done, press RETURN---"
keys Enter
finished 0
