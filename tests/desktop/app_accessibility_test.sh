#!/usr/bin/env bash
# Velmora through the accessibility bus, as a screen reader such as Orca reads it: the names,
# states and Tab order of its controls, and what is announced after each button
# (accessibility.py). Unlike the other desktop tests, the program here looks for the bus.
source "$(dirname "$0")/lib.sh"
unset NO_AT_BRIDGE
start_display

# The AT-SPI bus of this test's session bus; the program and the client find it through it.
start_app a11y_bus /usr/libexec/at-spi-bus-launcher --launch-immediately
a11y_bus_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
wait_for 20 a11y_bus_owned || fail "the accessibility bus did not start"

start_app velmora "$APP"
# shellcheck disable=SC2154  # NAME_PID is set by start_app
window=$(wait_window "$velmora_PID")
focus "$window"
/usr/bin/python3 "$(dirname "$0")/accessibility.py" "$velmora_PID" "$TAB_ORDER_FILE" \
  "$(dirname "$TAB_ORDER_FILE")/first_render.html" ||
  fail "the window as a screen reader reads it (above)"
close_window "$window" "$velmora_PID"
echo "accessibility: ok"
