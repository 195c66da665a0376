#!/usr/bin/env bash
# The Linux clipboard writer: UTF-8 text on the CLIPBOARD selection (not PRIMARY), each 8-bit
# target in Latin-1 where the text has it, the password-manager hint among the targets, and a
# later copy replacing another owner's.
source "$(dirname "$0")/lib.sh"
start_display

# copy NAME TEXT: runs the writer in a probe that keeps serving it; sets NAME_PID. Each probe
# has output files of its own, so that a wait never sees an earlier probe's "copied".
copy() {
  local name=$1
  start_app "$name" "$BIN_DIR/clipboard-probe" "$2"
  wait_for 20 grep -q '^copied$' "$SCRATCH/$name.out" ||
    fail "copy failed: $(cat "$SCRATCH/$name.out" "$SCRATCH/$name.err")"
}

# Every text of the clipboard tests' table, read back as both UTF-8 targets; each copy takes the
# clipboard from the probe before it.
texts=0
while IFS= read -r line; do
  [[ $line == '#'* ]] && continue
  name=${line%%$'\t'*}
  text=${line#*$'\t'}
  text=${text%%$'\t'*}
  copy "text$texts" "$text"
  texts=$((texts + 1))
  [ "$(clipboard)" = "$text" ] || fail "$name: read back $(clipboard | od -c | head -3)"
  [ "$(xclip -o -selection clipboard -t text/plain\;charset=utf-8)" = "$text" ] ||
    fail "$name: text/plain;charset=utf-8 differs"
  # The 8-bit targets carry Latin-1 and are offered only for a text that has it; TEXT is then
  # Latin-1 too, else UTF-8; text/plain (US-ASCII) only for ASCII.
  targets=$(xclip -o -selection clipboard -t TARGETS)
  utf8=$(printf '%s' "$text" | od -An -tx1)
  if latin1=$(printf '%s' "$text" | iconv -f UTF-8 -t ISO-8859-1 2>/dev/null | od -An -tx1); then
    for target in STRING COMPOUND_TEXT TEXT; do
      grep -qx "$target" <<<"$targets" || fail "$name: no $target target"
      [ "$(xclip -o -selection clipboard -t "$target" | od -An -tx1)" = "$latin1" ] ||
        fail "$name: $target is not the Latin-1 text"
    done
  else
    ! grep -qxE 'STRING|COMPOUND_TEXT' <<<"$targets" || fail "$name: an 8-bit target for a text it cannot carry"
    [ "$(xclip -o -selection clipboard -t TEXT | od -An -tx1)" = "$utf8" ] || fail "$name: TEXT is not the UTF-8 text"
  fi
  if [ -z "$(printf '%s' "$text" | LC_ALL=C tr -d '\000-\177')" ]; then
    [ "$(xclip -o -selection clipboard -t text/plain)" = "$text" ] || fail "$name: text/plain differs"
  else
    ! grep -qx text/plain <<<"$targets" || fail "$name: text/plain offered for a text beyond ASCII"
  fi
done <"$(dirname "$0")/../clipboard_texts.txt"
[ "$texts" -gt 0 ] || fail "no texts in the table"

# The targets and the hint beside a text, on the CLIPBOARD selection alone.
copy first Tr0ub4dor\&3
targets=$(xclip -o -selection clipboard -t TARGETS)
for target in UTF8_STRING text/plain\;charset=utf-8 x-kde-passwordManagerHint; do
  grep -qx "$target" <<<"$targets" || fail "target $target missing from: $targets"
done
[ "$(xclip -o -selection clipboard -t x-kde-passwordManagerHint)" = secret ] ||
  fail "the hint is not 'secret'"
[ -z "$(xclip -o -selection primary 2>/dev/null || true)" ] || fail "the primary selection was set"

# A later copy takes the clipboard from another program's ownership.
copy second second
[ "$(clipboard)" = second ] || fail "a second copy is not served"
# shellcheck disable=SC2154  # NAME_PID is set by start_app
kill -0 "$first_PID" || fail "the first writer ended"
echo "clipboard: ok ($texts texts of the table)"
