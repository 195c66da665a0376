#!/usr/bin/env bash
# Where copies of the passwords are: five Generate & Copy presses on a private Xvfb display, then
# Clear and another client taking the clipboard. Counts the copies of the shown password and of
# the four before it in the UI process and in its web process, and of all five afterwards, with
# secret-scan (private memory through /proc/PID/mem; needs root), in each form it looks for:
# UTF-8, UTF-16, every character as a \u escape (lower- or upper-case hex) or as an HTML
# character reference (hex either case, decimal).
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
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
# within SECONDS WHAT COMMAND...: until the command succeeds, or the run ends there.
within() {
  local deadline=$((SECONDS + $1)) what=$2
  shift 2
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "secrets: $what" >&2; exit 1; }
    sleep 0.1
  done
}
# forms PID... -- TEXT...: "FORM N" pairs, each the copies of the texts in that form summed over
# the processes (texts on stdin, never in argv).
forms() {
  local pids=()
  while [ "$1" != -- ]; do pids+=("$1"); shift; done
  shift
  [ ${#pids[@]} -gt 0 ] || { echo "(no process)"; return; }
  printf '%s\n' "$@" | "$scan" "${pids[@]}" | awk '
    /^[0-9]+ / { for (i = 2; i < NF; i += 2) { if (!(i in name)) { name[i] = $i; last = i } n[i] += $(i + 1) } }
    END { for (i = 2; i <= last; i += 2) printf "%s%s %d", (i > 2 ? "  " : ""), name[i], n[i]; print "" }'
}
# report LABEL TEXT...: the copies in each form in the UI process, then in its web processes.
report() {
  local label=$1
  shift
  echo "  $label"
  echo "    UI process:  $(forms "$APP_PID" -- "$@")"
  # shellcheck disable=SC2046 # one word per PID
  echo "    web process: $(forms $(bench_web_process) -- "$@")"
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
echo "secrets: copies after 5 presses of Generate & Copy, by form"
report "shown password:" "$shown"
report "the four before it:" "${earlier[@]}"

tab_keys generate clear
xdotool key "${TAB_KEYS[@]}" Return
printf other >"$SCRATCH/other"
xclip -quiet -i -selection clipboard "$SCRATCH/other" >/dev/null 2>&1 &
BENCH_PIDS+=($!)
within 5 "the clipboard could not be taken" clipboard_is other
sleep 2
report "all five after Clear and the clipboard taken:" "${passwords[@]}"
bench_close "$close_request"
