# The time limit of INKEY$: without a key the result is empty once the
# limit has passed; 0 and no argument wait without limit; a key ends the
# wait at once; a tiny limit still returns.
elapsed_between() {  # FIRST SECOND: milliseconds from FIRST on screen to SECOND
  wait_for "$1"
  local t0=$(now_ms)
  wait_for "$2"
  echo $(($(now_ms) - t0))
}
within() {  # WHAT MS LOW HIGH
  (($2 >= $3 && $2 <= $4)) || fail "$1 took $2 ms, expected $3 to $4"
}
held() {  # TEXT: still waiting 0.8 s after TEXT appeared
  wait_for "$1"
  sleep 0.8
  screen_text | grep -qF "$1[" && fail "INKEY\$ after '$1' returned without a key"
}

start inkey_timeout.jov
within "INKEY\$(0.5)" "$(elapsed_between limit 'limit[]')" 400 3000
wait_for "tiny[]"
held zero
keys z
wait_for "zero[z]"
wait_for long
t0=$(now_ms)
keys y
wait_for "long[y]"
within "INKEY\$(5) with a key" $(($(now_ms) - t0)) 0 3000
held bare
keys F3
wait_for "bare[f3]"
# Negative and infinite limits, far below what converts to microseconds,
# wait without limit as 0 does.
held huge
keys a
wait_for "huge[a]"
held ninf
keys b
wait_for "ninf[b]"
within "INKEY\$(0.3) as a statement" "$(elapsed_between statement 'statement[done]')" 200 3000
wait_for "---Program done, press RETURN---"
keys Enter
finished 0
