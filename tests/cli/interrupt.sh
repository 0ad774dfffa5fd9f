#!/usr/bin/env bash
# ON INTERRUPT: signals sent to a running program. The program tells that it
# runs by creating the file "ready"; "stop" tells it to end.
#
#   interrupt.sh JOV LIBRARY_DIR
source "$(dirname "$0")/common.bash" "$1"
cd "$work"
# The shell's own notes on jobs ended by signals are not results.
exec 2>/dev/null

# Starts jov on a program with default signal actions (a shell's background
# job would otherwise ignore SIGINT and SIGQUIT) and waits until it is ready.
start() {  # ARGS...
  rm -f ready stop out.txt err.txt
  env --default-signal=INT,QUIT "$jov" "$@" <"$stdin" >out.txt 2>err.txt &
  pid=$!
  for ((i = 0; i < 200; ++i)); do
    [[ -e ready ]] && return 0
    sleep 0.05
  done
  fail "$* did not get ready"
}
# Waits for the program's end; sets $status, $out and $err.
finish_run() {
  local i
  for ((i = 0; i < 200; ++i)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && { fail "still running"; kill -KILL "$pid"; }
  wait "$pid" 2>/dev/null
  status=$?
  out=$(cat out.txt; printf x); out=${out%x}
  err=$(cat err.txt; printf x); err=${err%x}
}

ready='open #1, "ready", "w" : print #1 "x" : close #1'
cat >plain.jov <<PROG
print "running"
$ready
do : x = x + 1 : loop
PROG
# The loop allocates and frees all the time: a report written inside the
# signal handler would now and then deadlock in the allocator.
cat >break.jov <<PROG
on interrupt break
print "running"
$ready
do : a\$ = left\$(str\$(i) + a\$, 40) : i = i + 1 : loop
PROG
cat >continue.jov <<PROG
on interrupt continue
print "running"
$ready
repeat : wait 0.05 : until (system("test -e stop") = 0)
print "went on to the end"
PROG

# Without ON INTERRUPT the signals keep their default effect.
for sig in INT TERM HUP; do
  start plain.jov
  kill -$sig $pid
  finish_run
  expect "no ON INTERRUPT, SIG$sig: status" "$((128 + $(kill -l $sig)))" "$status"
  expect "no ON INTERRUPT, SIG$sig: message" "" "$err"
done

# ON INTERRUPT BREAK: a fatal report at the line running, the output so far
# kept, status 1.
for c in "INT|keyboard interrupt" "HUP|received signal HANGUP" "QUIT|received signal QUIT" \
         "ABRT|received signal ABORT"; do
  sig=${c%|*}
  start break.jov
  kill -$sig $pid
  finish_run
  expect_run "ON INTERRUPT BREAK, SIG$sig" $'running\n' \
    "---Fatal in break.jov, line 4: ${c#*|}, cannot proceed."$'\n---Immediate exit to system, due to a fatal error.\n' 1
done
# Many times, at different moments: always the report, never a hang.
for ((k = 0; k < 20; ++k)); do
  start break.jov
  sleep 0.0$((k % 10))
  kill -INT $pid
  finish_run
  expect "ON INTERRUPT BREAK, SIGINT, run $k" \
    $'---Fatal in break.jov, line 4: keyboard interrupt, cannot proceed.\n---Immediate exit to system, due to a fatal error.\n1' "$err$status"
done
# SIGTERM is let through once: the program goes on; a second one ends it.
start break.jov
kill -TERM $pid
sleep 0.3
kill -0 $pid 2>/dev/null || fail "ON INTERRUPT BREAK: the first SIGTERM ended the program"
kill -TERM $pid
finish_run
expect_run "ON INTERRUPT BREAK, SIGTERM twice" $'running\n' "" 143

# ON INTERRUPT CONTINUE: none of the signals has any effect.
start continue.jov
for sig in INT HUP QUIT ABRT TERM INT TERM; do
  kill -$sig $pid
  sleep 0.05
done
touch stop
finish_run
expect_run "ON INTERRUPT CONTINUE" $'running\nwent on to the end\n' "" 0

# A command that waits (here INPUT from a pipe that stays open) does not
# keep the report back.
mkfifo keys
sleep 30 >keys &
holder=$!
stdin=keys
cat >asking.jov <<PROG
on interrupt break
$ready
input "value? " a
print "not reached"
PROG
start asking.jov
sleep 0.2
kill -INT $pid
finish_run
expect_run "ON INTERRUPT BREAK while waiting for input" "value? " \
  $'---Fatal in asking.jov, line 3: keyboard interrupt, cannot proceed.\n---Immediate exit to system, due to a fatal error.\n' 1

# A signal after the program has finished (here: waiting for RETURN after
# -enter) ends the process at once, with status 1 and nothing more said.
cat >done.jov <<PROG
on interrupt break
print "done"
$ready
PROG
start -enter done.jov
for ((i = 0; i < 100; ++i)); do
  grep -q "Press RETURN" out.txt && break
  sleep 0.05
done
kill -INT $pid
finish_run
kill $holder 2>/dev/null
expect_run "signal while waiting after the end" $'done\n---Press RETURN to continue ' "" 1
finish
