#!/usr/bin/env bash
# The host's defaults that the real program replaces: the standard menu bar takes room above
# the view, and http(s) addresses go to the desktop's default browser (a fake one here).
source "$(dirname "$0")/lib.sh"
start_display

mkdir -p "$XDG_DATA_HOME/applications"
cat >"$XDG_DATA_HOME/applications/fake-browser.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Fake browser
Exec=sh -c 'echo "\$1" > "$SCRATCH/browser-opened"' fake-browser %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
DESKTOP
printf '[Default Applications]\nx-scheme-handler/https=fake-browser.desktop\nx-scheme-handler/http=fake-browser.desktop\n' \
  >"$XDG_CONFIG_HOME/mimeapps.list"

start_app harness "$BIN_DIR/host-harness" --menu --system-browser
# shellcheck disable=SC2154  # NAME_PID is set by start_app
window=$(wait_window "$harness_PID")
out="$SCRATCH/harness.out"
wait_for 20 grep -q '"kind":"size"' "$out" || fail "no size from the page: $(cat "$out")"
size=$(grep -o '"width":[0-9]*,"height":[0-9]*' "$out" | tail -n1)
[ "$(window_size "$window")" = 800x600 ] || fail "window is $(window_size "$window")"
[[ $size == '"width":800,"height":'* ]] || fail "view size $size"
height=${size##*:}
{ [ "$height" -lt 600 ] && [ "$height" -gt 500 ]; } || fail "no menu bar above the view: $size"

wait_for 20 grep -q '"kind":"painted"' "$out" || fail "the view drew no frame: $(cat "$out")"
xdotool mousemove --window "$window" 20 40 click 1  # the https link, now below the menu bar
wait_for 20 test -s "$SCRATCH/browser-opened" || fail "the default browser was not started"
[ "$(cat "$SCRATCH/browser-opened")" = https://example.org/from-page ] ||
  fail "the browser got $(cat "$SCRATCH/browser-opened")"

close_window "$window" "$harness_PID"
echo "harness menu and browser: ok"
