#!/usr/bin/env bash
# The first frame of Velmora's window that anyone can see already shows the page, and so does
# every frame after it: twelve starts, each with XDG folders of its own, caught the moment the
# window becomes viewable and watched for a second. Every other start runs while two busy loops
# load the machine. Starts 6 to 10 run under a window manager that places the window itself
# (openbox) and a compositing manager (xcompmgr); the last two under a window manager that maps
# a window a second after it was asked to, as a busy one may, long after the page has painted.
source "$(dirname "$0")/lib.sh"
start_display

wrong=()
# check_start N DESKTOP: one start, its first frame and the next second compared with the settled
# window; DESKTOP names what manages the display, for the report.
check_start() {
  local i=$1 load=idle
  local xdg="$SCRATCH/start-$i"
  mkdir -p "$xdg/config/gtk-3.0" "$xdg/cache" "$xdg/data" "$xdg/state" "$xdg/runtime"
  chmod 700 "$xdg/runtime"
  cp "$XDG_CONFIG_HOME/gtk-3.0/settings.ini" "$xdg/config/gtk-3.0/"
  if [ $((i % 2)) -eq 0 ]; then
    start_busy
    load="two busy loops"
  fi
  start_app velmora env XDG_CONFIG_HOME="$xdg/config" XDG_CACHE_HOME="$xdg/cache" \
    XDG_DATA_HOME="$xdg/data" XDG_STATE_HOME="$xdg/state" XDG_RUNTIME_DIR="$xdg/runtime" "$APP"
  local window first fewest
  # shellcheck disable=SC2154  # NAME_PID is set by start_app
  read -r window first fewest < <("$BIN_DIR/first-frame" "$velmora_PID" "$SCRATCH/first-$i.ppm" 1000) ||
    fail "start $i: no window ($(cat "$SCRATCH/velmora.err"))"
  stop_busy
  # Not half drawn either: the first frame is the page as it stays.
  screenshot "$window" "$SCRATCH/settled-$i.png"
  local difference
  difference=$(pixel_difference "$SCRATCH/first-$i.ppm" "$SCRATCH/settled-$i.png")
  close_window "$window" "$velmora_PID"
  # The page's text alone gives hundreds of colours (anti-aliasing); an empty window has one.
  echo "start $i ($load, $2): $first colours in the first frame, at least $fewest in the next" \
    "second; $difference pixels differ from the settled window"
  if [ "$first" -lt 16 ] || [ "$fewest" -lt 16 ] || [ "$difference" != 0 ]; then
    wrong+=("$i")
    echo "  the first frame's top left pixel: $(convert "$SCRATCH/first-$i.ppm" -format '%[pixel:p{0,0}]' info:)"
    sed 's/^/  velmora: /' "$SCRATCH/velmora.out"
  fi
}

for i in 1 2 3 4 5; do check_start "$i" "no window manager"; done

start_app openbox openbox --sm-disable
wait_for 20 xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null ||
  fail "openbox did not start: $(cat "$SCRATCH/openbox.err")"
start_app xcompmgr xcompmgr
wait_for 20 bash -c "xwininfo -root -children | grep -q '\"xcompmgr\"'" ||
  fail "xcompmgr did not start: $(cat "$SCRATCH/xcompmgr.err")"
for i in 6 7 8 9 10; do check_start "$i" "openbox, xcompmgr"; done

# shellcheck disable=SC2154  # NAME_PID is set by start_app
kill "$openbox_PID"
wait "$openbox_PID" || true
start_app slow_wm "$BIN_DIR/slow-wm" 1000
wait_for 20 grep -qx ready "$SCRATCH/slow_wm.out" ||
  fail "slow-wm did not start: $(cat "$SCRATCH/slow_wm.err")"
for i in 11 12; do check_start "$i" "slow-wm, xcompmgr"; done

[ ${#wrong[@]} -eq 0 ] || fail "the window was shown empty or half drawn in start(s) ${wrong[*]} of 12"
echo "first frame: ok"
