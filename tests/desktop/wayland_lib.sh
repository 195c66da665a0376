# shellcheck shell=bash
# The desktop tests' Wayland layer: lib.sh's private Xvfb and scratch folder, with a Weston
# compositor nested in that display (scripts/lib/weston.sh). Velmora runs on Weston with
# GDK_BACKEND=wayland; frames are grabbed from Weston's output window, keys go to that window
# (Weston hands them to the window it has focused), and wl-clipboard reads the clipboard.
WAYLAND_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$WAYLAND_LIB_DIR/lib.sh"  # goes into the scratch folder
source "$WAYLAND_LIB_DIR/../../scripts/lib/weston.sh"

# start_wayland [WIDTHxHEIGHT [SCALE]]: an Xvfb display a little larger than Weston's output
# (WIDTHxHEIGHT logical pixels, each SCALE x SCALE device pixels), then Weston on it. The pointer
# rests in the output's bottom right pixel: Weston places no new window over it, and over the
# background it draws the shell's clear pointer; anywhere else a window's pointer would show.
# shellcheck disable=SC2120  # the size and the scale have defaults
start_wayland() {
  local size=${1:-1280x1024} scale=${2:-1}
  local width=$((${size%x*} * scale)) height=$((${size#*x} * scale))
  XVFB_TMPDIR=$SCRATCH xvfb_start "$((width + 64))x$((height + 64))" || fail "no display"
  xdotool mousemove --sync "$((width + 32))" "$((height + 32))"
  WESTON_TMPDIR=$SCRATCH weston_start "$size" "$scale" || fail "no Weston"
  STARTED_PIDS+=("$WESTON_PID")  # stopped with the programs, before the X server
  export GDK_BACKEND=wayland
  dbus-update-activation-environment DISPLAY WAYLAND_DISPLAY
  POINTER_REST="$((width - 1)) $((height - 1))"
  rest_pointer
  wait_for 30 output_is_background || fail "Weston's output shows more than its background"
}

# The pointer back to its resting place (Weston's output window sits at the origin of the display).
# shellcheck disable=SC2086
rest_pointer() { xdotool mousemove $POINTER_REST; }

# The output shows the shell's background alone: no window, no pointer.
output_is_background() {
  local argb=$WESTON_BACKGROUND
  [ "$(import -window "$WESTON_WINDOW" -format '%k %[pixel:p{0,0}]' info: 2>/dev/null)" = \
    "1 srgb($((16#${argb:2:2})),$((16#${argb:4:2})),$((16#${argb:6:2})))" ]
}

# The protocol messages Weston has seen (with WESTON_PROTOCOL_LOG=1 before start_wayland).
weston_protocol_log() { cat "$WESTON_DIR/log"; }

# output_frames PREFIX WATCH-MS COMMAND...: starts output-frames on the compositor's output, then
# the command as app "velmora" (see start_app) once the output as it was is held; FRAMES_RESULT
# gets output-frames' result, "FIRST-COLOURS CHANGES" (frames in PREFIX.ppm, PREFIX-N.ppm).
# Status 1 when the output did not change.
output_frames() {
  local prefix=$1 watch=$2 line
  shift 2
  coproc FRAMES { "$BIN_DIR/output-frames" "$WESTON_WINDOW" "$prefix" "$watch" 2>&1; }
  # shellcheck disable=SC2153  # set by the coproc FRAMES above
  local frames_pid=$FRAMES_PID
  STARTED_PIDS+=("$frames_pid")
  read -r -t 30 line <&"${FRAMES[0]}" || fail "output-frames did not start"
  [ "$line" = watching ] || fail "output-frames: $line"
  start_app velmora "$@"
  FRAMES_RESULT=""
  read -r -t 90 FRAMES_RESULT <&"${FRAMES[0]}" || true
  wait "$frames_pid" 2>/dev/null || true
  [[ $FRAMES_RESULT =~ ^[0-9]+\ [0-9]+$ ]]
}

# output_shot FILE: the compositor's whole output as it is now.
output_shot() { import -window "$WESTON_WINDOW" "$1"; }

# settled_shot FILE: the output once two pictures of it in a row are equal (at most 10 s).
settled_shot() {
  local file=$1
  output_shot "$file"
  # shellcheck disable=SC2317  # run by wait_for
  _same_as_last() {
    output_shot "${file%.png}-next.png"
    local difference
    difference=$(pixel_difference "$file" "${file%.png}-next.png")
    mv "${file%.png}-next.png" "$file"
    [ "$difference" = 0 ]
  }
  wait_for 10 _same_as_last || fail "the output did not settle"
}

# window_box FILE: "WIDTHxHEIGHT+X+Y" of the window in an output picture: its light pixels, which
# leaves out the dark background and the shadow around the window.
window_box() { convert "$1" -colorspace Gray -threshold 50% -format '%@' info:; }

# page_colours FILE BOX [SCALE]: the distinct colours inside the window below its title bar; the
# page's text gives hundreds (anti-aliasing), an empty page one.
page_colours() {
  local width height x y scale=${3:-1}
  IFS='x+' read -r width height x y <<<"$2"
  colour_count "$1" "${width}x$((height - 40 * scale))+$x+$((y + 40 * scale))"
}

# page_difference FRAME SETTLED BOX [SCALE [FUZZ]]: the pixels that differ (by more than FUZZ, a
# percentage) between two output pictures in the window's page: below the title bar, whose look
# follows the compositor's activation, which may come a frame after the window's first.
page_difference() {
  local width height x y scale=${4:-1} fuzz=${5:-0} region
  IFS='x+' read -r width height x y <<<"$3"
  region="${width}x$((height - 40 * scale))+$x+$((y + 40 * scale))"
  convert "$1" -crop "$region" +repage "$SCRATCH/page-a.png"
  convert "$2" -crop "$region" +repage "$SCRATCH/page-b.png"
  compare -fuzz "$fuzz%" -metric AE "$SCRATCH/page-a.png" "$SCRATCH/page-b.png" null: 2>&1 || true
}

# wayland_close PID BOX SCALE: clicks the close button at the right end of the title bar GTK
# draws itself; the process must end with status 0, and the output show its background alone.
wayland_close() {
  local pid=$1 box=$2 scale=${3:-1} width height x y status=0
  IFS='x+' read -r width height x y <<<"$box"
  xdotool mousemove --window "$WESTON_WINDOW" $((x + width - 19 * scale)) $((y + 18 * scale)) click 1
  rest_pointer
  wait_for 20 bash -c "! kill -0 $pid 2>/dev/null" || fail "process $pid did not end on close"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "process $pid ended with status $status after the close button"
  # Weston may still show the closed window for a while on a busy machine: a next start's first
  # frame must not be that old picture.
  wait_for 30 output_is_background || fail "Weston still shows a window after process $pid ended"
}

# wl-paste and wl-copy take the keyboard focus for a moment (a surface of their own) and Weston
# gives it to no one after them.
wl_clipboard() { wl-paste --no-newline 2>/dev/null; }
# Conditions to wait for: the Wayland clipboard holds TEXT, or some text.
wl_clipboard_is() { [ "$(wl_clipboard)" = "$1" ]; }
wl_clipboard_has_text() { [ -n "$(wl_clipboard)" ]; }

# activate BOX [SCALE]: gives the window the keyboard focus back with a click on its title bar,
# which leaves the focus inside the page where it was; then the pointer rests again. Each click
# lands on the other half of the bar from the one before: two clicks in one spot would maximize
# the window.
ACTIVATIONS=0
activate() {
  local width height x y scale=${2:-1}
  IFS='x+' read -r width height x y <<<"$1"
  focus "$WESTON_WINDOW"
  ACTIVATIONS=$((ACTIVATIONS + 1))
  xdotool mousemove --window "$WESTON_WINDOW" $((x + width / 4 + ACTIVATIONS % 2 * width / 2)) \
    $((y + 8 * scale)) click 1
  rest_pointer
}
