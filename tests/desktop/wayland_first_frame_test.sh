#!/usr/bin/env bash
# On Wayland, the first frames the compositor shows of Velmora's window already hold the page:
# ten starts, each with XDG folders of its own, Weston's output grabbed from the moment it
# changes and watched for a second; every other start runs while two busy loops load the machine.
source "$(dirname "$0")/wayland_lib.sh"
start_wayland

starts=${STARTS:-10}
wrong=()
for ((i = 1; i <= starts; i++)); do
  xdg="$SCRATCH/start-$i"
  mkdir -p "$xdg/config/gtk-3.0" "$xdg/cache" "$xdg/data" "$xdg/state"
  cp "$XDG_CONFIG_HOME/gtk-3.0/settings.ini" "$xdg/config/gtk-3.0/"
  load=idle
  if [ $((i % 2)) -eq 0 ]; then
    start_busy
    load="two busy loops"
  fi
  # XDG_RUNTIME_DIR stays: the compositor's socket is there.
  output_frames "$SCRATCH/first-$i" 1000 env XDG_CONFIG_HOME="$xdg/config" \
    XDG_CACHE_HOME="$xdg/cache" XDG_DATA_HOME="$xdg/data" XDG_STATE_HOME="$xdg/state" "$APP" ||
    fail "start $i: the output did not change: $FRAMES_RESULT ($(cat "$SCRATCH/velmora.err"))"
  read -r colours changes <<<"$FRAMES_RESULT"
  stop_busy
  settled_shot "$SCRATCH/settled-$i.png"
  box=$(window_box "$SCRATCH/settled-$i.png")
  page=$(page_colours "$SCRATCH/settled-$i.png" "$box")
  # Every frame from the first on shows the page as it stays.
  differences=()
  for frame in "$SCRATCH/first-$i".ppm "$SCRATCH/first-$i"-*.ppm; do
    [ -f "$frame" ] || continue
    differences+=("$(page_difference "$frame" "$SCRATCH/settled-$i.png" "$box")")
  done
  # shellcheck disable=SC2154  # NAME_PID is set by start_app
  wayland_close "$velmora_PID" "$box"
  echo "start $i ($load): window $box, $page colours in its page, $colours in the first output" \
    "frame, $changes changes in the next second; pixels of the page that differ from the settled window:" \
    "${differences[*]}"
  for difference in "${differences[@]}"; do
    if [ "$page" -lt 64 ] || [ "$difference" != 0 ]; then
      wrong+=("$i")
      break
    fi
  done
done
[ ${#wrong[@]} -eq 0 ] || fail "the window was shown empty or half drawn in start(s) ${wrong[*]} of $starts"
echo "first frame on Wayland: ok"
