#!/usr/bin/env bash
# No password outlives its moment in Velmora's own process: after five Generate & Copy presses
# only the last password is in its private memory, and in no more copies than the shown field
# and the clipboard need; after Clear and another program taking the clipboard, none is. A copy
# is the password in any form that decodes to it: its UTF-8 or UTF-16 bytes, or every character
# as a \u escape or an HTML character reference (secret-scan's forms).
# The same for passwords of 16, 40 and 512 characters, after reading the clipboard as every
# target it offers, counting parts of a password (12 bytes or more) as copies too. The web
# process's copies are WebKit's and only reported.
source "$(dirname "$0")/lib.sh"
# Reading a non-dumpable process's memory takes CAP_SYS_PTRACE.
[ "$(id -u)" -eq 0 ] || { echo "needs root to read a non-dumpable process's memory"; exit 77; }
start_display
start_app velmora "$APP"
# shellcheck disable=SC2154  # NAME_PID is set by start_app
window=$(wait_window "$velmora_PID")
# Its secrets live in locked pages.
locked=$(awk '/^VmLck:/ { print $2 }' "/proc/$velmora_PID/status")
[ "${locked:-0}" -gt 0 ] || fail "no locked memory (VmLck: ${locked:-none})"

PRESSES=5
# While shown and on the clipboard: the password cell, the frame that shows it and the
# clipboard's one buffer; every read of the clipboard is answered from that buffer, and the X
# connection's output buffer is wiped once the answer has been sent.
MAX_LIVE_COPIES=3

# copies PID TEXT...: how many copies of the texts the process holds, whole or in parts of at
# least 12 bytes, in every form; where PID TEXT...: the address and mapping of each. The texts go
# on stdin, never in argv.
copies() {
  local pid=$1
  shift
  printf '%s\n' "$@" | "$BIN_DIR/secret-scan" "$pid" |
    awk 'NR == 1 { for (i = 3; i <= NF; i += 2) n += $i; print n + 0 }'
}
where() {
  local pid=$1
  shift
  printf '%s\n' "$@" | "$BIN_DIR/secret-scan" --where "$pid" | awk 'NR > 1 { print $3, $4, $5, $6, $7 }'
}
web_copies() {
  local pid n=0
  for pid in $(pgrep -P "$velmora_PID" -f WebKitWebProcess); do
    n=$((n + $(copies "$pid" "$@")))
  done
  echo "$n"
}
primary() { xclip -o -selection primary 2>/dev/null || true; }
primary_is_not() { [ "$(primary)" != "$1" ]; }
# take_selections: other clients take the clipboard and the primary selection.
take_selections() {
  replace_clipboard "other $1"
  printf 'other %s' "$1" >"$SCRATCH/primary"
  start_app primary_owner xclip -quiet -i -selection primary "$SCRATCH/primary"
  wait_for 5 bash -c "[ \"\$(xclip -o -selection primary 2>/dev/null)\" = 'other $1' ]" ||
    fail "could not take the primary selection"
}

# Each length from the Clear button of the round before (the page's start for the first).
at=start
for length in 16 40 512; do
  tab_keys "$at" length
  keys "$window" "${TAB_KEYS[@]}" ctrl+a
  xdotool type --delay 30 "$length"
  tab_keys length generate
  keys "$window" "${TAB_KEYS[@]}"
  passwords=()
  for i in $(seq "$PRESSES"); do
    before=$(clipboard || true)
    keys "$window" Return  # focus stays on Generate & Copy
    wait_for 10 bash -c "p=\$(xclip -o -selection clipboard 2>/dev/null); [ -n \"\$p\" ] && [ \"\$p\" != '$before' ]" ||
      fail "$length: press $i copied nothing new"
    passwords+=("$(clipboard)")
    check_password "${passwords[-1]}" "$length"
  done

  # Only the last password, in at most the named copies; the earlier ones are gone (polled: the
  # frame that showed one goes once the next patch has run).
  last=${passwords[-1]}
  earlier=("${passwords[@]:0:PRESSES-1}")
  earlier_gone() { [ "$(copies "$velmora_PID" "${earlier[@]}")" -eq 0 ]; }
  wait_for 10 earlier_gone ||
    fail "$length: earlier passwords still in memory: $(where "$velmora_PID" "${earlier[@]}" | head -20)"
  live=$(copies "$velmora_PID" "$last")
  [ "$live" -ge 1 ] || fail "$length: the scan found no copy of the shown password at all"
  [ "$live" -le "$MAX_LIVE_COPIES" ] ||
    fail "$length: $live copies of the shown password, at most $MAX_LIVE_COPIES: $(where "$velmora_PID" "$last")"

  # Every target the window offers gives the password (or the hint its value), and leaves no
  # copy behind.
  mapfile -t targets < <(xclip -o -selection clipboard -t TARGETS)
  read_targets=0
  for target in "${targets[@]}"; do
    case $target in TARGETS | MULTIPLE | TIMESTAMP | SAVE_TARGETS) continue ;; esac
    expected=$last
    [ "$target" != x-kde-passwordManagerHint ] || expected=secret
    [ "$(xclip -o -selection clipboard -t "$target")" = "$expected" ] ||
      fail "$length: target $target does not give the password"
    read_targets=$((read_targets + 1))
  done
  [ "$read_targets" -ge 5 ] || fail "$length: only $read_targets targets offered: ${targets[*]}"
  live=$(copies "$velmora_PID" "$last")
  [ "$live" -le "$MAX_LIVE_COPIES" ] ||
    fail "$length: $live copies after reading every target: $(where "$velmora_PID" "$last")"
  echo "$length characters, while shown: $live copies in the UI process after reading ${read_targets} targets; web process: $(web_copies "$last") of the shown, $(web_copies "${earlier[@]}") of the earlier"

  # Clear, then other clients take the clipboard and the primary selection.
  tab_keys generate clear
  keys "$window" "${TAB_KEYS[@]}" Return
  at=clear
  take_selections "$length"
  none_left() { [ "$(copies "$velmora_PID" "${passwords[@]}")" -eq 0 ]; }
  wait_for 10 none_left ||
    fail "$length: passwords left after Clear: $(where "$velmora_PID" "${passwords[@]}" | head -20)"
  echo "$length characters, after Clear: 0 copies in the UI process, $(web_copies "${passwords[@]}") in the web process"
done

# Ctrl+C in the password field copies through the program's writer (the hint is its mark), and
# after Clear the primary selection no longer holds the selected password.
tab_keys clear generate
keys "$window" "${TAB_KEYS[@]}" Return
wait_for 10 bash -c "[ \"\$(xclip -o -selection clipboard 2>/dev/null | wc -c)\" -eq 512 ]" ||
  fail "Generate & Copy copied nothing"
shown=$(clipboard)
replace_clipboard "before ctrl+c"
tab_keys generate password
keys "$window" "${TAB_KEYS[@]}" ctrl+a ctrl+c
wait_for 10 clipboard_is "$shown" || fail "Ctrl+C in the password field copied nothing"
grep -qx x-kde-passwordManagerHint <<<"$(xclip -o -selection clipboard -t TARGETS)" ||
  fail "Ctrl+C copied past the writer: no password-manager hint"
[ "$(primary)" = "$shown" ] || echo "(the selection did not reach the primary selection)"
tab_keys password clear
keys "$window" "${TAB_KEYS[@]}" Return
wait_for 10 primary_is_not "$shown" || fail "the primary selection holds the password after Clear"
take_selections ctrl+c
echo "Ctrl+C, Clear, both selections taken: $(copies "$velmora_PID" "$shown") copies in the UI process (WebKit's selection), $(web_copies "$shown") in the web process"

close_window "$window" "$velmora_PID"
echo "secrets: ok"
