#!/usr/bin/env bash
# Where copies of the passwords are: five Generate & Copy presses on a private Xvfb display, then
# Clear and another client taking the clipboard. Counts the copies (UTF-8 and UTF-16) of the
# shown password and of the four before it in the UI process and in its web process, and of all
# five afterwards, with secret-scan (private memory through /proc/PID/mem; needs root).
# VELMORA_APP names another build to measure, an older one for a before-and-after. A benchmark,
# not part of pass/fail.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps build test desktop

build=build/default
app=${VELMORA_APP:-$build/src/velmora}
scan=$build/tests/desktop/secret-scan
close_request=$build/tools/send-close-request
for tool in "$app" "$scan" "$close_request"; do
  [ -x "$tool" ] || { echo "secrets: build $tool first (cmake --build --preset default)" >&2; exit 1; }
done
[ "$(id -u)" -eq 0 ] || { echo "secrets: reading a non-dumpable process's memory needs root" >&2; exit 1; }

source bench/lib.sh
bench_display secrets 1280x1024
bench_start secrets "$app"
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
# within SECONDS WHAT COMMAND...: until the command succeeds, or the run ends there.
within() {
  local deadline=$((SECONDS + $1)) what=$2
  shift 2
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "secrets: $what" >&2; exit 1; }
    sleep 0.1
  done
}
# copies PID TEXT...: copies of the texts in one process (texts on stdin, never in argv).
copies() {
  local pid=$1
  shift
  printf '%s\n' "$@" | "$scan" "$pid" | awk 'NR == 1 { print $3 + $5 }'
}
web_copies() {
  local pid n=0
  for pid in $(bench_web_process); do n=$((n + $(copies "$pid" "$@"))); done
  echo "$n"
}

bench_to_generate
passwords=()
for _ in 1 2 3 4 5; do
  before=$(clipboard)
  xdotool key Return
  within 10 "a press copied nothing new" \
    bash -c "p=\$(xclip -o -selection clipboard 2>/dev/null); [ -n \"\$p\" ] && [ \"\$p\" != '$before' ]"
  passwords+=("$(clipboard)")
done
sleep 2  # what the web process lets go of after a patch
shown=${passwords[-1]}
earlier=("${passwords[@]:0:4}")
echo "secrets: copies after 5 presses of Generate & Copy (UI process / web process)"
echo "  shown password:          $(copies "$APP_PID" "$shown") / $(web_copies "$shown")"
echo "  the four before it:      $(copies "$APP_PID" "${earlier[@]}") / $(web_copies "${earlier[@]}")"

xdotool key Tab Tab Return  # Clear
printf other >"$SCRATCH/other"
xclip -quiet -i -selection clipboard "$SCRATCH/other" >/dev/null 2>&1 &
BENCH_PIDS+=($!)
within 5 "the clipboard could not be taken" bash -c '[ "$(xclip -o -selection clipboard 2>/dev/null)" = other ]'
sleep 2
echo "  all five after Clear and the clipboard taken: $(copies "$APP_PID" "${passwords[@]}") / $(web_copies "${passwords[@]}")"
bench_close "$close_request"
