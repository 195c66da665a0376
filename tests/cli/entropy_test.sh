#!/usr/bin/env bash
# velmora-cli where the system refuses randomness, as old kernels and seccomp profiles do:
# getrandom refused falls back to /dev/urandom once seeded; with that refused too there is no
# password, a one-line reason and status 1, and so with a character device that is not the
# kernel's generator in the place of /dev/urandom.
# Usage: entropy_test.sh REFUSE_SYSCALLS VELMORA_CLI [--static]
# --static: the program loads no libraries, so opening files can be refused from the start.
set -u
refuse=$1
cli=$2
static=${3:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8
failures=0
passed=0
no_random="velmora-cli: the system's random number generator is not available, so no password was made"

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run EXPECTED_STATUS RULES -- ARGS...: stdout in $tmp/out, stderr in $tmp/err
run() {
  local want=$1
  shift
  local rules=()
  while [ "$1" != -- ]; do rules+=("$1"); shift; done
  shift
  "$refuse" "${rules[@]}" -- "$cli" "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  if [ "$got" -ne "$want" ]; then
    fail "${rules[*]}: velmora-cli $* exited $got, wanted $want: $(head -c 300 "$tmp/err")"
    return 1
  fi
  passed=$((passed + 1))
}

# The launcher runs its program and hands back its status.
"$refuse" getrandom=EPERM -- /bin/sh -c 'exit 7'
[ $? -eq 7 ] || fail "refuse-syscalls does not run its program"

# Refused, the fallback gives passwords as usual.
for rules in getrandom=ENOSYS getrandom=EPERM; do
  if run 0 "$rules" -- --count 3 --length 20; then
    [ "$(grep -cxE '.{20}' "$tmp/out")" -eq 3 ] || fail "$rules: not 3 passwords: $(tr -c '\n' x <"$tmp/out")"
    [ "$(sort -u "$tmp/out" | wc -l)" -eq 3 ] || fail "$rules: repeated passwords"
    [ ! -s "$tmp/err" ] || fail "$rules: stderr '$(cat "$tmp/err")'"
  fi
done

# No randomness at all: nothing on stdout, the reason on stderr.
refusals=("getrandom=ENOSYS poll=EPERM ppoll=EPERM" "getrandom=EPERM poll=EPERM ppoll=EPERM"
  "getrandom=EIO" "getrandom=EINVAL")
if [ "$static" = --static ]; then
  refusals+=("getrandom=EPERM open=EACCES openat=EACCES")
fi
for rules in "${refusals[@]}"; do
  for args in "" "--count 5 --length 30"; do
    # shellcheck disable=SC2086
    if run 1 $rules -- $args; then
      [ ! -s "$tmp/out" ] || fail "$rules $args: stdout not empty"
      [ "$(cat "$tmp/err")" = "$no_random" ] || fail "$rules $args: stderr '$(cat "$tmp/err")'"
    fi
  done
done

# /dev/zero bound over /dev/urandom, in a mount namespace of the test's own, is a character
# device but not the kernel's generator: refused as a missing device is. The same run without the
# bind is the control: the namespace alone changes nothing.
namespace=()
binds='mount --bind /dev/zero /dev/urandom'
if unshare -m sh -c "$binds" 2>/dev/null; then
  namespace=(unshare -m)
elif unshare -rm sh -c "$binds" 2>/dev/null; then
  namespace=(unshare -rm)
fi
if [ ${#namespace[@]} -eq 0 ]; then
  echo "SKIP: no mount namespace here in which a device can be bound over /dev/urandom"
else
  # in_namespace BIND_SOURCE STATUS RULE: velmora-cli --count 3 with BIND_SOURCE (or nothing)
  # over /dev/urandom
  in_namespace() {
    local source=$1 want=$2 rule=$3
    # shellcheck disable=SC2016
    "${namespace[@]}" sh -c '[ -z "$1" ] || mount --bind "$1" /dev/urandom || exit 125
      shift; exec "$@"' sh "$source" "$refuse" "$rule" -- "$cli" --count 3 --length 20 \
      >"$tmp/out" 2>"$tmp/err"
    local got=$?
    if [ "$got" -ne "$want" ]; then
      fail "${source:-no bind}, $rule: exited $got, wanted $want: $(head -c 300 "$tmp/err")"
      return 1
    fi
    passed=$((passed + 1))
  }
  for rule in getrandom=ENOSYS getrandom=EPERM; do
    if in_namespace "" 0 "$rule"; then
      [ "$(sort -u "$tmp/out" | grep -cxE '.{20}')" -eq 3 ] ||
        fail "no bind, $rule: not 3 different passwords"
    fi
    if in_namespace /dev/zero 1 "$rule"; then
      [ ! -s "$tmp/out" ] || fail "/dev/zero, $rule: stdout not empty"
      [ "$(cat "$tmp/err")" = "$no_random" ] || fail "/dev/zero, $rule: stderr '$(cat "$tmp/err")'"
    fi
  done
fi

# What needs no randomness still works without it.
# shellcheck disable=SC2086
run 0 getrandom=EPERM poll=EPERM ppoll=EPERM -- --readout &&
  { [ "$(cat "$tmp/out")" = "Entropy: 96.7 bits • Pool: 66 • Strong" ] || fail "--readout: '$(cat "$tmp/out")'"; }
run 0 getrandom=EPERM poll=EPERM ppoll=EPERM -- --count 0 &&
  { if [ -s "$tmp/out" ] || [ -s "$tmp/err" ]; then fail "--count 0: output"; fi; }
run 1 getrandom=EPERM poll=EPERM ppoll=EPERM -- --length 3 &&
  { grep -q 'needs --length=4 or more' "$tmp/err" || fail "too short: '$(cat "$tmp/err")'"; }

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
