#!/usr/bin/env bash
# Velmora's window: titled "Velmora", an 800 x 600 client area (1600 x 1200 with GDK_SCALE=2),
# resizable, the 460 x 460 icon, the main view rendered when it appears, dropped files change
# nothing, and a close request ends the process with status 0. The program's own code prints
# nothing. The process goes by the program's name (pgrep, top), its workers by theirs. The fields
# and the page are found where the accessibility tree places them.
source "$(dirname "$0")/lib.sh"
start_display
start_accessibility_bus

start_app velmora "$APP"
# shellcheck disable=SC2154  # NAME_PID is set by start_app
window=$(wait_window "$velmora_PID")
pgrep -x velmora | grep -qx "$velmora_PID" || fail "pgrep velmora does not find it: $(cat /proc/"$velmora_PID"/comm)"
grep -qx velmora-worker /proc/"$velmora_PID"/task/*/comm ||
  fail "no thread named velmora-worker: $(sort -u /proc/"$velmora_PID"/task/*/comm | tr '\n' ' ')"
[ "$(xdotool getwindowname "$window")" = Velmora ] || fail "title is $(xdotool getwindowname "$window")"
xprop -id "$window" _NET_WM_NAME | grep -q '= "Velmora"$' || fail "_NET_WM_NAME is not Velmora"
[ "$(window_size "$window")" = 800x600 ] || fail "client area is $(window_size "$window")"
icon=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c '=$0,$1\n' _NET_WM_ICON)
[ "$icon" = "_NET_WM_ICON=460,460" ] || fail "icon is $icon"
# The application id, which desktops match with the desktop entry and its icon.
wm_class=$(xprop -id "$window" WM_CLASS)
[ "$wm_class" = 'WM_CLASS(STRING) = "org.velmora.Velmora", "org.velmora.Velmora"' ] ||
  fail "$wm_class"
! xprop -id "$window" WM_NORMAL_HINTS | grep -q 'maximum size' || fail "the window has a maximum size"

# Shown only with the main view in it: the first screenshot already holds the rendered page.
screenshot "$window" "$SCRATCH/first.png"
colours=$(colour_count "$SCRATCH/first.png")
[ "$colours" -ge 16 ] || fail "the window was shown empty ($colours colours)"

# A file dropped on the fields or the page changes nothing, seen once a marker has come through
# after the drops: Ctrl+C in the custom field, its text selected, onto a replaced clipboard.
echo secret-notes >"$SCRATCH/notes.txt"
drop_points=()
for target in custom length password page; do
  control_point "$window" "$velmora_PID" "$target"
  drop_points+=("$POINT")
done
# shellcheck disable=SC2086  # POINT is "X Y"
xdotool mousemove --window "$window" ${drop_points[0]} click 1
keys "$window" x y z ctrl+a
handled_marker "$window" xyz
settled_screenshot "$window" "$SCRATCH/before-drop.png"
for point in "${drop_points[@]}"; do
  # shellcheck disable=SC2086
  "$BIN_DIR/drop-file" "$window" $point "file://$SCRATCH/notes.txt" || fail "the drop at $point did not finish"
done
handled_marker "$window" xyz
settled_screenshot "$window" "$SCRATCH/after-drop.png"
difference=$(pixel_difference "$SCRATCH/before-drop.png" "$SCRATCH/after-drop.png")
[ "$difference" = 0 ] || fail "a dropped file changed the window ($difference pixels)"

close_window "$window" "$velmora_PID"
[ ! -s "$SCRATCH/velmora.err" ] || fail "stderr: $(cat "$SCRATCH/velmora.err")"
# Only the libraries' log lines may reach stdout, each one formatted.
if grep -Evq '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+Z (ERROR|CRITICAL|WARNING|MESSAGE|INFO) [^:]+: ' \
  "$SCRATCH/velmora.out"; then
  fail "unformatted output: $(cat "$SCRATCH/velmora.out")"
fi

start_app scaled env GDK_SCALE=2 "$APP"
# shellcheck disable=SC2154  # NAME_PID is set by start_app
window=$(wait_window "$scaled_PID")
[ "$(window_size "$window")" = 1600x1200 ] || fail "with GDK_SCALE=2 the client area is $(window_size "$window")"
close_window "$window" "$scaled_PID"
echo "window: ok"
