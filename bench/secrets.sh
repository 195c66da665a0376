#!/usr/bin/env bash
# Where copies of the passwords are, by the way the clipboard was read. For passwords of 16, 40
# and 512 characters, on a private Xvfb display: five Generate & Copy presses (copies of the
# shown password and of the four before it); then, for each target the window offers, one more
# Generate & Copy, a read of that target alone, Clear, and other clients taking the clipboard and
# the primary selection; last the same with the password selected in its field and copied with
# Ctrl+C. Counts, with secret-scan (private memory through /proc/PID/mem; needs root), the copies
# of each round's password in the UI process and in its web process in each form it looks for
# (UTF-8, UTF-16, Latin-1, every character as a \u escape or an HTML character reference), whole
# and in parts of at least 12 bytes.
# VELMORA_APP names another build to measure, an older one for a before-and-after;
# VELMORA_SECRETS_LENGTHS other lengths. A benchmark, not part of pass/fail.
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
clipboard() { xclip -o -selection "${2:-clipboard}" ${1:+-t "$1"} 2>/dev/null || true; }
clipboard_is() { [ "$(clipboard "" "${2:-clipboard}")" = "$1" ]; }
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
# the processes, the forms without a copy left out (texts on stdin, never in argv).
forms() {
  local pids=()
  while [ "$1" != -- ]; do pids+=("$1"); shift; done
  shift
  [ ${#pids[@]} -gt 0 ] || { echo "(no process)"; return; }
  printf '%s\n' "$@" | "$scan" "${pids[@]}" | awk '
    /^[0-9]+ / { for (i = 2; i < NF; i += 2) { if (!(i in name)) { name[i] = $i; last = i } n[i] += $(i + 1) } }
    END { out = ""; for (i = 2; i <= last; i += 2) if (n[i] > 0) out = out sprintf("%s%s %d", (out != "" ? "  " : ""), name[i], n[i]); print (out == "" ? "none" : out) }'
}
# report LABEL TEXT...: the copies in each form in the UI process, then in its web processes.
report() {
  local label=$1
  shift
  printf '    %-34s UI: %s\n' "$label" "$(forms "$APP_PID" -- "$@")"
  # shellcheck disable=SC2046 # one word per PID
  printf '    %-34s web: %s\n' "" "$(forms $(bench_web_process) -- "$@")"
}
# generate: one Generate & Copy press (the focus is on the button); the new password in $password.
generate() {
  local before
  before=$(clipboard)
  xdotool key Return
  within 10 "a press copied nothing new" \
    bash -c "p=\$(xclip -o -selection clipboard 2>/dev/null); [ -n \"\$p\" ] && [ \"\$p\" != '$before' ]"
  password=$(clipboard)
}
taken=0
# take_selections: other clients take the clipboard and the primary selection.
take_selections() {
  local selection
  taken=$((taken + 1))
  for selection in clipboard primary; do
    printf 'other %s' "$taken" >"$SCRATCH/other"
    xclip -quiet -i -selection "$selection" "$SCRATCH/other" >/dev/null 2>&1 &
    BENCH_PIDS+=($!)
    within 5 "the $selection could not be taken" clipboard_is "other $taken" "$selection"
  done
}
# clear_and_take: Clear (from Generate & Copy and back), the selections taken.
clear_and_take() {
  tab_keys generate clear
  xdotool key --delay 20 "${TAB_KEYS[@]}" Return
  tab_keys clear generate
  xdotool key --delay 20 "${TAB_KEYS[@]}"
  take_selections
  sleep 2  # what the web process lets go of after a patch
}

for length in ${VELMORA_SECRETS_LENGTHS:-16 40 512}; do
  bench_start secrets "$app"
  tab_keys start length
  xdotool windowfocus --sync "$WINDOW"
  xdotool key --delay 20 "${TAB_KEYS[@]}" ctrl+a
  xdotool type --delay 20 "$length"
  tab_keys length generate
  xdotool key --delay 20 "${TAB_KEYS[@]}"
  echo "secrets: $length characters"
  passwords=()
  for _ in 1 2 3 4 5; do
    generate
    passwords+=("$password")
  done
  sleep 2
  report "shown, after 5 presses:" "${passwords[-1]}"
  report "the four before it:" "${passwords[@]:0:4}"
  clear_and_take
  report "all five, Clear, selections taken:" "${passwords[@]}"

  generate
  mapfile -t targets < <(clipboard TARGETS | grep -vxE 'TARGETS|MULTIPLE|TIMESTAMP|SAVE_TARGETS')
  echo "  each target read once, then Clear and the selections taken:"
  for target in "${targets[@]}"; do
    generate
    clipboard "$target" >/dev/null
    clear_and_take
    report "$target:" "$password"
  done

  generate
  take_selections
  tab_keys generate password
  xdotool key --delay 20 "${TAB_KEYS[@]}" ctrl+a ctrl+c
  within 5 "Ctrl+C copied nothing" clipboard_is "$password"
  tab_keys password generate
  xdotool key --delay 20 "${TAB_KEYS[@]}"
  clear_and_take
  report "Ctrl+C in the field:" "$password"
  bench_close "$close_request"
done
