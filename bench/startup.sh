#!/usr/bin/env bash
# Start-up of Velmora against WebKitGTK's MiniBrowser showing the same start document, both on
# a private Xvfb display, in one run: the median time from exec to the window showing the page
# (its first paint), and the median peak RSS of each UI process (and, for reference, of its web
# process). Not part of pass/fail.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps build desktop bench

build=build/default
app=$build/src/velmora
probe=$build/bench/velmora-startup-probe
close_request=$build/tests/desktop/send-close-request
print_document=$build/bench/velmora-print-start-document
minibrowser=$(pkg-config --variable=libdir webkit2gtk-4.1)/webkit2gtk-4.1/MiniBrowser
runs=${RUNS:-5}
for tool in "$app" "$probe" "$close_request" "$print_document"; do
  [ -x "$tool" ] || { echo "startup: build $tool first (make bench)" >&2; exit 1; }
done
[ -x "$minibrowser" ] || { echo "startup: no MiniBrowser at $minibrowser" >&2; exit 1; }

scratch=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

mkfifo "$scratch/displayfd"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1200x24 3>"$scratch/displayfd" >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 number <"$scratch/displayfd"
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
export XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
"$print_document" >"$scratch/start.html"

kib() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

# One start: prints "painted_ms ui_peak_kib web_peak_kib", then closes the window.
measure() {
  local line pid painted window children web=0 child
  line=$("$probe" 0.5 0.95 "$@" 2>/dev/null) || { echo "startup: $1 showed no page" >&2; exit 1; }
  pid=$(sed -E 's/.*pid=([0-9]+).*/\1/' <<<"$line")
  painted=$(sed -E 's/.*painted_ms=([0-9]+).*/\1/' <<<"$line")
  pids+=("$pid")
  sleep 1
  children=$(cat "/proc/$pid/task/"*/children 2>/dev/null || true)
  for child in $children; do
    if grep -q WebKitWebProcess "/proc/$child/cmdline" 2>/dev/null; then web=$(kib "$child"); fi
  done
  echo "$painted $(kib "$pid") $web"
  window=$(xdotool search --onlyvisible --pid "$pid" | head -n1)
  "$close_request" "$window" || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill "$pid" 2>/dev/null || true
  sleep 1.5  # the web and network processes follow
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

measure "$app" >/dev/null  # warm-up: caches of both
measure "$minibrowser" "file://$scratch/start.html" >/dev/null
: >"$scratch/velmora" >"$scratch/minibrowser"
for ((i = 0; i < runs; i++)); do
  measure "$app" >>"$scratch/velmora"
  measure "$minibrowser" "file://$scratch/start.html" >>"$scratch/minibrowser"
done

column() { awk -v c="$1" '{print $c}' "$2" | median; }
v_ms=$(column 1 "$scratch/velmora") m_ms=$(column 1 "$scratch/minibrowser")
v_ui=$(column 2 "$scratch/velmora") m_ui=$(column 2 "$scratch/minibrowser")
v_web=$(column 3 "$scratch/velmora") m_web=$(column 3 "$scratch/minibrowser")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
mib() { awk -v k="$1" 'BEGIN {printf "%.0f", k / 1024}'; }

echo "start-up, median of $runs runs each (exec to the page painted in the window):"
printf '  velmora      %5d ms\n  MiniBrowser  %5d ms\n  ratio        %5s   (target <= 0.8)\n' \
  "$v_ms" "$m_ms" "$(ratio "$v_ms" "$m_ms")"
echo "peak RSS of the UI process, median:"
printf '  velmora      %5s MiB\n  MiniBrowser  %5s MiB\n  ratio        %5s   (target <= 0.6)\n' \
  "$(mib "$v_ui")" "$(mib "$m_ui")" "$(ratio "$v_ui" "$m_ui")"
printf 'peak RSS of the web process, median: velmora %s MiB, MiniBrowser %s MiB\n' \
  "$(mib "$v_web")" "$(mib "$m_web")"
