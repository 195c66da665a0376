#!/usr/bin/env bash
# The window is shown only once the first render is in the page; when the display, the page or
# the web view fails, the window is never shown and the process ends with status 1 and a message;
# a web view that dies later is brought back once, and a second death within a minute takes the
# window with it, with status 1 and a message too.
source "$(dirname "$0")/lib.sh"

# No display at all.
status=0
env -u DISPLAY "$BIN_DIR/host-harness" >"$SCRATCH/nodisplay.out" 2>"$SCRATCH/nodisplay.err" || status=$?
[ "$status" -eq 1 ] || fail "without a display the status is $status"
grep -q 'cannot open the display' "$SCRATCH/nodisplay.err" || fail "no message without a display"

start_display

ends_without_window throws 'the main view could not be rendered' "$BIN_DIR/host-harness" --mount-throws
ends_without_window crashed 'velmora: the web view could not start' \
  env LD_PRELOAD="$BIN_DIR/libcrash-web-process.so" "$BIN_DIR/host-harness"
# The web view's process dies after the window was shown: the page comes back in a new one; a
# second death within a minute takes the window with it, status 1.
start_app late "$BIN_DIR/host-harness"
# shellcheck disable=SC2154  # NAME_PID is set by start_app
wait_window "$late_PID" >/dev/null
web=$(pgrep -P "$late_PID" -f WebKitWebProcess | head -n1)
[ -n "$web" ] || fail "no web process under the host"
readies=$(grep -c '"kind":"ready"' "$SCRATCH/late.out")
kill -KILL "$web"
wait_for 30 bash -c "[ \$(grep -c '\"kind\":\"ready\"' '$SCRATCH/late.out') -gt $readies ]" ||
  fail "the page did not come back after its web process died"
kill -0 "$late_PID" || fail "the host ended with its first web process"
web=$(pgrep -P "$late_PID" -f WebKitWebProcess | head -n1)
[ -n "$web" ] || fail "no new web process under the host"
kill -KILL "$web"
wait_for 30 bash -c "! kill -0 $late_PID 2>/dev/null" || fail "the host outlived its second web process"
status=0
wait "$late_PID" || status=$?
[ "$status" -eq 1 ] || fail "after the web process died twice the status is $status"
grep -q "velmora: the web view's process stopped" "$SCRATCH/late.err" ||
  fail "stderr is: $(cat "$SCRATCH/late.err")"
echo "harness failures: ok"
