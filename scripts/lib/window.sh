# shellcheck shell=bash
# Waiting for a program's window, for the scripts, tests and benchmarks that source this file.
#   wait_for_window PID [SECONDS]  prints the id of the process's first visible window once it
#                                  is viewable; status 1 when SECONDS (default 60) pass first,
#                                  2 when the process ends first
# Needs xdotool and a DISPLAY. Safe under `set -euo pipefail`.

wait_for_window() {
  local pid=$1 id deadline=$((SECONDS + ${2:-60}))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || return 2
    id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  return 1
}
