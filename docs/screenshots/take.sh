#!/usr/bin/env bash
# Takes the screenshots of the README: runs each example that has an actions
# file NAME.shot beside it (examples/NAME.shot) on a virtual X display and
# keeps the picture its "screenshot" line takes, NAME.png, in this directory.
# The .shot names the file relative to the output directory, where the
# program runs.
#
#   docs/screenshots/take.sh [OUTPUT_DIR]    jov: $JOV, else build/jov
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$here}
mkdir -p "$out" || exit 2
out=$(cd "$out" && pwd)
jov=$(realpath "${JOV:-$root/build/jov}")
[[ -x $jov ]] || { echo "take.sh: no jov at $jov (make build, or set JOV)"; exit 2; }
command -v xvfb-run >/dev/null || { echo "take.sh: xvfb-run is needed (apt-get install xvfb)"; exit 2; }

failed=0
for shot in "$root"/examples/*.shot; do
  [[ -e $shot ]] || continue
  name=$(basename "$shot" .shot)
  rm -f "$out/$name.png"
  # The script waits for the window, takes the picture and closes it; a
  # program that does not end is stopped.
  (cd "$out" && QT_QPA_PLATFORM=xcb JOV_TEST_ACTIONS="$shot" \
     timeout -k 5 60 xvfb-run -a -s "-screen 0 1280x1024x24" "$jov" "$root/examples/$name.jov" >/dev/null)
  if [[ -s $out/$name.png ]]; then
    echo "$out/$name.png"
  else
    echo "take.sh: no screenshot of examples/$name.jov"
    failed=1
  fi
done
exit $failed
