#!/usr/bin/env bash
# Whole jov processes and their GUI: what starts Qt and what does not, the
# reports when no display can be had, and MESSAGE SEND between two running
# programs.
#
#   process_test.sh JOV CASE
set -u
jov=$(realpath "$1")
cd "$(dirname "$0")" || exit 2
here=$PWD
case_name=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 2
failed=0

# expect LABEL EXPECTED ACTUAL
expect() {
  if [[ "$2" != "$3" ]]; then
    echo "--- $1: expected"; printf '%s\n' "$2"; echo "--- actual"; printf '%s\n' "$3"
    failed=1
  fi
}

# Runs jov without any display; remaining arguments are extra VAR=value.
headless() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"
}

# Waits (at most 10 s) until FILE holds a line LINE.
wait_for_line() {
  for _ in $(seq 1000); do
    grep -qx -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.01
  done
  echo "--- timed out waiting for '$2' in $1"; cat "$1"
  failed=1
  return 1
}

# A program that reports whether any Qt library is mapped into it.
qt_probe() {  # FILE [STATEMENT]
  cat > "$1" <<JOV
$2
open "/proc/self/maps" for reading as #1
found = 0
while (not eof(#1))
  line input #1 l\$
  if (instr(l\$, "libQt6") > 0) found = 1
wend
close #1
print found
JOV
}

case "$case_name" in
no_gui_no_qt)
  # No GUI statement: no display needed, Qt never loaded.
  qt_probe plain.jov 'print "hello"'
  expect "stdout" $'hello\n0' "$(headless "$jov" plain.jov 2>err)"
  expect "stderr" "" "$(cat err)"
  loaded=$(headless LD_DEBUG=files "$jov" plain.jov 2>&1 >/dev/null | grep -c 'libQt6')
  expect "Qt libraries loaded" "0" "$loaded"
  # Measures that need no platform do not start it either.
  qt_probe menu.jov 'print peek("menuheight")'
  expect "menuheight" $'-1\n0' "$(headless "$jov" menu.jov 2>&1)"
  # It runs on the one thread the process starts with.
  printf 'open "/proc/self/status" for reading as #1\nwhile (not eof(#1))\n  line input #1 l$\n  if (left$(l$, 8) = "Threads:") print trim$(mid$(l$, 9))\nwend\n' > threads.jov
  expect "threads" "1" "$(headless "$jov" threads.jov 2>&1)"
  # ... while a GUI statement does (the probe itself is sound).
  qt_probe gui.jov 'print peek("desktopwidth") > 0'
  expect "with the GUI" $'1\n1' "$(headless QT_QPA_PLATFORM=offscreen "$jov" gui.jov 2>&1)"
  ;;
no_display)
  printf 'print "before"\nwindow open 10,10 to 110,110, "w", "x"\nprint "after"\n' > open.jov
  hint="(QT_QPA_PLATFORM=offscreen runs it without a display)"
  stop="---Error: Program stopped due to an error"
  out=$(headless "$jov" open.jov 2>err); status=$?
  expect "stdout" "before" "$out"
  expect "status" 1 "$status"
  expect "stderr" "---Error in open.jov, line 2: can't start the GUI: neither DISPLAY nor WAYLAND_DISPLAY is set $hint
$stop" "$(cat err)"
  headless QT_QPA_PLATFORM=xcb "$jov" open.jov >/dev/null 2>err
  expect "xcb" "---Error in open.jov, line 2: can't start the GUI: DISPLAY is not set $hint
$stop" "$(cat err)"
  headless QT_QPA_PLATFORM=wayland "$jov" open.jov >/dev/null 2>err
  expect "wayland" "---Error in open.jov, line 2: can't start the GUI: WAYLAND_DISPLAY is not set $hint
$stop" "$(cat err)"
  # A display that is named but not there: Qt's own reason, in our words.
  headless QT_QPA_PLATFORM=xcb DISPLAY=:97 "$jov" open.jov >/dev/null 2>err; status=$?
  expect "status, display :97" 1 "$status"
  expect "display :97" "---Error in open.jov, line 2: can't start the GUI: could not connect to display :97 $hint
$stop" "$(cat err)"
  ;;
qt_quiet)
  # Qt's diagnostics (here its complaint about XDG_RUNTIME_DIR) never reach
  # the program's standard error.
  printf 'window open 10,10 to 110,110, "w", "x"\nwindow set "w", "Flags", "Not-Zoomable"\nprint "ok"\nexit\n' > quiet.jov
  out=$(headless QT_QPA_PLATFORM=offscreen env -u XDG_RUNTIME_DIR "$jov" quiet.jov 2>err)
  expect "stdout" "ok" "$out"
  expect "stderr" "" "$(cat err)"
  ;;
message_send)
  # Two programs: the receiver reports what the sender handed it.
  signature="application/x-vnd.jov-test-receiver-$$"
  cat > receiver.jov <<JOV
// MIMETYPE "$signature"
window open 10,10 to 110,110, "r", "Receiver"
print "listening"
for i = 1 to 250
  m\$ = message\$
  if (m\$ <> "") break
next i
print m\$
exit
JOV
  printf 'print message send "%s", "ping: from the sender"\n' "$signature" > sender.jov
  QT_QPA_PLATFORM=offscreen "$jov" receiver.jov > receiver.out 2> receiver.err &
  receiver=$!
  wait_for_line receiver.out listening
  expect "sender" "0" "$(headless "$jov" sender.jov 2>&1)"
  wait $receiver
  expect "receiver" $'listening\n_Scripting:ping: from the sender|' "$(cat receiver.out)"
  expect "receiver stderr" "" "$(cat receiver.err)"
  # Nobody listens under that signature any more.
  expect "after the end" "1" "$(headless "$jov" sender.jov 2>&1)"
  ;;
scripting_limits)
  # One text of at most 1 MB, and 16 MB waiting for MESSAGE$: past that the
  # sender gets the failure result (4) and nothing queued is lost.
  signature="application/x-vnd.jov-test-limits-$$"
  cat > receiver.jov <<JOV
// MIMETYPE "$signature"
window open 10,10 to 110,110, "r", "Receiver"
print "listening"
while system("test -e sent") <> 0
  wait 0.05
wend
n = 0
total = 0
for i = 1 to 100
  m\$ = message\$
  if m\$ = "" break
  n = n + 1
  total = total + len(m\$)
next i
print n, total
exit
JOV
  cat > sender.jov <<JOV
s\$ = "x"
for i = 1 to 20 : s\$ = s\$ + s\$ : next i
r\$ = ""
for i = 1 to 16 : r\$ = r\$ + str\$(message send "$signature", s\$) : next i
print r\$
print message send "$signature", s\$ + "y"
print message send "$signature", "tail"
JOV
  QT_QPA_PLATFORM=offscreen "$jov" receiver.jov > receiver.out 2> receiver.err &
  receiver=$!
  wait_for_line receiver.out listening
  expect "sender" $'0000000000000004\n4\n0' "$(headless "$jov" sender.jov 2>&1)"
  touch sent
  wait $receiver
  expect "receiver" $'listening\n16 15728836' "$(cat receiver.out)"
  ;;
unsafe_socket_directory)
  # Without a runtime directory the sockets live in TMPDIR/jov-UID; one that
  # others may enter is never used: a warning at the receiver, the failure
  # result at the sender.
  mkdir -p tmp/jov-$(id -u)
  chmod 755 tmp/jov-$(id -u)
  printf 'window open 10,10 to 110,110, "r", "R"\nprint "opened"\nexit\n' > receiver.jov
  printf 'print message send "application/x-vnd.jov-app", "hello"\n' > sender.jov
  out=$(env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen "$jov" receiver.jov 2>&1)
  expect "receiver" "---Warning: MESSAGE SEND cannot reach this program: '$work/tmp/jov-$(id -u)' is not a directory that only you can open"$'\nopened' "$out"
  expect "sender" "4" "$(headless env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" "$jov" sender.jov 2>&1)"
  expect "left as it was" "755" "$(stat -c %a tmp/jov-$(id -u))"
  ;;
qt_fatal_said)
  # Qt's warnings stay quiet, but one that ends the process (made fatal
  # here) is said on standard error before the end.
  mkdir -m 700 runtime
  printf 'window open 10,10 to 110,110, "w", "W"\nwindow set "w", "MinimumTo", 50, 50\nprint "not reached"\n' > fatal.jov
  out=$(XDG_RUNTIME_DIR="$work/runtime" QT_FATAL_WARNINGS=1 QT_QPA_PLATFORM=offscreen "$jov" fatal.jov 2>&1)
  status=$?
  expect "Qt's fatal message" "---Error: Qt: This plugin does not support propagateSizeHints()" "$(grep -- '---Error: Qt:' <<<"$out")"
  [[ $status -ne 0 ]] || { echo "--- the process ended with status 0"; failed=1; }
  [[ $out != *"not reached"* ]] || { echo "--- the program went on"; failed=1; }
  ;;
hostile_signature)
  # A signature that names a path outside the socket directory is only a name.
  signature="../../jov-escape-$$"
  cat > hostile.jov <<JOV
// MIMETYPE "$signature"
window open 10,10 to 110,110, "r", "Receiver"
print message send "$signature", "to myself"
print "listening"
for i = 1 to 250
  m\$ = m\$ + message\$
  if (instr(m\$, "bye") > 0) break
next i
print m\$
exit
JOV
  printf 'print message send "%s", "bye"\n' "$signature" > sender.jov
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  QT_QPA_PLATFORM=offscreen "$jov" hostile.jov > hostile.out 2> hostile.err &
  receiver=$!
  wait_for_line hostile.out listening
  expect "socket directory" "app-..%2F..%2Fjov-escape-$$" "$(ls "$XDG_RUNTIME_DIR/jov")"
  expect "escaped" "" "$(ls "$work" | grep escape)"
  expect "sender" "0" "$(headless "$jov" sender.jov 2>&1)"
  wait $receiver
  expect "receiver" $'0\nlistening\n_Scripting:to myself|_Scripting:bye|' "$(cat hostile.out)"
  expect "receiver stderr" "" "$(cat hostile.err)"
  ;;
signature)
  # The signature a program runs under: its socket's name shows it.
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  body='window open 10,10 to 110,110, "w", "Signature"
print "listening"
for i = 1 to 250
  m$ = message$
  if (m$ <> "") break
next i
exit'
  padding=$(printf '%1030s' '')
  run_case() {  # EXPECTED-SOCKET-NAME FIRST-LINE [OPTIONS...]
    local expected=$1 first=$2
    shift 2
    printf '%s
%s
' "$first" "$body" > prog.jov
    QT_QPA_PLATFORM=offscreen "$jov" "$@" prog.jov > out 2> err &
    local pid=$!
    wait_for_line out listening || { kill $pid; return; }
    local name
    name=$(ls "$XDG_RUNTIME_DIR/jov")
    expect "signature of: $first $*" "$expected" "$name"
    # Sending to it ends it (and shows the name is the one it answers to).
    local signature=${name#app-}
    signature=${signature//%2F//}
    signature=${signature//%20/ }
    printf 'print message send "%s", "stop"\n' "$signature" > stop.jov
    expect "stop $expected" "0" "$(headless "$jov" stop.jov 2>&1)"
    wait $pid
  }
  run_case "app-application%2Fx-vnd.mine" 'rem MIMETYPE "application/x-vnd.mine"'
  run_case "app-text%2Fx-lower" '// mimetype is "text/x-lower" here'
  run_case "app-x%20y" 'rem MimeType: "x y"'
  run_case "app-" 'rem MIMETYPE ""'
  # One quote within the first 1024 bytes (the program's own come later).
  run_case "app-application%2Fx-vnd.jov-app" "rem MIMETYPE \"only one quote $padding"
  run_case "app-application%2Fx-vnd.jov-app" "rem $padding MIMETYPE \"late\""
  # An option's value that does not begin with "-" is taken as the file.
  run_case "app-application%2Fx-vnd.jov-app" 'rem MIMETYPE "application/x-vnd.mine"' -infolevel warning
  run_case "app-application%2Fx-vnd.mine" 'rem MIMETYPE "application/x-vnd.mine"' -enter
  ;;
untrusted_module)
  # A module is loaded only from where no one else can have written it;
  # else the executable's own copy is, which is as safe as the executable.
  module=$(dirname "$jov")/libjovgui.so
  printf 'print peek("desktopwidth") > 0\n' > gui.jov
  mkdir -m 755 mine
  cp "$jov" "$module" mine/
  expect "own directory" "1" "$(QT_QPA_PLATFORM=offscreen mine/jov gui.jov 2>&1)"
  # An installation moved elsewhere as a whole finds lib/jov beside bin.
  mkdir -p -m 755 moved/bin moved/lib/jov
  cp "$jov" moved/bin/; cp "$module" moved/lib/jov/
  expect "moved installation" "1" "$(QT_QPA_PLATFORM=offscreen moved/bin/jov gui.jov 2>&1)"
  # What lies in a directory others can write to is not even opened: a
  # file that is no library is passed over for the executable's own copy.
  mkdir -m 777 shared
  cp "$jov" shared/
  echo "not a library" > shared/libjovgui.so
  chmod 777 shared
  expect "shared directory" "1" "$(QT_QPA_PLATFORM=offscreen shared/jov gui.jov 2>&1)"
  # The same executable without its own copy has no module to load.
  objcopy --remove-section .jov.gui_module "$jov" shared/bare
  out=$(QT_QPA_PLATFORM=offscreen shared/bare gui.jov 2>&1); status=$?
  expect "status, shared directory" 1 "$status"
  # (the installed directory named at the end depends on the build)
  first=$(head -n 1 <<<"$out")
  expect "shared directory, no own copy" "---Error in gui.jov, line 1: can't load the GUI module: libjovgui.so not found beside the executable nor in" \
         "${first% *}"
  chmod 755 shared; cp "$module" shared/; chmod 666 shared/libjovgui.so
  expect "writable module" 1 "$(QT_QPA_PLATFORM=offscreen shared/bare gui.jov >/dev/null 2>&1; echo $?)"
  # An executable others can change: its own copy is not loaded either.
  mkdir -m 755 open
  cp "$jov" open/; chmod 777 open/jov
  out=$(QT_QPA_PLATFORM=offscreen open/jov gui.jov 2>&1); status=$?
  expect "status, writable executable" 1 "$status"
  expect "writable executable" "---Error in gui.jov, line 1: can't load the GUI module: the executable's own copy is not used, as other users can change the executable" \
         "$(head -n 1 <<<"$out")"
  ;;
bound_alone)
  # A bound GUI program alone in a directory, with no module on disk
  # anywhere jov looks: it loads the copy it carries, from memory.
  if [[ -e ${CONFIGURED_MODULE_DIR:-/nonexistent}/libjovgui.so ]]; then
    echo "skipped: $CONFIGURED_MODULE_DIR holds a module"; exit 77
  fi
  cat > app.jov <<'JOV'
window open 10,10 to 210,110, "w", "Alone"
button 10,10 to 100,40, "b", "Press", "w"
open "/proc/self/maps" for reading as #1
memory = 0
disk = 0
while (not eof(#1))
  line input #1 l$
  if (instr(l$, "/memfd:libjovgui.so") > 0) memory = 1
  if (instr(l$, "/libjovgui.so") > 0 and instr(l$, "memfd:") = 0) disk = 1
wend
close #1
print "module from memory ", memory, ", from disk ", disk
print peek("desktopwidth") > 0
window close "w"
JOV
  "$jov" -bind app app.jov 2>/dev/null || { echo "--- bind failed"; exit 1; }
  mkdir -m 755 alone
  mv app alone/
  out=$(cd alone && env -i PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen ./app 2>&1); status=$?
  expect "bound program alone" $'module from memory 1, from disk 0\n1' "$out"
  expect "status, bound program alone" 0 "$status"
  # The copy lies in a section that no segment maps: a program without GUI
  # statements reads and maps none of it.
  flags=$(objdump -h "$jov" | grep -A1 ' \.jov\.gui_module ' | tail -n 1)
  expect "section flags" "CONTENTS, READONLY" "$(echo $flags)"
  ;;
scale)
  # At a scale factor of 2 a program sees the same pixels: device-independent.
  cases=$here/../programs/gui
  for name in window_geometry mouse_and_keys; do
    out=$(cd "$cases" && QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 JOV_TEST_ACTIONS=beside \
          "$jov" "$name.jov" </dev/null 2>&1)
    expect "$name at scale 2" "$(cat "$cases/$name.stdout")" "$out"
  done
  ;;
other_user)
  # Another user's programs cannot reach this user's program.
  if [[ $(id -u) -ne 0 ]] || ! command -v setpriv >/dev/null; then echo "skipped: needs root"; exit 0; fi
  signature="application/x-vnd.jov-test-private-$$"
  printf '// MIMETYPE "%s"\nwindow open 10,10 to 110,110, "r", "R"\nprint "listening"\nfor i = 1 to 250\n  m$ = message$\n  if (m$ <> "") break\nnext i\nprint m$\nexit\n' "$signature" > receiver.jov
  printf 'print message send "%s", "intruder"\n' "$signature" > intruder.jov
  printf 'print message send "%s", "friend"\n' "$signature" > friend.jov
  chmod 755 "$work"; chmod 644 intruder.jov
  QT_QPA_PLATFORM=offscreen "$jov" receiver.jov > receiver.out 2>&1 &
  receiver=$!
  wait_for_line receiver.out listening
  # Run as nobody, the sender finds no such application ...
  expect "sender as nobody" "1" "$(cd / && headless setpriv --reuid=65534 --regid=65534 --clear-groups "$jov" "$work/intruder.jov" 2>&1)"
  # ... while the receiver still runs and takes the same user's text.
  expect "sender as the same user" "0" "$(headless "$jov" friend.jov 2>&1)"
  wait $receiver
  expect "receiver" $'listening\n_Scripting:friend|' "$(cat receiver.out)"
  ;;
*)
  echo "unknown case $case_name"; exit 2 ;;
esac
exit $failed
