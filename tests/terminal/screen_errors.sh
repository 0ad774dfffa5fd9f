# Errors of the screen statements, each a program of its own given with
# -execute: the message and status 1, and the terminal given back. With the
# screen active the closing prompt still comes; without it there is none.
stopped="---Error: Program stopped due to an error"
while IFS='|' read -r options program message; do
  [[ -z $program ]] && continue
  read -r -a start_options <<< "$options"
  start "${start_options[@]}" -execute "$program"
  if [[ $program == "clear screen:"* ]]; then
    wait_for "---Program done, press RETURN---"
    keys Enter
  fi
  finished 1
  printf '%s\n%s\n' "---Error in command line, line 1: $message" "$stopped" | stderr_is
done <<'CASES'
|clear screen: print colour("GREY") "x"|unknown foreground colour: 'grey'
|clear screen: print colour("Red", "Grey") "x"|unknown background colour: 'grey'
|clear screen: putscreen "x,1:a:Whi:Bla" to 0, 0|illegal screen string
|clear screen: putscreen "1:a:Whi:Bla" to 0, 0|illegal screen string
|clear screen: putscreen "1,1" to 0, 0|illegal screen string
|clear screen: putscreen "" to 0, 0|illegal screen string
|clear screen: a$ = getscreen$(0, 0, 1e6, 1e6)|screen area of 1000001 x 1000001 cells is too large
--no-term|clear screen|can't use the screen: the terminal type (TERM) is not set
--term nosuchterm|clear screen|can't use the screen: terminal type 'nosuchterm' is unknown or unsuitable
--term dumb|clear screen|can't use the screen: terminal type 'dumb' is unknown or unsuitable
CASES
