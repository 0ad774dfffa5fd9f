#!/usr/bin/env bash
# Binding onto paths that are not plain files: a symbolic link is followed
# (the link stays, the file it names becomes the program), a FIFO or a
# directory is refused and left as it was.
#
#   bind_targets.sh JOV LIBRARY_DIR
source "$(dirname "$0")/common.bash" "$1"
cd "$work"
printf 'print "bound"\n' > prog.jov

mkdir real
ln -s real/prog.bin link.bin
run -bind link.bin prog.jov
expect "bind through a dangling link: status" 0 "$status"
[[ -L link.bin ]] || fail "the link was replaced"
[[ -x real/prog.bin ]] || fail "the file the link names was not written"
run_command ./link.bin
expect_run "the bound program through its link" "bound"$'\n' "" 0

ln -sf real/prog.bin again.bin
run -bind again.bin prog.jov
expect "bind through a link to an existing file: status" 0 "$status"
[[ -L again.bin ]] || fail "the second link was replaced"

mkfifo pipe
run -bind pipe prog.jov
expect "bind onto a FIFO: status" 1 "$status"
expect "bind onto a FIFO: message" "---Error in prog.jov, line 2: will not bind into 'pipe': it is not a regular file"$'\n'"---Error: could not bind '$jov' and 'prog.jov' into 'pipe'"$'\n' "$err"
[[ -p pipe ]] || fail "the FIFO was replaced"

mkdir adir
printf 'bind "adir"\n' > bindstmt.jov
run bindstmt.jov
expect "BIND onto a directory: status" 1 "$status"
[[ -d adir ]] || fail "the directory was replaced"
[[ -z $(ls adir) ]] || fail "something was written into the directory"
ls pipe.* adir.* real/prog.bin.* 2>/dev/null && fail "a temporary file was left behind"
finish
