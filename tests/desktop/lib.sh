# shellcheck shell=bash
# Shared by the desktop tests: a private Xvfb display, a scratch folder for everything the
# programs may write, and helpers to start, find, drive and close windows. Everything started
# here is stopped by its PID when the test ends.
set -euo pipefail

# Every desktop session has a session bus; without one, GLib would start dbus-launch, which
# writes ~/.dbus. So each test runs on a bus of its own, which ends with it.
if [ -z "${VELMORA_TEST_BUS:-}" ]; then
  export VELMORA_TEST_BUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi

BIN_DIR=${BIN_DIR:?BIN_DIR names the folder with the test helpers}
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/window.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/tab_order.sh"
DESKTOP_TESTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/velmora-desktop.XXXXXX")
STARTED_PIDS=()

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

finish() {
  local status=$?
  local pid
  for pid in "${STARTED_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${STARTED_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  xvfb_stop  # last: the programs above may still talk to it while they end
  if [ "$status" -ne 0 ] && [ -n "${KEEP_SCRATCH:-}" ]; then
    echo "scratch kept in $SCRATCH" >&2
  else
    rm -rf "$SCRATCH"
  fi
  exit "$status"
}
trap finish EXIT

# The program's whole world: XDG folders, HOME and the working folder point into the scratch.
export HOME="$SCRATCH/home" TMPDIR="$SCRATCH/tmp"
export XDG_CONFIG_HOME="$SCRATCH/xdg/config" XDG_CACHE_HOME="$SCRATCH/xdg/cache"
export XDG_DATA_HOME="$SCRATCH/xdg/data" XDG_STATE_HOME="$SCRATCH/xdg/state"
export XDG_RUNTIME_DIR="$SCRATCH/xdg/runtime"
mkdir -p "$HOME" "$TMPDIR" "$SCRATCH/work" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" \
  "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
export NO_AT_BRIDGE=1  # no accessibility bus to look for
# What the bus starts for the programs (the accessibility bus among them) lives in the same
# world, not in the user's own folders, where tests running side by side would share it.
dbus-update-activation-environment HOME TMPDIR XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME \
  XDG_STATE_HOME XDG_RUNTIME_DIR NO_AT_BRIDGE
cd "$SCRATCH/work"

# Starts Xvfb on a display number of its own choosing and exports DISPLAY.
start_display() {
  XVFB_TMPDIR=$SCRATCH xvfb_start 1920x1440 || fail "no display"
  dbus-update-activation-environment DISPLAY
}

# start_app NAME PROGRAM [ARGS...]: runs a program in the background with its output in
# $SCRATCH/NAME.out and .err; its PID goes to the variable NAME_PID.
start_app() {
  local name=$1
  shift
  "$@" >"$SCRATCH/$name.out" 2>"$SCRATCH/$name.err" &
  local pid=$!
  STARTED_PIDS+=("$pid")
  printf -v "${name}_PID" '%s' "$pid"
}

# wait_window PID: prints the id of the process's visible window once it is shown.
wait_window() {
  local status=0
  wait_for_window "$1" 60 || status=$?
  case $status in
    0) ;;
    2) fail "process $1 ended before showing its window" ;;
    *) fail "no window from process $1" ;;
  esac
}

# ends_without_window NAME MESSAGE PROGRAM...: status 1, MESSAGE (a fixed string) on stderr,
# and never a window on the way.
ends_without_window() {
  local name=$1 message=$2
  shift 2
  start_app "$name" "$@"
  local pid_var="${name}_PID"
  local pid=${!pid_var} status=0 seen=""
  while kill -0 "$pid" 2>/dev/null; do
    seen+=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true)
    sleep 0.05
  done
  wait "$pid" || status=$?
  [ "$status" -eq 1 ] || fail "$name: status $status"
  [ -z "$seen" ] || fail "$name: a window was shown"
  grep -qF "$message" "$SCRATCH/$name.err" || fail "$name: stderr is: $(cat "$SCRATCH/$name.err")"
}

# start_busy / stop_busy: two busy loops that load the machine, as a slow start would find it.
busy=()
start_busy() {
  local _
  for _ in 1 2; do
    bash -c 'while :; do :; done' &
    busy+=($!)
    STARTED_PIDS+=($!)
  done
}
stop_busy() {
  [ ${#busy[@]} -gt 0 ] || return 0
  kill "${busy[@]}"
  wait "${busy[@]}" 2>/dev/null || true
  busy=()
}

# wait_for TIMEOUT COMMAND...: retries a command until it succeeds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# close_window ID PID: the window manager's close request; the process must end with status 0.
close_window() {
  local window=$1 pid=$2 status=0
  "$CLOSE_REQUEST" "$window" || fail "could not send the close request"
  wait_for 20 bash -c "! kill -0 $pid 2>/dev/null" || fail "process $pid did not end on close"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "process $pid ended with status $status after the close request"
}

focus() { xdotool windowfocus --sync "$1"; }

# start_accessibility_bus: the AT-SPI bus of this test's session bus, through which programs
# started later find each other as a screen reader and its applications do.
start_accessibility_bus() {
  unset NO_AT_BRIDGE
  start_app a11y_bus /usr/libexec/at-spi-bus-launcher --launch-immediately
  wait_for 20 _a11y_bus_owned || fail "the accessibility bus did not start"
}
_a11y_bus_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}

# control_point WINDOW PID TARGET: sets POINT to "X Y", where TARGET lies within WINDOW as the
# accessibility tree places it: a control by its name in the Tab order, NAME/text for the text it
# holds, or "page" for a bare spot of the page (control_point.py). So a click lands on the element
# it means wherever the layout puts it. The program must start after start_accessibility_bus.
# shellcheck disable=SC2034  # POINT is read by the tests that source this
POINT=
control_point() {
  local window=$1 pid=$2 target=$3 screen origin
  screen=$(/usr/bin/python3 "$DESKTOP_TESTS/control_point.py" "$pid" \
    "$TAB_ORDER_FILE" "$(dirname "$TAB_ORDER_FILE")/switches.txt" "$target") ||
    fail "no point for $target (above)"
  origin=$(xwininfo -id "$window" |
    awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4} END {print x, y}')
  # shellcheck disable=SC2034
  POINT="$((${screen% *} - ${origin% *})) $((${screen#* } - ${origin#* }))"
}

# keys WINDOW KEY...: key presses into the focused window, one at a time.
keys() {
  local window=$1
  shift
  focus "$window"
  xdotool key --clearmodifiers --delay 30 "$@"
}

clipboard() { xclip -o -selection clipboard 2>/dev/null; }
# Conditions to wait for: the clipboard holds TEXT, holds some text, holds N bytes.
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
clipboard_has_text() { [ -n "$(clipboard)" ]; }
clipboard_bytes_are() { [ "$(clipboard | wc -c)" -eq "$1" ]; }

# replace_clipboard TEXT: another client takes the clipboard with TEXT.
replace_clipboard() {
  printf '%s' "$1" >"$SCRATCH/replacement"
  start_app replacement xclip -quiet -i -selection clipboard "$SCRATCH/replacement"
  wait_for 5 bash -c "[ \"\$(xclip -o -selection clipboard 2>/dev/null)\" = '$1' ]" ||
    fail "could not replace the clipboard"
}

# handled_marker WINDOW TEXT: proof that the window has handled every key and click sent before:
# Ctrl+C in the focused field, whose selected text is TEXT, onto a replaced clipboard. It changes
# nothing on screen, so a negative check can compare pictures from before and after it. A menu
# left open would take the key, and the marker fails.
MARKERS=0
handled_marker() {
  local window=$1 text=$2
  MARKERS=$((MARKERS + 1))
  replace_clipboard "marker $MARKERS"
  keys "$window" ctrl+c
  wait_for 10 bash -c "[ \"\$(xclip -o -selection clipboard 2>/dev/null)\" = '$text' ]" ||
    fail "the focused field did not copy '$text': keys before the marker were not handled as keys"
}

window_size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

screenshot() { import -window "$1" "$2"; }

# settled_screenshot WINDOW FILE: a screenshot once two in a row are equal, so that what a key or
# a click started has been drawn.
settled_screenshot() {
  local window=$1 file=$2 deadline=$((SECONDS + 10))
  local next="${file%.*}.next.${file##*.}"
  screenshot "$window" "$file"
  while :; do
    screenshot "$window" "$next"
    if [ "$(pixel_difference "$file" "$next")" = 0 ]; then
      rm -f "$next"
      return 0
    fi
    mv "$next" "$file"
    [ "$SECONDS" -lt "$deadline" ] || fail "window $window kept changing"
  done
}

# colour_count FILE [BOX]: the distinct colours of a picture (or of its WIDTHxHEIGHT+X+Y part),
# counted as first-frame and output-frames count a window's frames.
colour_count() {
  local crop=()
  [ -z "${2:-}" ] || crop=(-crop "$2" +repage)
  convert "$1" "${crop[@]}" -depth 8 ppm:- | "$BIN_DIR/colour-count"
}

# pixel_difference A B [FUZZ]: the number of pixels that differ between two pictures (by more
# than FUZZ, a percentage of the largest colour distance; default 0).
pixel_difference() { compare -fuzz "${3:-0}%" -metric AE "$1" "$2" null: 2>&1 || true; }

# No blinking caret, so that two screenshots of an unchanged window are equal.
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-cursor-blink=false\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"

# check_password TEXT LENGTH: the default settings' shape: a digit, a lower-case and an
# upper-case letter and a symbol in front, printable ASCII only, no look-alike characters.
check_password() {
  local password=$1 length=$2
  local LC_ALL=C
  [ "${#password}" -eq "$length" ] || fail "password of ${#password} characters, not $length"
  [[ $password =~ ^[0-9][a-z][A-Z][^0-9a-zA-Z] ]] || fail "password does not start with the four groups"
  [[ $password =~ ^[!-~]+$ ]] || fail "password has characters outside printable ASCII"
  [[ ! $password =~ [Oo01lI|\`\'\"S5Z2B8G6q9\(\)\[\]\{\}\\/] ]] || fail "password has a look-alike character"
}

# From the page's start to Generate & Copy, by the view's Tab order.
tab_keys start generate
# shellcheck disable=SC2034  # used by the tests that source this
TABS_TO_GENERATE=("${TAB_KEYS[@]}")
