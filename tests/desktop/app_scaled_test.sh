#!/usr/bin/env bash
# On a screen scaled by two (GDK_SCALE=2) the window measures 1600 x 1200 device pixels, and its
# first frame is the settled window: the picture of the page taken at device scale, not stretched.
# Two starts, the second while two busy loops load the machine.
source "$(dirname "$0")/lib.sh"
start_display
export GDK_SCALE=2

for ((i = 1; i <= 2; i++)); do
  [ "$i" -eq 1 ] || start_busy
  start_app velmora "$APP"
  # shellcheck disable=SC2154  # NAME_PID is set by start_app
  read -r window first fewest < <("$BIN_DIR/first-frame" "$velmora_PID" "$SCRATCH/first-$i.ppm" 1000) ||
    fail "start $i: no window ($(cat "$SCRATCH/velmora.err"))"
  stop_busy
  size=$(window_size "$window")
  screenshot "$window" "$SCRATCH/settled-$i.png"
  difference=$(pixel_difference "$SCRATCH/first-$i.ppm" "$SCRATCH/settled-$i.png")
  close_window "$window" "$velmora_PID"
  echo "start $i: ${size} device pixels, $first colours in the first frame, at least $fewest in the" \
    "next second; $difference pixels differ from the settled window"
  [ "$size" = 1600x1200 ] || fail "start $i: the window measures $size, not 1600x1200"
  { [ "$first" -ge 16 ] && [ "$fewest" -ge 16 ]; } || fail "start $i: the window was shown empty"
  [ "$difference" = 0 ] || fail "start $i: the first frame is not the settled window ($difference pixels)"
done
echo "scaled window: ok"
