#!/usr/bin/env bash
# Times velmora-cli against the password generators Debian ships, in one run:
#  (a) one password per process, (b) 100,000 passwords in one process (where the peer can).
# Prints the time of each and velmora-cli's ratio. PEERS=pwgen leaves the others out (the
# headline figures). Not part of pass/fail.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps bench
cli=${VELMORA_CLI:-build/default/cli/velmora-cli}
[ -x "$cli" ] || { echo "peers: build velmora-cli first (make bench)" >&2; exit 1; }
runs=${RUNS:-100}
bulk=100000
peers=${PEERS:-all}
wanted() { [ "$peers" = all ] || [ "$peers" = "${1%% *}" ]; }

now() { date +%s%N; }

# Median of 5 batches of $runs sequential runs, in microseconds per run.
per_process() {
  local samples=()
  for _ in 1 2 3 4 5; do
    local start end
    start=$(now)
    for ((i = 0; i < runs; i++)); do "$@" >/dev/null; done
    end=$(now)
    samples+=($(((end - start) / runs / 1000)))
  done
  printf '%s\n' "${samples[@]}" | sort -n | sed -n 3p
}

# Median of 5 runs of one bulk command, in microseconds: a fast run takes a few milliseconds.
bulk_us() {
  local samples=()
  for _ in 1 2 3 4 5; do
    local start end
    start=$(now)
    "$@" >/dev/null
    end=$(now)
    samples+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${samples[@]}" | sort -n | sed -n 3p
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

echo "(a) one 16-character password per process, median of 5 x $runs runs"
v=$(per_process "$cli")
printf '  %-34s %6d us\n' "velmora-cli" "$v"
for peer in "pwgen -s 16 1" "apg -a 1 -n 1 -m 16 -x 16" "keepassxc-cli generate -L 16"; do
  wanted "$peer" || continue
  # shellcheck disable=SC2086
  p=$(per_process $peer)
  printf '  %-34s %6d us   velmora-cli / peer = %s x\n' "$peer" "$p" "$(ratio "$v" "$p")"
done

echo "(b) many passwords in one process, median of 5 runs (apg is slow: it gets fewer)"
rate() { awk -v n="$1" -v us="$2" 'BEGIN { printf "%.0f", (us > 0 ? n * 1000000 / us : 0) }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }
v=$(bulk_us "$cli" --count "$bulk")
vr=$(rate "$bulk" "$v")
printf '  %-34s %8s ms  %9d passwords/s\n' "velmora-cli --count $bulk" "$(ms "$v")" "$vr"
for peer in "$bulk pwgen -1 -s 16 $bulk" "2000 apg -a 1 -n 2000 -m 16 -x 16"; do
  read -r n cmd <<<"$peer"
  wanted "$cmd" || continue
  # shellcheck disable=SC2086
  p=$(bulk_us $cmd)
  pr=$(rate "$n" "$p")
  printf '  %-34s %8s ms  %9d passwords/s   velmora-cli throughput / peer = %s x\n' "$cmd" "$(ms "$p")" "$pr" "$(ratio "$vr" "$pr")"
done
