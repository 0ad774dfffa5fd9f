# Every key INKEY$ can name, as the terminal sends it: tmux key name, then
# the name INKEY$ must give. TERM=screen, whose backspace key sends ^? (its
# kbs); ^H is then an ordinary control character.
start inkey_keys.jov
wait_for "ready"
n=0
while read -r key name; do
  [[ -z $key || $key == \#* ]] && continue
  [[ $name == SPACE ]] && name=" "
  n=$((n + 1))
  keys "$key"
  wait_for "$n:<$name>"
done <<'KEYS'
Up        up
Down      down
Left      left
Right     right
Home      home
End       end
IC        ins
DC        del
PPage     scrnup
NPage     scrndown
F1        f1
F2        f2
F4        f4
F5        f5
F10       f10
F12       f12
BSpace    backspace
Tab       tab
Enter     enter
Escape    esc
# control characters by their code in hexadecimal
C-a       key1
C-h       key8
C-k       keyb
C-_       key1f
a         a
Z         Z
Space     SPACE
%         %
~         ~
KEYS
keys q
wait_for "---Program done, press RETURN---"
keys Enter
finished 0
