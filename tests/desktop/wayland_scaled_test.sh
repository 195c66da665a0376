#!/usr/bin/env bash
# On Wayland with a screen scaled by two the window measures 1600 x 1200 device pixels below its
# title bar, and the first frame the compositor shows of it is the settled window. GTK takes a
# Wayland window's scale from the compositor's output, so Weston's output has scale 2 (GDK_SCALE=2
# is set as well, as on X11). Two starts, the second while two busy loops load the machine.
source "$(dirname "$0")/wayland_lib.sh"
start_wayland 1120x800 2
export GDK_SCALE=2

for ((i = 1; i <= 2; i++)); do
  [ "$i" -eq 1 ] || start_busy
  output_frames "$SCRATCH/first-$i" 1000 "$APP" ||
    fail "start $i: no window: $FRAMES_RESULT ($(cat "$SCRATCH/velmora.err"))"
  stop_busy
  settled_shot "$SCRATCH/settled-$i.png"
  box=$(window_box "$SCRATCH/settled-$i.png")
  differences=()
  for frame in "$SCRATCH/first-$i".ppm "$SCRATCH/first-$i"-*.ppm; do
    [ -f "$frame" ] || continue
    # At scale 2 the picture and the view's own drawing may round an edge's anti-aliasing one
    # level apart in a pixel or two; a stretched picture differs in tens of thousands by more.
    differences+=("$(page_difference "$frame" "$SCRATCH/settled-$i.png" "$box" 2 1)")
  done
  page=$(page_colours "$SCRATCH/settled-$i.png" "$box" 2)
  # shellcheck disable=SC2154  # NAME_PID is set by start_app
  wayland_close "$velmora_PID" "$box" 2
  echo "start $i: window $box, $page colours in its page; pixels that differ from the settled" \
    "output: ${differences[*]}"
  IFS='x+' read -r width height _ <<<"$box"
  { [ "$width" = 1600 ] && [ $((height - 1200)) -gt 0 ] && [ $((height - 1200)) -le 100 ]; } ||
    fail "start $i: the window measures $box, not 1600 x 1200 below a title bar"
  [ "$page" -ge 64 ] || fail "start $i: the page is empty"
  for difference in "${differences[@]}"; do
    [ "$difference" = 0 ] || fail "start $i: a frame differs from the settled window (${differences[*]})"
  done
done
echo "scaled window on Wayland: ok"
