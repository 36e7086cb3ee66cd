#!/usr/bin/env bash
# The man page made at build time: roff without a warning, the program's
# version in its title line, and every line of `veltrane --help` and
# `veltrane --batch --help` in the page as it reads (lines filled and
# re-broken, so compared with blanks run together).
# Usage: man_page_test.sh MAN_PAGE VELTRANE
set -uo pipefail
PAGE="$1"
VELTRANE="$2"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
squeeze() { tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }

[ -s "$PAGE" ] || { echo "FAIL: no man page at $PAGE" >&2; exit 1; }
warnings="$(groff -man -Tascii -ww -z "$PAGE" 2>&1)"
[ -z "$warnings" ] || fail "groff: $warnings"

version="$("$VELTRANE" --version)"
version="${version##* }"
grep -q "^\.TH VELTRANE 1 \"[0-9-]*\" \"Veltrane $version\" " "$PAGE" ||
  fail "the title line does not carry version $version: $(head -1 "$PAGE")"

# One long line a paragraph, no hyphenation, no bold or underline.
read_page="$(groff -man -Tascii -P-cbou -rLL=4000n "$PAGE" 2>/dev/null | squeeze)"
for args in --help "--batch --help"; do
  # shellcheck disable=SC2086
  usage="$(QT_QPA_PLATFORM=offscreen "$VELTRANE" $args)" || fail "veltrane $args: exit $?"
  [ -n "$usage" ] || fail "veltrane $args printed nothing"
  while IFS= read -r line; do
    line="$(printf '%s' "${line#usage: }" | squeeze)"
    [ -z "$line" ] && continue
    [[ "$read_page" == *"$line"* ]] || fail "veltrane $args: not in the man page: $line"
  done <<<"$usage"
done

[ "$failures" = 0 ] && echo "man page: as the usage texts read"
exit $((failures > 0))
