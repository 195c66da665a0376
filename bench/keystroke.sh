#!/usr/bin/env bash
# Keystroke to screen in the real window: xdotool types into the length and the custom field of
# velmora-keystroke-probe (Velmora with a measuring page) on a private Xvfb display; the page
# times each input event to the first animation frame after the host's patch for it. Prints the
# median and the 95th percentile (goal: p95 within one frame, 16.7 ms). Not part of pass/fail.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps build test desktop

build=build/default
probe=$build/bench/velmora-keystroke-probe
close_request=$build/tools/send-close-request
rounds=${ROUNDS:-10}
for tool in "$probe" "$close_request"; do
  [ -x "$tool" ] || { echo "keystroke: build $tool first (make bench)" >&2; exit 1; }
done

source scripts/lib/xvfb.sh
source scripts/lib/window.sh
source scripts/lib/tab_order.sh
scratch=$(mktemp -d)
probe_pid=""
cleanup() {
  if [ -n "$probe_pid" ]; then kill "$probe_pid" 2>/dev/null || true; fi
  xvfb_stop
  rm -rf "$scratch"
}
trap cleanup EXIT
xvfb_start 1280x1024
export XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"

"$probe" >"$scratch/times" 2>/dev/null &
probe_pid=$!
window=$(wait_for_window "$probe_pid" 60) || { echo "keystroke: the probe ended without a window" >&2; exit 1; }
xdotool windowfocus --sync "$window"

# Lengths of one to three digits (each keystroke a valid length), then custom characters.
typed=0
tab_keys start length
xdotool key "${TAB_KEYS[@]}"
for ((i = 0; i < rounds; i++)); do
  xdotool key --delay 40 ctrl+a 1 2 8 BackSpace BackSpace 3 2
  typed=$((typed + 7))
done
tab_keys length custom
xdotool key --delay 40 "${TAB_KEYS[@]}"
for ((i = 0; i < rounds; i++)); do
  xdotool type --delay 40 'abcdefghij'
  typed=$((typed + 10))
done
# Every keystroke above gives one input event and one patch (1 12 128 12 1 13 132 per round).
until [ "$(wc -l <"$scratch/times")" -ge "$typed" ]; do
  kill -0 "$probe_pid" || break
  sleep 0.1
done
"$close_request" "$window"
wait "$probe_pid" || true
probe_pid=""

sed -n 's/^keystroke_ms=//p' "$scratch/times" | sort -n >"$scratch/sorted"
count=$(wc -l <"$scratch/sorted")
[ "$count" -gt 0 ] || { echo "keystroke: no measurements" >&2; exit 1; }
pick() { awk -v q="$1" -v n="$count" 'NR == int((n - 1) * q) + 1 {printf "%.1f", $1}' "$scratch/sorted"; }
echo "keystroke to screen, $count input events: p50 $(pick 0.5) ms, p95 $(pick 0.95) ms (goal: p95 <= 16.7 ms)"
