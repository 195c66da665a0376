#!/usr/bin/env bash
# The window is shown only once the first render is in the page; when the display, the page or
# the web view fails, the window is never shown and the process ends with status 1 and a message;
# a web view that dies later takes the window with it, with status 1 and a message too.
source "$(dirname "$0")/lib.sh"

# No display at all.
status=0
env -u DISPLAY "$BIN_DIR/host-harness" >"$SCRATCH/nodisplay.out" 2>"$SCRATCH/nodisplay.err" || status=$?
[ "$status" -eq 1 ] || fail "without a display the status is $status"
grep -q 'cannot open the display' "$SCRATCH/nodisplay.err" || fail "no message without a display"

start_display

# expect_failure NAME MESSAGE PROGRAM...: status 1, the message on stderr, never a window.
expect_failure() {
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
  grep -q "$message" "$SCRATCH/$name.err" || fail "$name: stderr is: $(cat "$SCRATCH/$name.err")"
}

expect_failure throws 'the main view could not be rendered' "$BIN_DIR/host-harness" --mount-throws
expect_failure crashed 'velmora: the web view could not start' \
  env LD_PRELOAD="$BIN_DIR/libcrash-web-process.so" "$BIN_DIR/host-harness"
# The web view's process dies after the window was shown: the window goes, status 1.
start_app late env LD_PRELOAD="$BIN_DIR/libcrash-web-process.so" CRASH_WEB_PROCESS_AFTER_MS=3000 \
  "$BIN_DIR/host-harness"
wait_window "$late_PID" >/dev/null
wait_for 30 bash -c "! kill -0 $late_PID 2>/dev/null" || fail "the host outlived its web process"
status=0
wait "$late_PID" || status=$?
[ "$status" -eq 1 ] || fail "after the web process died the status is $status"
grep -q "velmora: the web view's process stopped" "$SCRATCH/late.err" ||
  fail "stderr is: $(cat "$SCRATCH/late.err")"
echo "harness failures: ok"
