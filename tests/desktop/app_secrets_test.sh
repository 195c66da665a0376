#!/usr/bin/env bash
# No password outlives its moment in Velmora's own process: after five Generate & Copy presses
# only the last password is in its private memory, and in no more copies than the shown field
# and the clipboard need; after Clear and another program taking the clipboard, none is. A copy
# is the password in any form that decodes to it: its UTF-8 or UTF-16 bytes, or every character
# as a \u escape or an HTML character reference (secret-scan's forms).
# The web process's copies are WebKit's and only reported.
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
# While shown and on the clipboard: the password cell, the frame that shows it, the clipboard's
# one buffer, and the X connection's output buffer once a client has read the clipboard (until
# later requests overwrite it).
MAX_LIVE_COPIES=4
passwords=()

# copies PID TEXT...: how many copies of the texts (in every form) the process holds;
# where PID TEXT...: the address and mapping of each. The texts go on stdin, never in argv.
copies() {
  local pid=$1
  shift
  printf '%s\n' "$@" | "$BIN_DIR/secret-scan" "$pid" |
    awk 'NR == 1 { for (i = 3; i <= NF; i += 2) n += $i; print n + 0 }'
}
where() {
  local pid=$1
  shift
  printf '%s\n' "$@" | "$BIN_DIR/secret-scan" --where "$pid" | awk 'NR > 1 { print $3, $4, $5 }'
}
web_copies() {
  local pid n=0
  for pid in $(pgrep -P "$velmora_PID" -f WebKitWebProcess); do
    n=$((n + $(copies "$pid" "$@")))
  done
  echo "$n"
}

keys "$window" "${TABS_TO_GENERATE[@]}"
for i in $(seq "$PRESSES"); do
  before=$(clipboard || true)
  keys "$window" Return  # focus stays on Generate & Copy
  wait_for 10 bash -c "p=\$(xclip -o -selection clipboard 2>/dev/null); [ -n \"\$p\" ] && [ \"\$p\" != '$before' ]" ||
    fail "press $i copied nothing new"
  passwords+=("$(clipboard)")
  check_password "${passwords[-1]}" 16
done

# Only the last password, in at most the named copies; the earlier ones are gone (polled: the
# frame that showed one goes once the next patch has run).
last=${passwords[-1]}
earlier=("${passwords[@]:0:PRESSES-1}")
earlier_gone() { [ "$(copies "$velmora_PID" "${earlier[@]}")" -eq 0 ]; }
wait_for 10 earlier_gone ||
  fail "earlier passwords still in memory: $(where "$velmora_PID" "${earlier[@]}" | head -20)"
live=$(copies "$velmora_PID" "$last")
[ "$live" -ge 1 ] || fail "the scan found no copy of the shown password at all"
[ "$live" -le "$MAX_LIVE_COPIES" ] ||
  fail "$live copies of the shown password, at most $MAX_LIVE_COPIES: $(where "$velmora_PID" "$last")"
echo "while shown: $live copies in the UI process; web process: $(web_copies "$last") of the shown, $(web_copies "${earlier[@]}") of the earlier"

# Clear, then another client takes the clipboard.
tab_keys generate clear
keys "$window" "${TAB_KEYS[@]}" Return
replace_clipboard other
none_left() { [ "$(copies "$velmora_PID" "${passwords[@]}")" -eq 0 ]; }
wait_for 10 none_left ||
  fail "passwords left after Clear: $(where "$velmora_PID" "${passwords[@]}" | head -20)"
echo "after Clear: 0 copies in the UI process, $(web_copies "${passwords[@]}") in the web process"

close_window "$window" "$velmora_PID"
echo "secrets: ok"
