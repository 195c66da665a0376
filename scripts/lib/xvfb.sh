# shellcheck shell=bash
# A private Xvfb display for the script that sources this file, stopped again by its PID.
#   xvfb_start [WIDTHxHEIGHT]  starts Xvfb on a display number of its own choosing (no TCP),
#                              exports DISPLAY (and drops WAYLAND_DISPLAY); XVFB_PID is its PID
#   xvfb_stop                  stops the server that xvfb_start started, if any, and waits for it
# Safe under `set -euo pipefail`. It sets no trap: call xvfb_stop from the caller's own. Its
# log and pipe go into a folder under XVFB_TMPDIR (default: TMPDIR, else /tmp).

XVFB_PID=""
XVFB_DIR=""

xvfb_start() {
  local size=${1:-1280x1024} number=""
  XVFB_DIR=$(mktemp -d "${XVFB_TMPDIR:-${TMPDIR:-/tmp}}/xvfb.XXXXXX")
  mkfifo "$XVFB_DIR/displayfd"
  # -noreset: the server keeps its state while no client is connected between two programs.
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${size}x24" 3>"$XVFB_DIR/displayfd" \
    >"$XVFB_DIR/log" 2>&1 &
  XVFB_PID=$!
  # Xvfb writes the number once it accepts clients; a server that fails closes the pipe.
  if ! read -r -t 30 number <"$XVFB_DIR/displayfd" || [ -z "$number" ]; then
    echo "Xvfb did not start:" >&2
    cat "$XVFB_DIR/log" >&2 || true
    xvfb_stop
    return 1
  fi
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY
}

xvfb_stop() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
  if [ -n "$XVFB_DIR" ]; then
    rm -rf "$XVFB_DIR"
    XVFB_DIR=""
  fi
}
