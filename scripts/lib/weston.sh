# shellcheck shell=bash
# A private Weston compositor nested in the X display of the script that sources this file (see
# xvfb.sh), stopped again by its PID. Its output is one X window ("Weston Compositor - screen0"),
# so frames can be grabbed from X.
#   weston_start [WIDTHxHEIGHT [SCALE]]  starts Weston (X11 backend, pixman renderer, no window
#                              animations, no panel, a plain background) on a socket of its own in
#                              XDG_RUNTIME_DIR, exports WAYLAND_DISPLAY; WESTON_PID is its PID and
#                              WESTON_WINDOW the id of its output's X window
#   weston_stop                stops the compositor that weston_start started, if any
# WESTON_PROTOCOL_LOG=1 adds every protocol message to its log ($WESTON_DIR/log).
# Needs DISPLAY and an XDG_RUNTIME_DIR of mode 700. Safe under `set -euo pipefail`; it sets no
# trap: call weston_stop from the caller's own, before stopping the X server.

WESTON_PID=""
WESTON_DIR=""
WESTON_WINDOW=""
# The desktop's background: what the output shows where no window is.
WESTON_BACKGROUND=ff204060

weston_start() {
  local size=${1:-1920x1440} scale=${2:-1} deadline
  : "${DISPLAY:?weston_start needs an X display}"
  : "${XDG_RUNTIME_DIR:?weston_start needs XDG_RUNTIME_DIR}"
  WESTON_DIR=$(mktemp -d "${WESTON_TMPDIR:-${TMPDIR:-/tmp}}/weston.XXXXXX")
  # The desktop's pointer, drawn into the output whenever a window appears, would make frames
  # differ: the shell's cursor theme holds one clear pixel.
  mkdir -p "$WESTON_DIR/icons/clear/cursors"
  _weston_clear_cursor >"$WESTON_DIR/icons/clear/cursors/left_ptr"
  ln -s left_ptr "$WESTON_DIR/icons/clear/cursors/default"
  cat >"$WESTON_DIR/weston.ini" <<EOF
[core]
idle-time=0
require-input=false

[shell]
animation=none
startup-animation=none
focus-animation=none
panel-position=none
background-color=0x$WESTON_BACKGROUND
locking=false
cursor-theme=clear
cursor-size=1
EOF
  local socket scopes=log
  socket=velmora-$(basename "$WESTON_DIR")
  [ "${WESTON_PROTOCOL_LOG:-}" != 1 ] || scopes=log,proto
  # A fresh environment for the compositor alone: no Wayland display of a session around it.
  env -u WAYLAND_DISPLAY XCURSOR_PATH="$WESTON_DIR/icons" weston --backend=x11-backend.so --use-pixman --socket="$socket" \
    --config="$WESTON_DIR/weston.ini" --width="${size%x*}" --height="${size#*x}" \
    --scale="$scale" --logger-scopes="$scopes" >"$WESTON_DIR/log" 2>&1 &
  WESTON_PID=$!
  # Ready once it listens on its socket and its output's X window is mapped.
  deadline=$((SECONDS + 30))
  WESTON_WINDOW=""
  while [ "$SECONDS" -lt "$deadline" ]; do
    if ! kill -0 "$WESTON_PID" 2>/dev/null; then
      echo "Weston ended at start:" >&2
      cat "$WESTON_DIR/log" >&2 || true
      weston_stop
      return 1
    fi
    # The log names the output's window: "x11 output 1920x1440, window id 2097157".
    WESTON_WINDOW=$(sed -nE 's/.*x11 output .*window id ([0-9]+).*/\1/p' "$WESTON_DIR/log" | head -n1)
    if [ -n "$WESTON_WINDOW" ] && [ -S "$XDG_RUNTIME_DIR/$socket" ] &&
      xwininfo -id "$WESTON_WINDOW" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      break
    fi
    WESTON_WINDOW=""
    sleep 0.05
  done
  if [ -z "$WESTON_WINDOW" ]; then
    echo "Weston did not start in 30 s:" >&2
    cat "$WESTON_DIR/log" >&2 || true
    weston_stop
    return 1
  fi
  export WAYLAND_DISPLAY=$socket
}

# An Xcursor file of one image, one transparent pixel: the header, one table entry, the image.
_weston_clear_cursor() {
  local word
  printf 'Xcur'
  for word in 16 0x10000 1 0xfffd0002 1 28 36 0xfffd0002 1 1 1 1 0 0 0 0; do
    printf '%b' "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((word & 255)) $((word >> 8 & 255)) \
      $((word >> 16 & 255)) $((word >> 24 & 255)))"
  done
}

weston_stop() {
  if [ -n "$WESTON_PID" ]; then
    kill "$WESTON_PID" 2>/dev/null || true
    wait "$WESTON_PID" 2>/dev/null || true
    WESTON_PID=""
  fi
  if [ -n "$WESTON_DIR" ]; then
    rm -rf "$WESTON_DIR"
    WESTON_DIR=""
  fi
  WESTON_WINDOW=""
  unset WAYLAND_DISPLAY
}
