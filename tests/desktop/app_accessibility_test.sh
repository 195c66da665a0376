#!/usr/bin/env bash
# Velmora through the accessibility bus, as a screen reader such as Orca reads it: the names,
# states and Tab order of its controls, and what is announced after each button
# (accessibility.py). Unlike the other desktop tests, the program here looks for the bus.
source "$(dirname "$0")/lib.sh"
start_display
start_accessibility_bus

start_app velmora "$APP"
# shellcheck disable=SC2154  # NAME_PID is set by start_app
window=$(wait_window "$velmora_PID")
focus "$window"
/usr/bin/python3 "$(dirname "$0")/accessibility.py" "$velmora_PID" "$TAB_ORDER_FILE" \
  "$(dirname "$TAB_ORDER_FILE")/first_render.html" "$(dirname "$TAB_ORDER_FILE")/switches.txt" ||
  fail "the window as a screen reader reads it (above)"
close_window "$window" "$velmora_PID"
echo "accessibility: ok"
