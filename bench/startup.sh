#!/usr/bin/env bash
# Start-up of Velmora against a floor and WebKitGTK's MiniBrowser, all on a private Xvfb display
# in one run: the median time from exec to the window showing the page (its first paint), and
# the median peak RSS of the UI process, of its web process and of all its processes together.
# The floor (velmora-floor-window) is a bare WebKitGTK window showing the same first render as
# static HTML, without the session; MiniBrowser shows the start document. Not part of pass/fail.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps build test desktop bench

build=build/default
app=${VELMORA_APP:-$build/src/velmora}
probe=$build/bench/velmora-startup-probe
close_request=$build/tools/send-close-request
print_document=$build/bench/velmora-print-start-document
floor=$build/bench/velmora-floor-window
minibrowser=$(pkg-config --variable=libdir webkit2gtk-4.1)/webkit2gtk-4.1/MiniBrowser
runs=${RUNS:-5}
for tool in "$app" "$probe" "$close_request" "$print_document" "$floor"; do
  [ -x "$tool" ] || { echo "startup: build $tool first (make bench)" >&2; exit 1; }
done
[ -x "$minibrowser" ] || { echo "startup: no MiniBrowser at $minibrowser" >&2; exit 1; }

source scripts/lib/xvfb.sh
source scripts/lib/window.sh
scratch=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  xvfb_stop
  rm -rf "$scratch"
}
trap cleanup EXIT
xvfb_start 1920x1200
export XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
"$print_document" >"$scratch/start.html"
"$print_document" --first-render >"$scratch/first-render.html"

kib() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
descendants() {
  local child
  # shellcheck disable=SC2013  # the files hold space-separated PIDs, read as words
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
    echo "$child"
    descendants "$child"
  done
}

# One start: prints "painted_ms ui_peak_kib web_peak_kib total_peak_kib", then closes the window.
measure() {
  local line pid painted window children web=0 child total
  line=$("$probe" 0.5 0.95 "$@" 2>/dev/null) || { echo "startup: $1 showed no page" >&2; exit 1; }
  pid=$(sed -E 's/.*pid=([0-9]+).*/\1/' <<<"$line")
  painted=$(sed -E 's/.*painted_ms=([0-9]+).*/\1/' <<<"$line")
  pids+=("$pid")
  sleep 1
  children=$(descendants "$pid")
  total=$(kib "$pid")
  for child in $children; do
    if grep -q WebKitWebProcess "/proc/$child/cmdline" 2>/dev/null; then web=$(kib "$child"); fi
    total=$((total + $(kib "$child")))
  done
  echo "$painted $(kib "$pid") $web $total"
  window=$(wait_for_window "$pid" 10) || true
  "$close_request" "$window" || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill "$pid" 2>/dev/null || true
  sleep 1.5  # the web and network processes follow
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

measure "$app" >/dev/null  # warm-up: caches of all three
measure "$floor" "$scratch/first-render.html" >/dev/null
measure "$minibrowser" "file://$scratch/start.html" >/dev/null
: >"$scratch/velmora"
: >"$scratch/floor"
: >"$scratch/minibrowser"
for ((i = 0; i < runs; i++)); do
  measure "$app" >>"$scratch/velmora"
  measure "$floor" "$scratch/first-render.html" >>"$scratch/floor"
  measure "$minibrowser" "file://$scratch/start.html" >>"$scratch/minibrowser"
done

column() { awk -v c="$1" '{print $c}' "$2" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
mib() { awk -v k="$1" 'BEGIN {printf "%.0f", k / 1024}'; }

echo "start-up, median of $runs runs each (velmora / floor / MiniBrowser; ratios velmora to each):"
report() {
  local name=$1 col=$2 unit=$3 goal_floor=$4 goal_mini=$5 v f m
  v=$(column "$col" "$scratch/velmora") f=$(column "$col" "$scratch/floor")
  m=$(column "$col" "$scratch/minibrowser")
  if [ "$unit" = MiB ]; then v=$(mib "$v") f=$(mib "$f") m=$(mib "$m"); fi
  printf '  %-26s %6s %6s %6s %s   / floor %s (goal %s)   / MiniBrowser %s (goal %s)\n' \
    "$name" "$v" "$f" "$m" "$unit" "$(ratio "$v" "$f")" "$goal_floor" "$(ratio "$v" "$m")" "$goal_mini"
}
report "exec to page painted" 1 ms "<= 1.1" "<= 0.8"
report "peak RSS, UI process" 2 MiB - -
report "peak RSS, web process" 3 MiB - -
report "peak RSS, all processes" 4 MiB "<= 1.05" -
