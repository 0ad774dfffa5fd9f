#!/usr/bin/env bash
# What a user receives: the tree "cmake --install" makes, and the Debian
# package of the same build. From each, a text program, a GUI program
# (offscreen), a GUI program driven by an actions file and a library import
# run; the installed tree still runs when moved elsewhere as a whole. The GUI
# module links no test library: the actions module beside it does.
#
#   tree_and_package.sh BUILD_DIR
set -u
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# runs PREFIX: the programs of this case with PREFIX/bin/jov.
runs() {
  local jov=$1/bin/jov where=$2
  [[ -x $jov ]] || { fail "$where: no bin/jov"; return; }
  printf 'print "text " + str$(6 * 7)\n' > "$work/text.jov"
  [[ $("$jov" "$work/text.jov" 2>&1) == "text 42" ]] || fail "$where: the text program"
  printf 'window open 10,10 to 200,100, "w", "W"\nprint window count\nwindow close "w"\n' > "$work/gui.jov"
  [[ $("$jov" "$work/gui.jov" 2>&1) == "1" ]] || fail "$where: the GUI program: $("$jov" "$work/gui.jov" 2>&1)"
  # The actions module is found beside the GUI module, with no variable saying where.
  printf 'window open 10,10 to 200,100, "w", "W"\nbutton 10,10 to 90,40, "b", "B", "w"\n' > "$work/acted.jov"
  printf 'while (instr(m$, "b|") = 0)\n  m$ = m$ + message$\nwend\nprint m$\nwindow close "w"\n' >> "$work/acted.jov"
  printf 'click w 20 20\n' > "$work/acted.actions"
  [[ $(env -u JOV_TEST_ACTIONS_MODULE JOV_TEST_ACTIONS=beside timeout 60 "$jov" "$work/acted.jov" 2>&1) == "b|" ]] ||
    fail "$where: the scripted GUI program: $(JOV_TEST_ACTIONS=beside timeout 60 "$jov" "$work/acted.jov" 2>&1)"
  mkdir -p "$1/lib/jov"
  printf 'export sub twice(x)\n  return 2 * x\nend sub\n' > "$1/lib/jov/installedlib.jov"
  printf 'import installedlib\nprint installedlib.twice(21)\n' > "$work/lib.jov"
  (cd "$work" && [[ $("$jov" lib.jov 2>&1) == "42" ]]) || fail "$where: the library import"
  rm -f "$1/lib/jov/installedlib.jov"
}

cmake --install "$build" --prefix "$work/root" >/dev/null || fail "cmake --install"
for f in bin/jov lib/jov/libjovgui.so share/man/man1/jov.1 share/applications/jov.desktop \
         share/mime/packages/jov.xml share/icons/hicolor/scalable/apps/jov.svg \
         share/bash-completion/completions/jov share/doc/jov/reference/README.md \
         share/doc/jov/examples/tour.jov; do
  [[ -e "$work/root/$f" ]] || fail "the installed tree lacks $f"
done
[[ -e "$work/root/lib/jov/libjovtestactions.so" ]] || fail "the installed tree lacks the actions module"
readelf -d "$work/root/lib/jov/libjovgui.so" | grep -q 'NEEDED.*libQt6Test' && fail "the GUI module links the Qt test library"
readelf -d "$work/root/lib/jov/libjovtestactions.so" | grep -q 'NEEDED.*libQt6Test' ||
  fail "the actions module does not link the Qt test library"
runs "$work/root" "installed tree"
mv "$work/root" "$work/moved"
runs "$work/moved" "moved tree"

if command -v cpack >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null 2>&1) ||
    fail "cpack"
  deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
  if [[ -n $deb ]]; then
    depends=$(dpkg-deb -f "$deb" Depends)
    [[ $depends == *libqt6widgets6* ]] || fail "the package does not depend on the Qt runtime: $depends"
    [[ $depends == *-dev* ]] && fail "the package depends on a -dev package: $depends"
    dpkg-deb -x "$deb" "$work/unpacked" || fail "dpkg-deb -x"
    runs "$work/unpacked/usr" "package"
  else
    fail "cpack made no package"
  fi
else
  echo "cpack or dpkg-shlibdeps missing: the package part is skipped"
fi
exit $failed
