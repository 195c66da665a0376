#!/usr/bin/env bash
# Where the time from exec to the painted window goes, for Velmora and for the floor window, on
# a private Xvfb display: velmora-startup-trace (preloaded) marks each step in the program, the
# probe sees the window mapped and painted. Median of 5 starts each (RUNS changes it), in ms
# after the exec; "-" where a program has no such step. VELMORA_APP names another build of the
# program to measure. Not part of pass/fail.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
app=${VELMORA_APP:-$build/src/velmora}
probe=$build/bench/velmora-startup-probe
trace=$build/bench/velmora-startup-trace.so
close_request=$build/tools/send-close-request
print_document=$build/bench/velmora-print-start-document
floor=$build/bench/velmora-floor-window
runs=${RUNS:-5}
for tool in "$app" "$probe" "$trace" "$close_request" "$print_document" "$floor"; do
  [ -e "$tool" ] || { echo "startup_breakdown: build $tool first (make bench)" >&2; exit 1; }
done
trace=$(realpath "$trace")

source scripts/lib/xvfb.sh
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
"$print_document" --first-render >"$scratch/first-render.html"

# One start: appends its steps to the file NAME.steps, then closes the window.
measure() {
  local name=$1 line pid window
  shift
  : >"$scratch/run.steps"
  line=$(VELMORA_TRACE_FILE="$scratch/run.steps" LD_PRELOAD="$trace" "$probe" 0.5 0.95 "$@" 2>/dev/null) ||
    { echo "startup_breakdown: $name showed no page" >&2; exit 1; }
  pid=$(sed -E 's/.*pid=([0-9]+).*/\1/' <<<"$line")
  pids+=("$pid")
  # The host's last step comes after the window is painted: wait for it (at most 10 s).
  for _ in $(seq 200); do
    [ "$name" = floor ] || ! grep -q . "$scratch/run.steps" || grep -q own_frames_drawn "$scratch/run.steps" && break
    sleep 0.05
  done
  sed -E 's/.*mapped_ms=([0-9]+).*/mapped \1/' <<<"$line" >>"$scratch/run.steps"
  sed -E 's/.*painted_ms=([0-9]+).*/painted \1/' <<<"$line" >>"$scratch/run.steps"
  cat "$scratch/run.steps" >>"$scratch/$name.steps"
  window=$(xdotool search --onlyvisible --pid "$pid" | head -n1)
  "$close_request" "$window" || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill "$pid" 2>/dev/null || true
  sleep 1.5  # the web and network processes follow
}

measure velmora "$app"  # warm-up: caches of both
measure floor "$floor" "$scratch/first-render.html"
: >"$scratch/velmora.steps"
: >"$scratch/floor.steps"
for ((i = 0; i < runs; i++)); do
  measure velmora "$app"
  measure floor "$floor" "$scratch/first-render.html"
done

median() {
  awk -v s="$1" '$1 == s {print $2}' "$2" | sort -n | awk '{v[NR] = $1} END {if (NR) printf "%.0f", v[int((NR + 1) / 2)]; else printf "-"}'
}
echo "start-up steps, ms after exec, median of $runs starts (velmora / floor):"
for step in gtk_up web_view_setup realize_called realized load_called web_process_spawn_called web_process_spawned document_served \
  ready_received mount_sent mount_run picture_taken show_called mapped painted own_frames_drawn; do
  printf '  %-26s %6s %6s\n' "$step" "$(median "$step" "$scratch/velmora.steps")" \
    "$(median "$step" "$scratch/floor.steps")"
done
