#!/usr/bin/env bash
# Velmora on Wayland from the keyboard: Generate & Copy puts a password on the Wayland clipboard
# with the password-manager hint; F5, Ctrl+R, Ctrl+F, Ctrl+P, F12 and Ctrl+Shift+I do nothing;
# Ctrl+A, Ctrl+C and Ctrl+V work in a field; the compositor knows the window by the application
# id; its close button ends the program with status 0.
source "$(dirname "$0")/wayland_lib.sh"
WESTON_PROTOCOL_LOG=1 start_wayland
output_frames "$SCRATCH/first" 0 "$APP" || fail "no window: $FRAMES_RESULT ($(cat "$SCRATCH/velmora.err"))"
box=$(window_box "$SCRATCH/first.ppm")
# Weston passes the keys on to the window it has focused. Whether it focuses a new window by
# itself depends on whether its own X window had the focus when Velmora's mapped, which a loaded
# machine decides; a click on the title bar focuses it either way.
activate "$box"

# type_keys KEY...: key presses into the compositor, one at a time.
type_keys() { xdotool key --clearmodifiers --delay 30 "$@"; }

# velmora_client: the compositor's name for Velmora's client, once it has set its application id.
# Weston 14 writes the client's PID after its name ("client 0x… (PID 79) rq …"), Weston 10 not.
velmora_client() {
  weston_protocol_log |
    sed -nE 's/.*client (0x[0-9a-f]+)( \(PID [0-9]+\))? rq xdg_toplevel@[0-9]+\.set_app_id\("org\.velmora\.Velmora"\).*/\1/p' |
    head -n1
}
# client_message CLIENT: the pattern of a protocol message's start for that client.
client_message() { echo "client $1( \(PID [0-9]+\))?"; }
# True once the compositor's last keyboard event to Velmora gave it the keyboard: keys typed
# before that go nowhere.
velmora_has_keyboard() {
  local client
  client=$(velmora_client)
  [ -n "$client" ] || return 1
  weston_protocol_log | grep -E "$(client_message "$client") ev wl_keyboard@[0-9]+\.(enter|leave)\(" | tail -n1 |
    grep -q '\.enter('
}
wait_for 10 velmora_has_keyboard || fail "Velmora's window never got the keyboard"

type_keys "${TABS_TO_GENERATE[@]}" Return
wait_for 10 wl_clipboard_has_text || fail "nothing was copied"
password=$(wl_clipboard)
check_password "$password" 16
types=$(wl-paste --list-types)
grep -qx x-kde-passwordManagerHint <<<"$types" || fail "no password-manager hint among: $types"
[ "$(wl-paste --no-newline --type x-kde-passwordManagerHint)" = secret ] || fail "the hint is not 'secret'"

# velmora_requests PATTERN: how many requests matching PATTERN Velmora's client made so far.
velmora_requests() {
  local client
  client=$(velmora_client)
  [ -n "$client" ] || { echo 0; return; }
  weston_protocol_log | grep -cE "$(client_message "$client") rq .*$1" || true
}
[ "$(velmora_requests 'set_app_id\("org\.velmora\.Velmora"\)')" = 1 ] ||
  fail "the compositor never saw the application id org.velmora.Velmora: $(weston_protocol_log | grep set_app_id)"

# Browser keys do nothing: no reload (the password stays), no find bar, print dialog or
# inspector: after them, with the clipboard replaced, Copy copies the password shown before,
# the output is as it was, and Velmora has made no other window.
activate "$box"
settled_shot "$SCRATCH/before-keys.png"
type_keys F5 ctrl+r ctrl+shift+r ctrl+f ctrl+p F12 ctrl+shift+i
start_app wl_copy wl-copy --foreground other
wait_for 10 wl_clipboard_is other || fail "could not replace the clipboard"
activate "$box"
tab_keys generate copy
type_keys "${TAB_KEYS[@]}" Return
wait_for 10 bash -c "[ \"\$(wl-paste --no-newline 2>/dev/null)\" = '$password' ]" ||
  fail "the password was lost after the browser keys (clipboard: $(wl_clipboard))"
activate "$box"
tab_keys copy generate
type_keys "${TAB_KEYS[@]}"  # the focus back on Generate & Copy, as before the keys
# The page as it was: the title bar and the shadow follow the compositor's activation, which
# does not always come with the keyboard (Weston 14 gives the keyboard back by itself after a
# clipboard tool's surface).
output_is_before_keys() {
  output_shot "$SCRATCH/after-keys.png"
  [ "$(page_difference "$SCRATCH/before-keys.png" "$SCRATCH/after-keys.png" "$box")" = 0 ]
}
wait_for 10 output_is_before_keys || fail "the page changed after the browser keys" \
  "($(page_difference "$SCRATCH/before-keys.png" "$SCRATCH/after-keys.png" "$box") pixels)"

# Editing keys in the custom field: a pasted text, one more typed letter, all of it selected
# and copied.
start_app wl_copy wl-copy --foreground abc
wait_for 10 wl_clipboard_is abc || fail "could not set the clipboard"
activate "$box"
tab_keys generate custom
type_keys "${TAB_KEYS[@]}" ctrl+a ctrl+v d ctrl+a ctrl+c
wait_for 10 wl_clipboard_is abcd ||
  fail "Ctrl+V, Ctrl+A, Ctrl+C in a field did not give abcd (clipboard: $(wl_clipboard))"

for request in get_toplevel get_popup; do
  [ "$(velmora_requests "\\.$request\\(")" = "$([ $request = get_toplevel ] && echo 1 || echo 0)" ] ||
    fail "Velmora made more than its window: $(velmora_requests "\\.$request\\(") x $request"
done
# shellcheck disable=SC2154  # NAME_PID is set by start_app
wayland_close "$velmora_PID" "$box"
echo "keyboard on Wayland: ok"
