#!/usr/bin/env bash
# A fuzzing campaign (not part of CI): each libFuzzer target, with ASan and UBSan, until it has
# run FUZZ_RUNS inputs (default 10^7) or FUZZ_HOURS (default 2) have passed, starting from the
# corpus kept in fuzz/corpus/<target>; then the corpus is minimized back into fuzz/corpus and
# the line coverage of the whole corpus is reported with llvm-cov. Findings stay in
# build/fuzz-campaign/<target>-crash-* and end the run with status 1.
#   bench/fuzz_campaign.sh [TARGET...]   (default: every target)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps build fuzz

runs=${FUZZ_RUNS:-10000000}
seconds=$(awk -v h="${FUZZ_HOURS:-2}" 'BEGIN { printf "%d", h * 3600 }')
out=build/fuzz-campaign
mkdir -p "$out"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
# The same targets built for coverage, without the sanitizers: run over the corpus only.
cmake -S . -B build/fuzz-coverage -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMORA_TESTS=OFF -DVELMORA_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link -fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
cmake --build build/fuzz-coverage -j"$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find build/fuzz/fuzz -maxdepth 1 -name 'fuzz_*' -type f -executable \
    -printf '%f\n' | sort)
fi

status=0
printf '%-22s %12s %10s %9s %s\n' target executions seconds coverage findings
for target in "${targets[@]}"; do
  kept=fuzz/corpus/$target
  work=$out/$target
  rm -rf "$work"
  mkdir -p "$kept" "$work"
  log=$out/$target.log
  start=$SECONDS
  found=none
  if ! "build/fuzz/fuzz/$target" -runs="$runs" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$out/$target-" "$work" "$kept" >"$log" 2>&1; then
    found=$(find "$out" -maxdepth 1 \( -name "$target-crash-*" -o -name "$target-leak-*" \
      -o -name "$target-timeout-*" \) | sort | tr '\n' ' ')
    status=1
  fi
  elapsed=$((SECONDS - start))
  executed=$(awk '/stat::number_of_executed_units/ { print $NF }' "$log")

  # The smallest set of inputs with the same coverage replaces the kept corpus.
  minimized=$out/$target.min
  rm -rf "$minimized"
  mkdir -p "$minimized"
  "build/fuzz/fuzz/$target" -merge=1 "$minimized" "$kept" "$work" >"$out/$target.merge.log" 2>&1
  rm -rf "$kept"
  mv "$minimized" "$kept"

  # Line coverage of the kept corpus, over the project's own sources.
  profile=$out/$target.profraw
  LLVM_PROFILE_FILE=$profile "build/fuzz-coverage/fuzz/$target" -runs=0 "$kept" \
    >"$out/$target.coverage.log" 2>&1 || true
  llvm-profdata merge -sparse "$profile" -o "$out/$target.profdata"
  coverage=$(llvm-cov report "build/fuzz-coverage/fuzz/$target" \
    -instr-profile="$out/$target.profdata" -ignore-filename-regex='/usr/|build/' |
    awk '/^TOTAL/ { print $(NF-3) }')
  printf '%-22s %12s %10s %9s %s\n' "$target" "${executed:-?}" "$elapsed" "${coverage:-?}" "$found"
done
exit "$status"
