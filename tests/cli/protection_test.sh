#!/usr/bin/env bash
# velmora-cli keeps its passwords as the window does: while it runs, another process of the same
# user cannot open its memory, it holds locked pages, its core limit is zero both ways, and a
# crash with cores allowed by the shell that started it writes no core file. Run as an
# unprivileged user (nobody when the test runs as root, which reads any memory); a process
# started the same way that is dumpable must be readable, proof that the reader would see one.
set -euo pipefail
cli=$1
tmp=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "protection: $*" >&2
  exit 1
}

as_user=()
mkdir "$tmp/work"
cp "$cli" "$tmp/velmora-cli"
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  chmod 755 "$tmp"
  chown nobody:nogroup "$tmp/work"
fi
core_pattern=$(cat /proc/sys/kernel/core_pattern)

# The shell of the user starts both processes, so that it is their parent (as Yama's ptrace
# scope 1 asks of a reader), then reports what it sees, a line each, and crashes velmora-cli.
# shellcheck disable=SC2016  # expanded by the inner shell
"${as_user[@]}" bash -c '
  set -u
  cd "$1"
  ulimit -c unlimited
  mkfifo out
  "$2" --count 100000000 >out &
  cli=$!
  exec 3<out
  read -r _ <&3 || { echo "no password"; exit 1; }
  sleep 600 &
  control=$!
  echo "pids $cli $control"
  if (exec 4<"/proc/$cli/mem") 2>/dev/null; then echo "cli readable"; else echo "cli unreadable"; fi
  if (exec 4<"/proc/$control/mem") 2>/dev/null; then echo "control readable"; else echo "control unreadable"; fi
  echo "limits $(awk "/^Max core file size/ {print \$5, \$6}" "/proc/$cli/limits")"
  echo "locked $(awk "/^VmLck:/ {print \$2}" "/proc/$cli/status")"
  kill "$control"
  touch before-crash
  kill -SEGV "$cli"
  wait "$cli"
  echo "status $?"
' _ "$tmp/work" "$tmp/velmora-cli" >"$tmp/report" 2>"$tmp/err" || fail "the user's shell: $(cat "$tmp/err")"

report() { sed -n "s/^$1 //p" "$tmp/report"; }
read -r cli_pid _ <<<"$(report pids)"
[ -n "$cli_pid" ] || fail "velmora-cli did not start: $(cat "$tmp/report" "$tmp/err")"
[ "$(report control)" = readable ] || fail "the reader cannot open a dumpable process of its user"
[ "$(report cli)" = unreadable ] || fail "another process of the user could open velmora-cli's memory"
[ "$(report limits)" = "0 0" ] || fail "velmora-cli's core limit (soft, hard): $(report limits)"
[ "$(report locked)" -gt 0 ] || fail "velmora-cli holds no locked pages"
status=$(report status)
[ "$status" -gt 128 ] || fail "velmora-cli did not end by the signal: status $status"
# Where the pattern puts a core (a piped pattern's handler is the system's: the limits and the
# dumpable flag above are what it goes by).
if [[ $core_pattern != '|'* ]]; then
  dir=$tmp/work
  [[ $core_pattern != /* ]] || dir=$(dirname "$core_pattern")
  cores=$(find "$dir" -maxdepth 1 -name 'core*' -newer "$tmp/work/before-crash" 2>/dev/null || true)
  [ -z "$cores" ] || fail "a core file was written: $cores"
fi
echo "protection: velmora-cli unreadable by its user, core limit 0 0, $(report locked) kB locked, no core"
