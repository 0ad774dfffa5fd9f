# Every screen statement needs CLEAR SCREEN first; nothing is printed.
expected="---Error in command line, line 1: need to call 'clear screen' first
---Error: Program stopped due to an error"
while IFS= read -r program; do
  out=$("$jov" -execute "$program" 2>"$T/err" </dev/null)
  status=$?
  [[ $status == 1 ]] || fail "$program: exit status $status, expected 1"
  [[ -z $out ]] || fail "$program: printed '$out'"
  [[ "$(cat "$T/err")" == "$expected" ]] || fail "$program: stderr is '$(cat "$T/err")'"
done <<'CASES'
print at(1, 1) "x"
print reverse "x"
print colour("red") "x"
print colour("red", "blue") "x"
print at(1, 1) reverse "x"
print colour("red") at(1, 1) "x"
input at(1, 1) a$
a$ = inkey$
a$ = inkey$(0.5)
inkey$
a$ = getscreen$(0, 0, 1, 1)
putscreen "1,1:a:Whi:Bla" to 0, 0
CASES
