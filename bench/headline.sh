#!/usr/bin/env bash
# The headline figures, each in one run against its anchor: velmora-cli against pwgen (one
# password per process, and 100,000 in one), start-up time and all-process memory against the
# floor and MiniBrowser, and a Generate & Copy click with 100 KB of custom text against one with
# an empty field. A few minutes; `make bench-headline` builds first. Not part of pass/fail.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/default/bench/velmora-bench
[ -x "$bench" ] || { echo "headline: build $bench first (make bench-headline)" >&2; exit 1; }

echo "== velmora-cli against pwgen"
PEERS=pwgen bench/peers.sh

echo "== start-up against the floor and MiniBrowser"
bench/startup.sh | grep -E '^start-up|exec to page painted|all processes'

echo "== Generate & Copy click, 100 KB of custom text against an empty field"
"$bench" --benchmark_filter='^BM_Click_Generate/' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '$1 ~ /_median"?$/ {
      gsub(/"/, "", $1); sub(/_median$/, "", $1); t[$1] = $4; unit = $5; gsub(/"/, "", unit) }
    END {
      empty = t["BM_Click_Generate/0"]; full = t["BM_Click_Generate/102400"]
      printf "  empty field %10.1f %s   100 KB %10.1f %s   100 KB / empty = %.2f x (median of 5)\n",
        empty, unit, full, unit, (empty > 0 ? full / empty : 0) }'
