#!/usr/bin/env bash
# Switching the trace on and off in the middle of recursive calls moves the
# run between the two execution loops while frames are live: every parameter
# must still be read from its own call.
#
#   trace_toggled_in_calls.sh JOV LIBRARY_DIR
source "$(dirname "$0")/common.bash" "$1"
cd "$work"

# On at depth 3, off again at depth 1: the deeper calls start in one loop
# and the outer ones finish in the other.
cat >down.jov <<'PROG'
sub f(n)
  if n = 3 then poke "infolevel", "debug" endif
  if n = 1 then poke "infolevel", "warning" endif
  if n < 1 then return 0 endif
  return n + f(n - 1) + n
end sub
print f(6)
print f(6)
PROG
run down.jov
expect "switched while descending: output" $'42\n42\n' "$out"
expect "switched while descending: status" 0 "$status"

# Traced from the start, untraced below depth 4, traced again while the
# calls return.
cat >up.jov <<'PROG'
sub g(n)
  local r
  if n = 4 then poke "infolevel", "warning" endif
  if n < 1 then return 0 endif
  r = g(n - 1)
  if n = 2 then poke "infolevel", "debug" endif
  return r + n * n
end sub
poke "infolevel", "debug"
print g(6)
poke "infolevel", "warning"
print g(6)
print g(6)
PROG
run up.jov
expect "switched while returning: output" $'91\n91\n91\n' "$out"
expect "switched while returning: status" 0 "$status"

finish
