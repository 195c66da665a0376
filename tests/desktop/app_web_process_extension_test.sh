#!/usr/bin/env bash
# The program's extension in the web process (what makes that process non-dumpable and carries
# the patches past WebKit's buffers) cannot be lost without a word: a page is mounted only in a
# web process that answered the program's hello. A missing or broken extension, and a page
# brought back after the extension broke, end the program with status 1 and the message, the
# window never shown with an unprotected page; WEBKIT_INJECTED_BUNDLE_PATH loads nothing; under
# WebKit's sandbox the extension loads from a folder outside /usr. Run as an unprivileged user
# (nobody under root): a non-dumpable process's /proc files then belong to root, not to it.
source "$(dirname "$0")/lib.sh"
EXTENSION=${EXTENSION:?EXTENSION names the built extension}
FOREIGN_BUNDLE=${FOREIGN_BUNDLE:?FOREIGN_BUNDLE names the stand-in injected bundle}
SILENT_EXTENSION=${SILENT_EXTENSION:?SILENT_EXTENSION names the extension that never answers}

AS_USER=()
if [ "$(id -u)" -eq 0 ]; then
  AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  chmod 755 "$SCRATCH"
  chown -R nobody:nogroup "$HOME" "$TMPDIR" "$SCRATCH/xdg" "$SCRATCH/work"
fi
user=$("${AS_USER[@]}" id -un)
start_display
PROTECTION="velmora: the web view's protection did not load"

# layout NAME: the program and its extension with the installed layout in $SCRATCH/NAME, a
# folder the user can read; prints the program.
layout() {
  local root=$SCRATCH/$1
  mkdir -p "$root/bin" "$root/lib/velmora/web-extensions"
  cp "$APP" "$root/bin/velmora"
  cp "$EXTENSION" "$root/lib/velmora/web-extensions/"
  chmod -R a+rX "$root"
  echo "$root/bin/velmora"
}
extension_of() { echo "$SCRATCH/$1/lib/velmora/web-extensions/$(basename "$EXTENSION")"; }

# web_process PID: WebKit's web process under the program, also inside the sandbox's bwrap.
web_process() {
  local pid child
  for child in $(pgrep -P "$1"); do
    if [ "$(cat "/proc/$child/comm" 2>/dev/null)" = WebKitWebProces ]; then
      echo "$child"
      return
    fi
    pid=$(web_process "$child")
    [ -z "$pid" ] || { echo "$pid"; return; }
  done
}
# protected PID: that process is not dumpable.
protected() { [ "$(stat -c %U "/proc/$1/mem")" != "$user" ]; }

# shown_protected NAME PROGRAM [VARIABLE=VALUE...]: the window comes, its web process is not
# dumpable; the process is left running.
shown_protected() {
  local name=$1 program=$2
  shift 2
  start_app "$name" env "$@" "${AS_USER[@]}" "$program"
  local pid_var="${name}_PID"
  local pid=${!pid_var}
  wait_window "$pid" >/dev/null
  local web
  web=$(web_process "$pid")
  [ -n "$web" ] || fail "$name: no web process"
  protected "$web" || fail "$name: the web process $web is dumpable"
  grep -q 'host:' "$SCRATCH/$name.out" && fail "$name: log lines: $(cat "$SCRATCH/$name.out")"
  echo "$name: shown, web process $web not dumpable"
}
# refused NAME PROGRAM...: the program ends with status 1 and the message, and shows no window
# on the way.
refused() {
  local name=$1 status=0 seen=""
  shift
  start_app "$name" "$@"
  local pid_var="${name}_PID"
  local pid=${!pid_var} deadline=$((SECONDS + 60))
  while kill -0 "$pid" 2>/dev/null; do
    seen=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true)
    [ -z "$seen" ] || fail "$name: a window was shown"
    [ "$SECONDS" -lt "$deadline" ] || fail "$name: still running after 60 s"
    sleep 0.05
  done
  wait "$pid" || status=$?
  [ "$status" -eq 1 ] || fail "$name: status $status"
  grep -qF "$PROTECTION" "$SCRATCH/$name.err" || fail "$name: stderr is: $(cat "$SCRATCH/$name.err")"
}
stop() {
  local pid_var="${1}_PID"
  kill "${!pid_var}" 2>/dev/null || true
  wait "${!pid_var}" 2>/dev/null || true
}

# A broken extension file, whatever it is, is a failed start, and so is one that never answers
# (once the bound has passed).
layout missing >/dev/null
rm "$(extension_of missing)"
layout text >/dev/null
echo 'not a library' >"$(extension_of text)"
layout other >/dev/null
cp "$FOREIGN_BUNDLE" "$(extension_of other)"  # a library, without the extension's entry point
layout silent >/dev/null
cp "$SILENT_EXTENSION" "$(extension_of silent)"
for name in missing text other silent; do
  refused "$name" "${AS_USER[@]}" "$SCRATCH/$name/bin/velmora"
  echo "$name: $(grep -F velmora: "$SCRATCH/$name.err" | head -1)"
done

# Another injected bundle: never loaded, and the program's extension is. Both from folders the
# user can read (a build tree under /root is not).
mkdir -p "$SCRATCH/markers" "$SCRATCH/foreign"
chmod 777 "$SCRATCH/markers"
cp "$FOREIGN_BUNDLE" "$SCRATCH/foreign/"
chmod -R a+rX "$SCRATCH/foreign"
foreign=$SCRATCH/foreign/$(basename "$FOREIGN_BUNDLE")
shown_protected bundle "$(layout bundle)" WEBKIT_INJECTED_BUNDLE_PATH="$SCRATCH/foreign" \
  VELMORA_TEST_MARKER="$SCRATCH/markers/bundle"
[ ! -e "$SCRATCH/markers/bundle" ] || fail "the library in WEBKIT_INJECTED_BUNDLE_PATH ran"
stop bundle
# The stand-in does leave its marker where the same user loads it.
"${AS_USER[@]}" env VELMORA_TEST_MARKER="$SCRATCH/markers/probe" python3 -c \
  'import ctypes, sys; ctypes.CDLL(sys.argv[1])' "$foreign"
[ -e "$SCRATCH/markers/probe" ] || fail "the stand-in bundle leaves no marker"

# WebKit's sandbox, the program's folder outside /usr; where the system lets no user namespace
# be made (a container's policy), there is no sandbox to test.
if "${AS_USER[@]}" bwrap --ro-bind / / true 2>"$SCRATCH/bwrap.err"; then
  shown_protected sandbox "$(layout sandbox)" WEBKIT_FORCE_SANDBOX=1
  # shellcheck disable=SC2154  # NAME_PID is set by start_app
  web=$(web_process "$sandbox_PID")
  [ "$(cat "/proc/$(awk '/^PPid:/ {print $2}' "/proc/$web/status")/comm")" = bwrap ] ||
    fail "the web process is not in the sandbox"
  stop sandbox
else
  echo "sandbox: not tested, bubblewrap cannot run here: $(cat "$SCRATCH/bwrap.err")"
fi

# The extension breaks while the program runs (it hangs: only the answer tells), its web
# process dies: the page brought back has no protection, which is told, status 1.
shown_protected recovered "$(layout recovered)"
# Replaced, as an update would, not written over: the running web process has it mapped.
cp "$SILENT_EXTENSION" "$SCRATCH/broken"
chmod a+r "$SCRATCH/broken"
mv "$SCRATCH/broken" "$(extension_of recovered)"
# shellcheck disable=SC2154  # NAME_PID is set by start_app
kill -KILL "$(web_process "$recovered_PID")"
wait_for 30 bash -c "! kill -0 $recovered_PID 2>/dev/null" ||
  fail "recovered: the program runs on after its page came back without the extension"
status=0
wait "$recovered_PID" || status=$?
[ "$status" -eq 1 ] || fail "recovered: status $status"
grep -qF "$PROTECTION" "$SCRATCH/recovered.err" ||
  fail "recovered: stderr is: $(cat "$SCRATCH/recovered.err")"
echo "recovered: $(head -1 "$SCRATCH/recovered.err")"
echo "web process extension: ok"
