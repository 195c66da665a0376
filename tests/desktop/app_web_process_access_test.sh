#!/usr/bin/env bash
# The web process holds what the page shows, passwords among them: no other process of the same
# user may read its memory, and a crash writes no core file. It is another executable, which
# exec makes dumpable again: the program's extension, loaded into it, makes it non-dumpable, and
# the program's zero core limit is inherited. Run as an unprivileged user (nobody when the test
# runs as root, which reads any memory), as the program from the build tree and installed into a
# prefix; the same reader opens an ordinary process of that user, proof that it would see a
# readable one. (Without its extension the program does not start: app_web_process_extension.)
source "$(dirname "$0")/lib.sh"
BUILD_DIR=${BUILD_DIR:?BUILD_DIR names the build folder}

AS_USER=()
if [ "$(id -u)" -eq 0 ]; then
  AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  chmod 755 "$SCRATCH"
  chown -R nobody:nogroup "$HOME" "$TMPDIR" "$SCRATCH/xdg" "$SCRATCH/work"
fi
as_user() { "${AS_USER[@]}" "$@"; }
start_display
core_pattern=$(cat /proc/sys/kernel/core_pattern)

cmake --install "$BUILD_DIR" --prefix "$SCRATCH/prefix" >"$SCRATCH/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$SCRATCH/install.log")"
# A checkout the user cannot reach (root's home is private on Debian): the build tree's program
# and extension, copied with the same layout.
build_app=$APP
if ! as_user test -x "$APP"; then
  build_tree=$(dirname "$(dirname "$APP")")
  mkdir -p "$SCRATCH/build-tree/src" "$SCRATCH/build-tree/lib/velmora"
  cp "$APP" "$SCRATCH/build-tree/src/"
  cp -r "$build_tree/lib/velmora/web-extensions" "$SCRATCH/build-tree/lib/velmora/"
  build_app=$SCRATCH/build-tree/src/$(basename "$APP")
  chmod -R a+rX "$SCRATCH/build-tree"
fi
chmod -R a+rX "$SCRATCH/prefix"

# The reader and an ordinary process of the same user.
start_app ordinary "${AS_USER[@]}" sleep 600
# shellcheck disable=SC2154  # NAME_PID is set by start_app
wait_for 10 bash -c "[ \"\$(cat /proc/$ordinary_PID/comm)\" = sleep ]" ||
  fail "the ordinary process did not start"
# shellcheck disable=SC2016  # $0 is expanded by the inner shell
as_user bash -c 'exec 3<"/proc/$0/mem"' "$ordinary_PID" 2>"$SCRATCH/ordinary.read" ||
  fail "the reader cannot open an ordinary process: $(cat "$SCRATCH/ordinary.read")"

# name  program
CASES=(
  "build $build_app"
  "installed $SCRATCH/prefix/bin/velmora"
)
for case in "${CASES[@]}"; do
  read -r name program <<<"$case"
  # Core files allowed where the program is started: the program must refuse them itself.
  start_app "$name" bash -c 'ulimit -c unlimited && exec "$@"' _ "${AS_USER[@]}" "$program"
  pid_var="${name}_PID"
  pid=${!pid_var}
  window=$(wait_window "$pid")
  [ "$(ps -o user= -p "$pid")" = "$(as_user id -un)" ] || fail "$name: not running as $(as_user id -un)"
  web=$(pgrep -P "$pid" -f WebKitWebProcess | head -1)
  [ -n "$web" ] || fail "$name: no web process"
  awk '/^Max core file size/ { exit !($5 == 0 && $6 == 0) }' "/proc/$web/limits" ||
    fail "$name: the web process may write a core: $(grep 'core file' "/proc/$web/limits")"
  # The program's own limit too: every process it starts inherits it, not only the one whose
  # extension lowers it again.
  awk '/^Max core file size/ { exit !($5 == 0 && $6 == 0) }' "/proc/$pid/limits" ||
    fail "$name: the program may write a core: $(grep 'core file' "/proc/$pid/limits")"

  status=0
  # shellcheck disable=SC2016  # $0 is the web process's PID, expanded by the inner shell
  as_user bash -c 'exec 3<"/proc/$0/mem"' "$web" 2>"$SCRATCH/$name.read" || status=$?
  { [ "$status" -ne 0 ] && grep -q 'Permission denied' "$SCRATCH/$name.read"; } ||
    fail "$name: another process of the user could open the web process's memory"
  as_user cat "/proc/$web/environ" >/dev/null 2>&1 && fail "$name: its environment is readable"
  grep -q 'host:' "$SCRATCH/$name.out" && fail "$name: log lines: $(cat "$SCRATCH/$name.out")"

  # A crash: no core file where the pattern puts one (a piped pattern's handler is the
  # system's; the limits and the dumpable flag above are what it goes by).
  cwd=$(readlink "/proc/$web/cwd")
  kill -ABRT "$web"
  wait_for 20 bash -c "! kill -0 $web 2>/dev/null" || fail "$name: web process $web did not end"
  if [[ $core_pattern != '|'* ]]; then
    dir=$cwd
    [[ $core_pattern != /* ]] || dir=$(dirname "$core_pattern")
    cores=$(find "$dir" -maxdepth 1 -name 'core*' -newer "$SCRATCH/$name.out" 2>/dev/null || true)
    [ -z "$cores" ] || fail "$name: a core file was written: $cores"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$name: web process $web core limit 0, unreadable, no core"
done
echo "web process: ok"
