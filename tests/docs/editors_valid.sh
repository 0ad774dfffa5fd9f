#!/usr/bin/env bash
# The generated editor files, each checked by the editor's own tool where it
# is installed: Vim sources its syntax file, xmllint reads the GtkSourceView
# and KSyntaxHighlighting files (against the GtkSourceView schema when that is
# installed), and the TextMate grammar is read as JSON with every pattern
# compiled. A missing tool is reported and skipped; exit 77 when none ran.
python=$1 editors=$2
ran=0 failed=0
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
printf 'rem a comment\nsub f$(a)\n  print "x\\"y", a + 1.5e3\nend sub\nwindow open 0,0 to 10,10, "w", "t"\n' >"$sample/s.jov"

if command -v vim >/dev/null && vim --version | grep -q '+syntax'; then
  ran=1
  out=$(vim -es -N -u NONE -i NONE \
        -c "set rtp^=$editors/vim" -c 'syntax on' -c 'filetype on' \
        -c "edit $sample/s.jov" -c 'redir! > '"$sample/vim.out" \
        -c 'echo v:errmsg' -c 'echo &filetype . " " . b:current_syntax . " " . synIDattr(synID(2,1,1),"name")' \
        -c 'redir END' -c 'qa!' 2>&1)
  got=$(tr '\n' ' ' <"$sample/vim.out")
  if [[ -n $out || $got =~ E[0-9]+: || $got != *"jov jov jovStatement"* ]]; then
    echo "vim: the syntax file does not load cleanly: '$out' '$got'"; failed=1
  fi
else
  echo "skipped: vim with +syntax is not installed"
fi

if command -v xmllint >/dev/null; then
  ran=1
  schema=$(ls /usr/share/gtksourceview-*/language-specs/language2.rng 2>/dev/null | head -1)
  if [[ -n $schema ]]; then
    xmllint --noout --relaxng "$schema" "$editors/gtksourceview/jov.lang" || failed=1
  else
    echo "note: no GtkSourceView schema installed; checking well-formedness only"
    xmllint --noout "$editors/gtksourceview/jov.lang" || failed=1
  fi
  xmllint --noout "$editors/kate/jov.xml" || failed=1
else
  echo "skipped: xmllint (libxml2-utils) is not installed"
fi

ran=1
"$python" - "$editors/textmate/jov.tmLanguage.json" <<'PY' || failed=1
import json, re, sys
grammar = json.load(open(sys.argv[1]))
assert grammar["scopeName"] == "source.jov", "scopeName"
def walk(patterns):
    for p in patterns:
        for key in ("match", "begin", "end"):
            if key in p:
                re.compile(p[key])
        walk(p.get("patterns", []))
walk(grammar["patterns"])
words = [p for p in grammar["patterns"] if p.get("name") == "keyword.control.jov"][0]
assert re.search(words["match"], "  Print x") and not re.search(words["match"], "printer_name"), "keywords"
PY

[[ $ran == 0 ]] && exit 77
exit $failed
