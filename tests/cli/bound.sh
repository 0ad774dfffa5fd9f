#!/usr/bin/env bash
# Bound programs: binding with -bind and with BIND, the file that results,
# running it elsewhere (its libraries gone), and binds that must fail
# without harm. The files are laid out by hand here, as the binder must
# write them.
#
#   bound.sh JOV LIBRARY_DIR
source "$(dirname "$0")/common.bash" "$1"
mkdir -p "$work/src" "$work/elsewhere" "$work/bin"
cd "$work/src"

# main -> alpha; main -> beta -> gamma; main -> delta, epsilon: five
# libraries, two of them nested, and each with top-level code, so the order
# of that code shows where each library was compiled.
cat >prog.jov <<'PROG'
print "main starts"
import alpha
import beta
import delta : import epsilon
print hello$("you") + " " + str$(beta.twice(21)) + " " + str$(peek("isbound"))
n = peek("arguments")
for i = 1 to n : a$ = a$ + "[" + peek$("argument") + "]" : next
print str$(n) + " " + a$
print docu$(1) + " " + str$(arraysize(docu$(), 1))
doc main documentation
read x$ : print x$ + " " + delta.first$
data "main data"
error "stops at line 13"
PROG
cat >alpha.jov <<'PROG'
export sub hello$(w$)
  return "alpha greets " + w$
end sub
print "alpha top"
PROG
cat >beta.jov <<'PROG'
import gamma
sub twice(a)
  return gamma.plus(a, a)
end sub
print "beta top"
PROG
cat >gamma.jov <<'PROG'
doc not collected from a library
sub plus(a, b)
  read d$ : print d$
  return a + b
end sub
data "gamma data"
print "gamma top"
PROG
printf 'first$ = "delta"\nprint "delta top"' >delta.jov
printf 'rem epsilon\n\nprint "epsilon top"\n' >epsilon.jov

program_output() {  # ISBOUND WORDS...
  local isbound=$1
  shift
  local words=""
  for w in "$@"; do words+="[$w]"; done
  printf '%s\n' "main starts" "alpha top" "gamma top" "beta top" "delta top" "epsilon top" \
    "gamma data" "alpha greets you 42 $isbound" "$# $words" "main documentation 1" "main data delta"
}

run prog.jov
expect_run "the program unbound" "$(program_output 0)"$'\n' \
  $'---Error in prog.jov, line 13: stops at line 13\n---Error: Program stopped due to an error\n' 1

# ---- binding with -bind
target=$work/bin/myprog
run -bind "$target" prog.jov
expect_run "-bind" "" "---Info in prog.jov, line 14: Successfully bound '$jov' and 'prog.jov' into '$target'"$'\n' 0

# The interpreter's bytes, the texts in import order, the trailer.
size=$(stat -c %s "$jov")
embedded=$(
  for lib in alpha beta gamma delta epsilon; do printf '\nimport %s\n' $lib; cat $lib.jov; done
  printf '\nimport main\n\nimport __END_OF_IMPORT\n'
  cat prog.jov
  printf x
)
embedded=${embedded%x}
expected_tail=$(printf '%s\nend\nrem %08d\nrem __QuInTeL_MaGiC_CoOkIe__\nx' "$embedded" "${#embedded}")
expected_tail=${expected_tail%x}
cmp -s -n "$size" "$jov" "$target" || fail "the bound file starts with a copy of the interpreter"
actual_tail=$(tail -c +$((size + 1)) "$target"; printf x)
expect "the bound file's appended text" "$expected_tail" "${actual_tail%x}"
expect "the bound file keeps the interpreter's mode bits" "$(stat -c %a "$jov")" "$(stat -c %a "$target")"

# Run from elsewhere, with the sources gone: every word reaches the program,
# also those that look like options.
mv "$target" "$work/elsewhere/myprog"
bound=$work/elsewhere/myprog
cd "$work"
rm -rf "$work/src"
mkdir "$work/cwd" && cd "$work/cwd"
words=(-v -- -help "a b" "" x)
run_command "$bound" "${words[@]}"
expect_run "bound program, moved" "$(program_output 1 "${words[@]}")"$'\n' \
  "---Error in $bound, line 13: stops at line 13"$'\n---Error: Program stopped due to an error\n' 1
PATH="$work/elsewhere:$PATH" run_command myprog
expect_run "bound program found through PATH" "$(program_output 1)"$'\n' \
  "---Error in $bound, line 13: stops at line 13"$'\n---Error: Program stopped due to an error\n' 1

# ---- BIND at run time; a bound program binds itself again, byte for byte.
cd "$work" && mkdir rebind && cd rebind
printf 'export sub f$()\n  return "from lib"\nend sub\n' >lib.jov
printf 'import lib\nprint f$(), peek("isbound")\nif peek("arguments") = 1 bind peek$("argument")\n' >bindme.jov
run bindme.jov "$work/bin/first"
expect_run "BIND statement" $'from lib0\n' "" 0
cd "$work/cwd"
run_command "$work/bin/first" "$work/bin/second"
expect_run "BIND in a bound program" $'from lib1\n' "" 0
cmp -s "$work/bin/first" "$work/bin/second" || fail "a bound program binds itself again unchanged"
expect "BIND keeps the mode bits" "$(stat -c %a "$jov")" "$(stat -c %a "$work/bin/second")"

# ---- binds that fail leave nothing behind and destroy nothing.
cd "$work" && mkdir fail && cd fail
printf 'print "never"\n' >prog.jov
printf 'precious\n' >keep
mkdir adir
not_bound() { printf "%s\n" "---Error: could not bind '$jov' and '$1' into '$2'"; }
run -bind prog.jov prog.jov
expect_run "-bind onto the program" "" \
  "---Error in prog.jov, line 2: will not overwrite 'prog.jov' with 'prog.jov'"$'\n'"$(not_bound prog.jov prog.jov)"$'\n' 1
run -bind ./prog.jov prog.jov
expect_run "-bind onto the program by another path" "" \
  "---Error in prog.jov, line 2: will not overwrite './prog.jov' with 'prog.jov'"$'\n'"$(not_bound prog.jov ./prog.jov)"$'\n' 1
cp -p "$jov" ./jovcopy
run_command ./jovcopy -bind "$work/fail/jovcopy" prog.jov
expect_run "-bind onto the interpreter" "" \
  "---Error in prog.jov, line 2: will not overwrite '$work/fail/jovcopy' with '$work/fail/jovcopy'"$'\n'"---Error: could not bind '$work/fail/jovcopy' and 'prog.jov' into '$work/fail/jovcopy'"$'\n' 1
cmp -s "$jov" ./jovcopy || fail "the interpreter is left as it was"
run -bind nodir/out prog.jov
expect_run "-bind into a missing directory" "" \
  "---Error in prog.jov, line 2: could not open 'nodir/out' for writing: No such file or directory"$'\n'"$(not_bound prog.jov nodir/out)"$'\n' 1
run -bind adir prog.jov
expect_run "-bind onto a directory" "" \
  "---Error in prog.jov, line 2: could not open 'adir' for writing: Is a directory"$'\n'"$(not_bound prog.jov adir)"$'\n' 1
printf 'print 1 +\n' >bad.jov
run -bind keep bad.jov
expect_run "-bind of a program that does not compile" "" \
  "---Error in bad.jov, line 1: parse error at end of line"$'\n'"$(not_bound bad.jov keep)"$'\n' 1
# A library that has gone by the time BIND runs.
printf 'print "victim"\n' >victim.jov
printf 'import victim\nx = system("rm victim.jov")\nbind "keep"\nprint "not reached"\n' >late.jov
run late.jov
expect_run "BIND without its library" $'victim\n' \
  $'---Error in late.jov, line 3: could not open \'victim.jov\' for reading: No such file or directory\n---Error: Program stopped due to an error\n' 1
expect "a failed bind leaves the target as it was" "precious" "$(cat keep)"
expect "a failed bind leaves no file behind" "adir bad.jov jovcopy keep late.jov prog.jov" "$(echo $(ls))"
expect "a failed bind leaves the directory as it was" "" "$(ls adir)"
printf 'bind "out"\n\n' >typed
stdin=typed
run
expect "BIND in interactive mode" \
  $'---Error in standard input, line 1: cannot bind a program when called interactive\n---Error: Program stopped due to an error\n1' "$err$status"
stdin=/dev/null

# ---- a damaged trailer makes a plain interpreter again, never a crash.
damage() {  # OFFSET-FROM-END TEXT: a copy of the bound program, overwritten there
  cp "$bound" "$work/damaged"
  printf '%s' "$2" | dd of="$work/damaged" bs=1 seek=$(($(stat -c %s "$work/damaged") - $1)) conv=notrunc status=none
}
version=$'jov 1.0, built for Linux\nwritten by the jov developers\n'
damage 38 99999999
run_command "$work/damaged" -v
expect_run "length longer than the file" "$version" "" 0
damage 38 0000x000
run_command "$work/damaged" -v
expect_run "length that is no number" "$version" $'---Warning: Could not read length of embedded program\n' 0
damage 25 __QuInTeL_MaGiC_CoOkIe_x
run_command "$work/damaged" -v
expect_run "damaged marker" "$version" "" 0
cp "$bound" "$work/damaged" && truncate -s -1 "$work/damaged"
run_command "$work/damaged" -v
expect_run "file cut short" "$version" "" 0
finish
