#!/usr/bin/env bash
# The real window over time: Generate & Copy pressed 2,000 times from the keyboard in one run on
# a private Xvfb display. Prints the resident memory of the UI process and of its web process
# after the first 200 presses and after the last, and how much each grew in between (goals:
# under 5 MiB and under 15 MiB). A benchmark, not part of pass/fail.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps build test desktop

build=build/default
app=$build/src/velmora
close_request=$build/tools/send-close-request
presses=${PRESSES:-2000}
for tool in "$app" "$close_request"; do
  [ -x "$tool" ] || { echo "soak: build $tool first (make bench)" >&2; exit 1; }
done

source bench/lib.sh
bench_display soak 1280x1024
bench_start soak "$app"
web=$(bench_web_process | tail -n1)
[ -n "$web" ] || { echo "soak: no web process" >&2; exit 1; }
rss() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

bench_to_generate
# press N: N presses, then waits until the last one's password is on the clipboard and stays.
press() {
  local keys=() i last=""
  for ((i = 0; i < $1; i++)); do keys+=(Return); done
  xdotool key --delay 1 "${keys[@]}"
  until [ -n "$last" ] && [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$last" ]; do
    last=$(xclip -o -selection clipboard 2>/dev/null || true)
    sleep 0.2
  done
}
start=$SECONDS
press 200
ui_200=$(rss "$APP_PID") web_200=$(rss "$web")
for ((done_presses = 200; done_presses < presses; done_presses += 200)); do press 200; done
ui_end=$(rss "$APP_PID") web_end=$(rss "$web")
bench_close "$close_request"

mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
echo "soak: $presses presses of Generate & Copy in $((SECONDS - start)) s"
printf '  UI process   RSS after 200: %6s MiB, after %d: %6s MiB, growth %5s MiB (goal < 5)\n' \
  "$(mib "$ui_200")" "$presses" "$(mib "$ui_end")" "$(mib $((ui_end - ui_200)))"
printf '  web process  RSS after 200: %6s MiB, after %d: %6s MiB, growth %5s MiB (goal < 15)\n' \
  "$(mib "$web_200")" "$presses" "$(mib "$web_end")" "$(mib $((web_end - web_200)))"
