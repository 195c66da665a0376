#!/usr/bin/env bash
# Velmora from the keyboard: Generate & Copy puts a password on the clipboard with the
# password-manager hint; a typed length takes effect; F5 and Ctrl+R do not reload; editing keys
# work in the fields; a right-click opens no menu; zoom keys and Ctrl + wheel change nothing;
# GTK's inspector keys open nothing where the user's GTK settings turn them on.
# The pointer goes where the accessibility tree places the element it means.
source "$(dirname "$0")/lib.sh"
# GTK's inspector key binding on, as a developer's GTK settings may have it.
mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings" "$XDG_CONFIG_HOME/gtk-3.0"
printf '[org/gtk/settings/debug]\nenable-inspector-keybinding=true\n' \
  >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
export GSETTINGS_BACKEND=keyfile
# And a key of the user's own style sheet bound to it, which no key filter knows.
cat >"$XDG_CONFIG_HOME/gtk-3.0/gtk.css" <<'CSS'
@binding-set inspector { bind "F8" { "enable-debugging" (0) }; }
window { -gtk-key-bindings: inspector; }
CSS
start_display
start_accessibility_bus
start_app velmora "$APP"
# shellcheck disable=SC2154  # NAME_PID is set by start_app
window=$(wait_window "$velmora_PID")

keys "$window" "${TABS_TO_GENERATE[@]}" Return
wait_for 10 clipboard_has_text || fail "nothing was copied"
first=$(clipboard)
check_password "$first" 16
grep -qx x-kde-passwordManagerHint <<<"$(xclip -o -selection clipboard -t TARGETS)" ||
  fail "no password-manager hint among the targets"
[ "$(xclip -o -selection clipboard -t x-kde-passwordManagerHint)" = secret ] || fail "hint is not 'secret'"

# Back to the length field, type 24, and generate again.
tab_keys generate length
keys "$window" "${TAB_KEYS[@]}" ctrl+a
xdotool type --delay 50 24
tab_keys length generate
keys "$window" "${TAB_KEYS[@]}" Return
wait_for 10 clipboard_bytes_are 24 ||
  fail "the typed length did not take: $(clipboard | wc -c) characters"
second=$(clipboard)
check_password "$second" 24
[ "$second" != "$first" ] || fail "the same password twice"

# Reload keys do nothing: after them the focus is still on Generate, so the next Tab and Return
# press Copy, which copies the password shown before; a reloaded page would have its focus at
# the top.
replace_clipboard other
tab_keys generate copy
keys "$window" F5 ctrl+r ctrl+shift+r "${TAB_KEYS[@]}" Return
wait_for 10 bash -c "[ \"\$(xclip -o -selection clipboard)\" = '$second' ]" ||
  fail "the focus or the password was lost after F5 / Ctrl+R (clipboard: $(clipboard))"

# Editing keys in the custom field: type, select all, copy. Found by focus order, not by where
# the layout happens to put it.
tab_keys copy custom
keys "$window" "${TAB_KEYS[@]}"
xdotool type --delay 50 'xyz'
keys "$window" Home ctrl+a ctrl+c
wait_for 10 clipboard_is xyz ||
  fail "Ctrl+A, Ctrl+C in a field did not copy (clipboard: $(clipboard))"

# Ctrl+Shift+D and Ctrl+Shift+I, GTK's inspector keys (its binding is on), and F8, bound to it by
# the style sheet, open no window: once the marker has come through after each, the program has
# one window still.
for combo in ctrl+shift+d ctrl+shift+i F8; do
  keys "$window" "$combo"
  handled_marker "$window" xyz
  [ "$(xdotool search --onlyvisible --pid "$velmora_PID" | wc -l)" -eq 1 ] ||
    fail "$combo opened a window of the program's: GTK's inspector"
done

# The negative checks below compare the window from before a key or click with the window once
# the marker (Ctrl+C in the custom field, "xyz" still selected) has come through after it. Two
# glitches of WebKitGTK 2.54's software drawing (Debian 13) are allowed: the selected text drawn
# again after the menu key with its anti-aliasing a little off (at most 13 of 255 seen), and on
# a loaded machine a stale line of an earlier frame (the 16-pixel edge of a focus ring the Tab
# keys had shown on a checkbox). A menu, a zoom, a lost selection or a moved focus differ in
# hundreds of pixels.
unchanged_after() {
  settled_screenshot "$window" "$SCRATCH/before.png"
  "$@"
  handled_marker "$window" xyz
  settled_screenshot "$window" "$SCRATCH/after.png"
  [ "$(xdotool search --onlyvisible --pid "$velmora_PID" | wc -l)" -eq 1 ] || fail "a menu window opened"
  local difference
  difference=$(pixel_difference "$SCRATCH/before.png" "$SCRATCH/after.png" 10)
  [ "$difference" -le 32 ] || fail "the window changed after $* ($difference pixels)"
}

# The menu key in the focused field and a right-click on its text open nothing over the window
# (a right-click elsewhere would move the focus the marker needs; the page refuses every menu
# alike).
unchanged_after keys "$window" Menu
unchanged_after keys "$window" shift+F10
control_point "$window" "$velmora_PID" custom/text
# shellcheck disable=SC2086  # POINT is "X Y"
xdotool mousemove --window "$window" $POINT
unchanged_after xdotool click 3

# Zoom by keys or Ctrl + wheel over the page leaves the page at its size.
unchanged_after keys "$window" ctrl+plus ctrl+plus
unchanged_after keys "$window" ctrl+minus
unchanged_after keys "$window" ctrl+KP_Add
control_point "$window" "$velmora_PID" page
# shellcheck disable=SC2086
unchanged_after xdotool mousemove --window "$window" $POINT keydown ctrl click 4 click 4 keyup ctrl
# shellcheck disable=SC2086
unchanged_after xdotool mousemove --window "$window" $POINT keydown ctrl click 5 click 5 keyup ctrl

close_window "$window" "$velmora_PID"
echo "keyboard: ok"
