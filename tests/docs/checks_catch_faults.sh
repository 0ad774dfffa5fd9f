#!/usr/bin/env bash
# The documentation checks fail where they should, on a scratch copy of the
# tree: a keyword added to the scanner without a reference entry, a generated
# file left out of date, a page that lost a keyword's entry, a broken link,
# and an example whose output differs from its page.
set -u
python=$1 source=$2 jov=$3
gen=$source/docs/generate.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

fresh_copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/frontend" "$work/tree/docs"
  cp "$source/frontend/scanner.l" "$source/frontend/parser.y" "$work/tree/frontend/"
  cp -r "$source/docs/reference" "$work/tree/docs/"
  cp "$source/docs/"*.md "$work/tree/docs/"
  cp -r "$source/editors" "$work/tree/"
}

# expect NAME COMMAND... : the command must fail and name the fault
expect() {
  local what=$1 needle=$2; shift 2
  local out
  out=$(JOV_SOURCE_ROOT=$work/tree "$python" "$gen" "$@" 2>&1)
  local rc=$?
  if [[ $rc == 0 || $out != *"$needle"* ]]; then
    echo "FAIL: $what: status $rc, output: $out"
    failed=1
  fi
}

fresh_copy
JOV_SOURCE_ROOT=$work/tree "$python" "$gen" entries >/dev/null || { echo "FAIL: the copy itself does not pass"; failed=1; }

# A new keyword in the core block of the scanner.
sed -i 's/^BIND                    return tBIND;$/&\nFROBNICATE              return tBIND;/' "$work/tree/frontend/scanner.l"
grep -q FROBNICATE "$work/tree/frontend/scanner.l" || { echo "FAIL: fixture: no place for the keyword"; failed=1; }
expect "keyword without entry" "keyword without a reference entry: FROBNICATE" entries
expect "index out of date" "out of date: docs/reference/keywords.md" check
expect "editor files out of date" "out of date: editors/vim/syntax/jov.vim" check

# Its entry as a syntax line under a heading satisfies the check.
printf '# Extra\n\n## Frobbing\n\n    FROBNICATE x\n\nIt frobs.\n' >"$work/tree/docs/reference/extra.md"
JOV_SOURCE_ROOT=$work/tree "$python" "$gen" entries >/dev/null || { echo "FAIL: a syntax line is not taken as an entry"; failed=1; }
# A lower-case example line is no entry.
printf '# Extra\n\n## Frobbing\n\n    frobnicate x\n' >"$work/tree/docs/reference/extra.md"
expect "example taken as entry" "FROBNICATE" entries

# A page that loses its entries leaves its keywords without one.
fresh_copy
printf '# Menus\n\nNothing yet.\n' >"$work/tree/docs/reference/gui-menus.md"
expect "page without its keyword" "keyword without a reference entry: SUBMENU" entries

# A link to a page or anchor that does not exist.
fresh_copy
printf '\nSee [nowhere](nowhere.md) and [here](language.md#no-such-anchor).\n' >>"$work/tree/docs/reference/files.md"
expect "broken link" "broken link nowhere.html" links
expect "missing anchor" "no anchor language.html#no-such-anchor" links

# An example that prints something else than its page says.
fresh_copy
printf '\n```jov\nprint 1 + 1\n```\n\n```output\n3\n```\n' >>"$work/tree/docs/reference/expressions.md"
expect "wrong example output" "expressions.md" examples "$jov"

exit $failed
