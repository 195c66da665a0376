#!/usr/bin/env bash
# The web view's process dies or hangs once the window is shown: the window stays and the page
# comes back showing what it showed (length, switches, custom characters, the password and the
# status line), and Generate & Copy still works. A second death within a minute ends the
# program with status 1 and a message.
source "$(dirname "$0")/lib.sh"
start_display

web_process() { pgrep -P "$1" -f WebKitWebProcess | head -n1; }

# The page as the user left it: length 24, digits off, the Latin-1 supplement on, custom
# characters, a password generated and copied; the focus then taken off the controls with a
# click on empty page, as a reloaded page has none either.
set_up() {
  local window=$1
  tab_keys start length
  keys "$window" "${TAB_KEYS[@]}" ctrl+a
  xdotool type --delay 50 24
  tab_keys length digits
  keys "$window" "${TAB_KEYS[@]}" space
  tab_keys digits latin1
  keys "$window" "${TAB_KEYS[@]}" space
  tab_keys latin1 custom
  keys "$window" "${TAB_KEYS[@]}"
  xdotool type --delay 50 xyz
  tab_keys custom generate
  keys "$window" "${TAB_KEYS[@]}" Return
  wait_for 10 clipboard_has_text ||
    fail "nothing was copied"
  xdotool mousemove --window "$window" 790 590 click 1
}

# restored WINDOW LOG TIMES PICTURE: the page has been mounted again TIMES times (as LOG says)
# and looks exactly like PICTURE. A view can go on showing its dead process's last frame: the
# picture counts only after the mount.
restored() {
  [ "$(grep -c 'INFO host: the page is back, ' "$2")" -ge "$3" ] || return 1
  screenshot "$1" "$SCRATCH/now.png"
  [ "$(pixel_difference "$4" "$SCRATCH/now.png")" = 0 ]
}

milliseconds() { date +%s%3N; }

# Killed.
start_app velmora "$APP"
# shellcheck disable=SC2154  # NAME_PID is set by start_app
window=$(wait_window "$velmora_PID")
set_up "$window"
settled_screenshot "$window" "$SCRATCH/before.png"
copied=$(clipboard)
web=$(web_process "$velmora_PID")
[ -n "$web" ] || fail "no web process under Velmora"
started=$(milliseconds)
kill -KILL "$web"
wait_for 30 restored "$window" "$SCRATCH/velmora.out" 1 "$SCRATCH/before.png" ||
  fail "the page did not come back as it was ($(pixel_difference "$SCRATCH/before.png" "$SCRATCH/now.png") pixels differ)"
echo "killed web process: the view restored in $(($(milliseconds) - started)) ms;" \
  "$(grep -o 'the page is back, [0-9]* ms' "$SCRATCH/velmora.out")"
kill -0 "$velmora_PID" || fail "Velmora ended"
grep -q "WARNING host: the web view's process stopped; the page is loaded again with the current state" \
  "$SCRATCH/velmora.out" || fail "no log line: $(cat "$SCRATCH/velmora.out")"

# The restored page works: Generate & Copy with the settings from before the crash.
keys "$window" "${TABS_TO_GENERATE[@]}" Return
wait_for 10 bash -c "[ \"\$(xclip -o -selection clipboard)\" != '$copied' ]" ||
  fail "Generate & Copy did nothing after the restore"
length=$(clipboard | python3 -c 'import sys; print(len(sys.stdin.read()))')
[ "$length" -eq 24 ] || fail "a password of $length characters after the restore"

# Killed again within the minute: told, status 1.
kill -KILL "$(web_process "$velmora_PID")"
wait_for 30 bash -c "! kill -0 $velmora_PID 2>/dev/null" || fail "Velmora outlived a second crash"
status=0
wait "$velmora_PID" || status=$?
[ "$status" -eq 1 ] || fail "after a second crash the status is $status"
grep -q "velmora: the web view's process stopped" "$SCRATCH/velmora.err" ||
  fail "stderr is: $(cat "$SCRATCH/velmora.err")"

# Stopped: once WebKit finds it unresponsive and the bound has passed, it is ended and the page
# loaded again. WebKit notices only when it waits for an answer, as for a key press.
start_app hung "$APP"
# shellcheck disable=SC2154  # NAME_PID is set by start_app
window=$(wait_window "$hung_PID")
set_up "$window"
settled_screenshot "$window" "$SCRATCH/before-hung.png"
web=$(web_process "$hung_PID")
started=$(milliseconds)
kill -STOP "$web"
keys "$window" shift
wait_for 60 restored "$window" "$SCRATCH/hung.out" 1 "$SCRATCH/before-hung.png" ||
  fail "the page did not come back after its web process stopped"
echo "stopped web process: the view restored in $(($(milliseconds) - started)) ms;" \
  "$(grep -o 'the page is back, [0-9]* ms' "$SCRATCH/hung.out")"
wait_for 10 bash -c "! kill -0 $web 2>/dev/null" || fail "the stopped web process is still there"
grep -q "WARNING host: the web view's process has not answered for 10 s; it is ended" \
  "$SCRATCH/hung.out" || fail "no log line: $(cat "$SCRATCH/hung.out")"
close_window "$window" "$hung_PID"
echo "web process: ok"
