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
printf 'rem a comment\nprint left$("x"), 1.5e3\nwindow open 0,0 to 10,10, "w", "t"\nPrint Pi\n' >"$sample/s.jov"

# Vim: the file type is detected, the syntax file loads without an error, and
# words get their groups (line, column, group).
if command -v vim >/dev/null && vim --version | grep -q '+syntax'; then
  ran=1
  probe='echo v:errmsg'
  for cell in 1,1,jovComment 2,1,jovStatement 2,7,jovFunction 2,13,jovString 2,19,jovNumber \
              3,1,jovGui 4,1,jovStatement 4,7,jovConstant; do
    IFS=, read -r line col group <<<"$cell"
    probe+=" | echo '$line,$col,' . synIDattr(synID($line,$col,1),'name')"
  done
  out=$(vim -es -N -u NONE -i NONE \
        -c "set rtp^=$editors/vim" -c 'syntax on' -c 'filetype on' \
        -c "edit $sample/s.jov" -c 'redir! > '"$sample/vim.out" \
        -c 'echo &filetype . " " . b:current_syntax' -c "$probe" \
        -c 'redir END' -c 'qa!' 2>&1)
  got=$(cat "$sample/vim.out")
  if [[ -n $out || $got =~ E[0-9]+: || $got != *"jov jov"* ]]; then
    echo "vim: the syntax file does not load cleanly: '$out' '$got'"; failed=1
  fi
  for cell in 1,1,jovComment 2,1,jovStatement 2,7,jovFunction 2,13,jovString 2,19,jovNumber \
              3,1,jovGui 4,1,jovStatement 4,7,jovConstant; do
    grep -qx "$cell" <<<"$got" || { echo "vim: expected $cell, got: $got"; failed=1; }
  done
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

# Kate: KSyntaxHighlighting's own command-line highlighter loads the
# definition from a scratch data directory and colours the sample with it.
highlighter=$(command -v kate-syntax-highlighter ksyntaxhighlighter6 ksyntaxhighlighter5 2>/dev/null | head -1)
if [[ -n $highlighter ]]; then
  ran=1
  mkdir -p "$sample/data/org.kde.syntax-highlighting/syntax"
  cp "$editors/kate/jov.xml" "$sample/data/org.kde.syntax-highlighting/syntax/"
  html=$(XDG_DATA_HOME=$sample/data XDG_DATA_DIRS=$sample/data QT_QPA_PLATFORM=offscreen \
         "$highlighter" -s jov -f html "$sample/s.jov" 2>&1)
  if [[ $html != *"Definition (jov)"* || $html != *"<span"* ]]; then
    echo "kate: the definition is not accepted: $html"; failed=1
  fi
else
  echo "skipped: KSyntaxHighlighting's kate-syntax-highlighter is not installed"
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
def whole(name, text):
    for p in grammar["patterns"]:
        if p.get("name") == name and "match" in p:
            m = re.search(p["match"], text)
            if m:
                return m.group(0)
    return None
# (rule, text, the part it must colour, or None for nothing)
cases = [("keyword.control.jov", "  Print x", "Print"),
         ("keyword.control.jov", "printer_name = 1", None),
         ("keyword.control.jov", "end   sub", "end   sub"),
         ("support.function.jov", "a$ = left$(b$, 2)", "left$"),
         ("support.function.jov", "x = sqrt(2)", "sqrt"),
         ("support.function.jov", "x = left", None),
         ("support.function.gui.jov", "window open 0,0 to 9,9, \"w\", \"t\"", "window"),
         ("constant.language.jov", "x = PI", "PI"),
         ("comment.line.jov", "x = 1 // note", "// note"),
         ("comment.line.jov", "rem a comment", "rem a comment"),
         ("comment.line.jov", "remark = 1", None),
         ("constant.numeric.jov", "x = 1.5e3", "1.5e3")]
for name, text, part in cases:
    assert whole(name, text) == part, (name, text, whole(name, text))
manifest = json.load(open(sys.argv[1].replace("jov.tmLanguage.json", "package.json")))
assert manifest["contributes"]["grammars"][0]["scopeName"] == "source.jov", "package.json"
PY

[[ $ran == 0 ]] && exit 77
exit $failed
