#!/usr/bin/env bash
# velmora-cli as a process: exit codes, which stream says what, and the shape of the output.
set -u
cli=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
passed=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run EXPECTED_STATUS ARGS... : leaves stdout in $tmp/out and stderr in $tmp/err
run() {
  local want=$1
  shift
  "$cli" "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  if [ "$got" -ne "$want" ]; then fail "velmora-cli $* exited $got, wanted $want"; return 1; fi
  passed=$((passed + 1))
}

expect_stderr() {  # exact first line of stderr, and nothing on stdout
  [ ! -s "$tmp/out" ] || fail "$1: stdout not empty"
  [ "$(head -n 1 "$tmp/err")" = "$2" ] || fail "$1: stderr was '$(head -n 1 "$tmp/err")'"
}

run 1 --no-digits --no-lowercase --no-uppercase --no-symbols &&
  expect_stderr "pool empty" "Character pool is empty — enable at least one set or add custom characters."
run 1 --length 3 &&
  expect_stderr "too short" "Increase length to at least 4 to include all selected sets."
run 1 --include-ambiguous --no-digits --no-lowercase --no-uppercase --no-symbols --custom "" &&
  expect_stderr "empty custom" "Character pool is empty — enable at least one set or add custom characters."

for bad in "--length 0" "--length 513" "--length 12x" "--length" "--count -1" "--frobnicate" "--custom"; do
  # shellcheck disable=SC2086
  if run 2 $bad; then
    [ ! -s "$tmp/out" ] || fail "$bad: stdout not empty"
    grep -q '^Usage: velmora-cli' "$tmp/err" || fail "$bad: no usage on stderr"
  fi
done

run 0 --help && grep -q '^Usage: velmora-cli' "$tmp/out" && [ ! -s "$tmp/err" ] || fail "--help"
run 0 --version && grep -qE '^velmora-cli [0-9]+\.[0-9]+' "$tmp/out" || fail "--version"

# Defaults: one 16-character password led by a digit, lower, upper and symbol without look-alikes.
if run 0; then
  [ "$(wc -l <"$tmp/out")" -eq 1 ] || fail "default: not one line"
  grep -qxE '[347][a-km-npr-z][AC-FHJ-NP-RT-Y][!#$%&*+,.:;<=>?@^_~-][!#$%&*+,.:;<=>?@^_~3-47a-km-npr-zAC-FHJ-NP-RT-Y-]{12}' "$tmp/out" ||
    fail "default password has the wrong shape: $(tr -c '\n' x <"$tmp/out")"
  [ ! -s "$tmp/err" ] || fail "default: stderr not empty"
fi

if run 0 --count 1000 --length 40 --no-symbols --no-uppercase --no-lowercase; then
  [ "$(grep -cxE '[347]{40}' "$tmp/out")" -eq 1000 ] || fail "digits only: wrong lines"
  [ "$(sort -u "$tmp/out" | wc -l)" -gt 990 ] || fail "digits only: repeated passwords"
fi

if run 0 --count 3 --length 7 --no-digits --no-lowercase --no-uppercase --no-symbols --custom "ab b"; then
  [ "$(grep -cxE '[ab]{7}' "$tmp/out")" -eq 3 ] || fail "custom ab: $(cat "$tmp/out")"
fi

if run 0 --length 512 --emoji --no-digits --no-lowercase --no-uppercase --no-symbols; then
  chars=$(head -c -1 "$tmp/out" | LC_ALL=C.UTF-8 wc -m)
  [ "$chars" = 512 ] || fail "emoji: $chars characters"
fi

# --readout: the window's readout line for the same settings, also where generation fails.
expect_readout() {  # EXPECTED_LINE ARGS...
  local want=$1
  shift
  if run 0 --readout "$@"; then
    [ "$(cat "$tmp/out")" = "$want" ] || fail "--readout $*: '$(cat "$tmp/out")'"
    [ ! -s "$tmp/err" ] || fail "--readout $*: stderr not empty"
  fi
}
expect_readout "Entropy: 96.7 bits • Pool: 66 • Strong"
expect_readout "Entropy: 104.9 bits • Pool: 94 • Strong" --include-ambiguous
expect_readout "Entropy: 18.1 bits • Pool: 66 • Weak" --length 3
expect_readout "Entropy: 0.0 bits • Pool: 0 • Weak" --no-digits --no-lowercase --no-uppercase --no-symbols
expect_readout "Entropy: 112.0 bits • Pool: 2 • Excellent" --length 112 --custom ab \
  --no-digits --no-lowercase --no-uppercase --no-symbols
expect_readout "Entropy: 3386.7 bits • Pool: 98 • Excellent" --length 512 --emoji \
  --no-digits --no-lowercase --no-uppercase --no-symbols

run 0 --count 0 && { [ ! -s "$tmp/out" ] || fail "--count 0 printed something"; }

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
