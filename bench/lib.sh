# shellcheck shell=bash
# What the benchmarks that drive the real window share: a private Xvfb display, a scratch folder
# that WebKit's and Mesa's caches go into, and the program started there. Source it from a
# script that has changed to the repository's top folder.
#   bench_display NAME SIZE    SCRATCH (a new folder), Xvfb of SIZE, XDG_* pointed into SCRATCH;
#                              at exit every process in BENCH_PIDS ends, then the display, and
#                              SCRATCH goes
#   bench_start NAME PROGRAM   starts PROGRAM on the display and waits for its window: APP_PID
#                              and WINDOW, or the run ends with NAME's message
#   bench_web_process          the PIDs of APP_PID's web processes, or nothing
#   bench_to_generate          focuses WINDOW and tabs to Generate & Copy (by the view's
#                              Tab order, scripts/lib/tab_order.sh)
#   bench_close CLOSE_REQUEST  asks WINDOW to close (with the tools' send-close-request) and
#                              waits for APP_PID to end
source scripts/lib/xvfb.sh
source scripts/lib/window.sh
source scripts/lib/tab_order.sh

SCRATCH=""
BENCH_PIDS=()
APP_PID=""
WINDOW=""

bench_cleanup() {
  local pid
  for pid in "${BENCH_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  xvfb_stop
  if [ -n "$SCRATCH" ]; then rm -rf "$SCRATCH"; fi
}

bench_display() {
  SCRATCH=$(mktemp -d)
  trap bench_cleanup EXIT
  xvfb_start "$2" || { echo "$1: no display" >&2; exit 1; }
  export XDG_CACHE_HOME="$SCRATCH/cache" XDG_DATA_HOME="$SCRATCH/data"
  export XDG_CONFIG_HOME="$SCRATCH/config"
}

bench_start() {
  "$2" >/dev/null 2>&1 &
  APP_PID=$!
  BENCH_PIDS+=("$APP_PID")
  WINDOW=$(wait_for_window "$APP_PID" 60) || { echo "$1: velmora ended without a window" >&2; exit 1; }
}

bench_web_process() { pgrep -P "$APP_PID" -f WebKitWebProcess; }

bench_to_generate() {
  tab_keys start generate
  xdotool windowfocus --sync "$WINDOW"
  xdotool key --delay 20 "${TAB_KEYS[@]}"
}

bench_close() {
  local pid left=()
  "$1" "$WINDOW"
  wait "$APP_PID" || true
  for pid in "${BENCH_PIDS[@]}"; do [ "$pid" = "$APP_PID" ] || left+=("$pid"); done
  BENCH_PIDS=("${left[@]}")
  APP_PID=""
}
