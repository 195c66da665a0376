#!/usr/bin/env bash
# Password-shaped strings (16 printable ASCII characters and a newline) that velmora-cli leaves
# where another process of its user, or a crash, could get them: it writes 16-character
# passwords into a pipe nobody reads after the first line; a process of the same user reads its
# writable memory through /proc/PID/mem, then SIGSEGV with cores allowed, and the core is
# counted. Runs as nobody under root. VELMORA_CLI names another build, for a before-and-after.
# A benchmark, not part of pass/fail.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${VELMORA_CLI:-build/default/cli/velmora-cli}
[ -x "$cli" ] || { echo "cli-secrets: build velmora-cli first" >&2; exit 1; }
pattern=$(cat /proc/sys/kernel/core_pattern)
[[ $pattern != '|'* && $pattern != /* ]] ||
  { echo "cli-secrets: core_pattern '$pattern' puts cores elsewhere" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$cli" "$tmp/velmora-cli"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  chmod 755 "$tmp"
  mkdir "$tmp/work" && chown nobody:nogroup "$tmp/work"
else
  mkdir "$tmp/work"
fi

# shellcheck disable=SC2016  # expanded by the inner shell
"${as_user[@]}" bash -c '
  cd "$1"
  ulimit -c unlimited
  mkfifo out
  "$2" --count 100000000 >out &
  cli=$!
  exec 3<out
  read -r _ <&3
  python3 - "$cli" <<"PY"
import re, sys
pid = sys.argv[1]
found = 0
try:
    with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/mem", "rb") as mem:
        for line in maps:
            fields = line.split()
            if "w" not in fields[1]:
                continue
            start, end = (int(x, 16) for x in fields[0].split("-"))
            try:
                mem.seek(start)
                found += len(re.findall(rb"(?<![\x21-\x7e])[\x21-\x7e]{16}\n", mem.read(end - start)))
            except OSError:
                pass
    print(f"memory read by another process of the user: {found} password-shaped strings")
except OSError as e:
    print(f"memory read by another process of the user: refused ({e.strerror})")
PY
  kill -SEGV "$cli"
  wait "$cli" || true
' _ "$tmp/work" "$tmp/velmora-cli"
cores=$(find "$tmp/work" -maxdepth 1 -name 'core*')
if [ -z "$cores" ]; then
  echo "core after SIGSEGV with cores allowed: none"
else
  n=$(find "$tmp/work" -maxdepth 1 -name 'core*' -exec cat {} + | grep -caP '(?<![\x21-\x7e])[\x21-\x7e]{16}$' || true)
  echo "core after SIGSEGV with cores allowed: $n password-shaped strings"
fi
