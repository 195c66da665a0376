#!/usr/bin/env bash
# The host around a fake page: the view fills the window, context menus are cancelled before the
# page sees them, dropped files reach the page but open nothing, and only the program's own
# scheme may be navigated to; http(s) goes to the browser launcher when the user clicked a link,
# other schemes and the page's own navigations (a script, a refresh) go nowhere.
# Injected markup in the page runs no handler and sends its form nowhere, the browser included.
source "$(dirname "$0")/lib.sh"
start_display

start_app harness "$BIN_DIR/host-harness"
# shellcheck disable=SC2154  # NAME_PID is set by start_app
window=$(wait_window "$harness_PID")
out="$SCRATCH/harness.out"
wait_for 20 grep -q '"kind":"size","width":800,"height":600' "$out" ||
  fail "the view does not fill the 800x600 window: $(cat "$out")"
[ "$(window_size "$window")" = 800x600 ] || fail "window is $(window_size "$window")"
wait_for 20 grep -q '"kind":"painted"' "$out" || fail "the view drew no frame: $(cat "$out")"
# The page's own navigations to the web, by a script and by a refresh, open nothing (the
# launcher is checked below, after the user's click on a link has reached it).
wait_for 10 grep -q '"kind":"navigated","by":"refresh"' "$out" ||
  fail "the page did not navigate by itself: $(cat "$out")"
for directive in script-src-attr form-action; do
  wait_for 10 grep -q "\"kind\":\"refused\",\"directive\":\"$directive\"" "$out" ||
    fail "the policy did not refuse the injected $directive: $(cat "$out")"
done

# A right-click in the text field: the page reports the cancelled event. The host handles the
# page's events in order, so the Nth report also says that whatever came before it is done.
marker=0
right_click_field() {
  marker=$((marker + 1))
  xdotool mousemove --window "$window" 200 430 click 3
  wait_for 10 bash -c "[ \$(grep -c '\"kind\":\"contextmenu\"' '$out') -ge $marker ]" ||
    fail "the page did not report right-click $marker: $(cat "$out")"
}
right_click_field
grep -q '"kind":"contextmenu","prevented":true' "$out" ||
  fail "the context menu event was not cancelled: $(cat "$out")"

# The block at the top right, whose click handler navigates to the web: no link, nothing opened.
xdotool mousemove --window "$window" 700 50 click 1
wait_for 10 grep -q '"kind":"navigated","by":"click-handler"' "$out" ||
  fail "the click handler did not navigate: $(cat "$out")"

# Links 100 px apart: https, file, about, then our own start address.
for y in 40 140 240; do
  xdotool mousemove --window "$window" 20 "$y" click 1
done
wait_for 10 grep -q '^external: https://example.org/from-page$' "$out" ||
  fail "the https address was not handed to the launcher: $(cat "$out")"
right_click_field  # a page still there, after every click above
[ "$(grep -c '^external:' "$out")" -eq 1 ] || fail "other addresses reached the launcher: $(cat "$out")"
[ "$(grep -c '"kind":"ready"' "$out")" -eq 1 ] || fail "the page was replaced: $(cat "$out")"

# A dropped file reaches the page as drag events and opens nothing.
echo notes >"$SCRATCH/notes.txt"
"$BIN_DIR/drop-file" "$window" 300 520 "file://$SCRATCH/notes.txt" || fail "the drop did not finish"
wait_for 10 grep -q '"kind":"drop"' "$out" || fail "the page saw no drop: $(cat "$out")"
right_click_field
[ "$(grep -c '"kind":"ready"' "$out")" -eq 1 ] || fail "the drop replaced the page: $(cat "$out")"
[ "$(grep -c '^external:' "$out")" -eq 1 ] || fail "the drop reached the launcher: $(cat "$out")"
grep -q '"prevented":false' "$out" && fail "a context menu event went through"
grep -q '"kind":"injected"' "$out" && fail "an injected handler ran: $(cat "$out")"

xdotool mousemove --window "$window" 20 340 click 1
wait_for 10 bash -c "[ \$(grep -c '\"kind\":\"ready\"' '$out') -eq 2 ]" ||
  fail "navigation within the own scheme was refused: $(cat "$out")"
wait_for 10 bash -c "[ \$(grep -c '\"kind\":\"navigated\",\"by\":\"refresh\"' '$out') -eq 2 ]" ||
  fail "the page, loaded again, did not navigate by itself: $(cat "$out")"
right_click_field
[ "$(grep -c '^external:' "$out")" -eq 1 ] ||
  fail "the page's own navigations reached the launcher: $(cat "$out")"

close_window "$window" "$harness_PID"
[ ! -s "$SCRATCH/harness.err" ] || fail "the host wrote to stderr: $(cat "$SCRATCH/harness.err")"
echo "harness page: ok"
