#!/usr/bin/env bash
# Every start ends in a window or a message: a page that never reports ready ends with status 1
# and a message, never a window; a page that never reports a painted frame, or whose mount never
# comes back, still gets its window within the bound, and closing it gives status 0.
source "$(dirname "$0")/lib.sh"
start_display

# one_log_line NAME: the host wrote exactly one line of its own.
one_log_line() {
  [ "$(grep -c 'host:' "$SCRATCH/$1.out")" -eq 1 ] ||
    fail "$1: not one line in the log: $(cat "$SCRATCH/$1.out")"
}

ends_without_window never_ready 'velmora: the main view could not be loaded: no ready message in 2 s' \
  "$BIN_DIR/host-harness" --no-ready --ready-bound-ms 2000
one_log_line never_ready
ends_without_window never_mounted 'velmora: the main view could not be loaded: no ready message in 2 s' \
  "$BIN_DIR/host-harness" --no-mount --ready-bound-ms 2000
one_log_line never_mounted

# shown_anyway NAME LOG PROGRAM...: the window appears, the log says why once, a close gives 0.
shown_anyway() {
  local name=$1 line=$2
  shift 2
  start_app "$name" "$@"
  local pid_var="${name}_PID"
  local pid=${!pid_var} window
  window=$(wait_window "$pid")
  wait_for 30 grep -qF "$line" "$SCRATCH/$name.out" || fail "$name: log is: $(cat "$SCRATCH/$name.out")"
  close_window "$window" "$pid"
  one_log_line "$name"
}

# The page paints but never says so: shown under the picture, which goes after the bound.
shown_anyway unreported 'WARNING host: the view reported no painted frame; its picture goes' \
  "$BIN_DIR/host-harness" --no-painted --painted-bound-ms 1500
# The mount never comes back from the web process: no picture, no frame, the window all the same.
shown_anyway spinning 'WARNING host: the window is shown: the page reported no painted frame in 1.5 s' \
  "$BIN_DIR/host-harness" --mount-spins --painted-bound-ms 1500
echo "harness bounds: ok"
