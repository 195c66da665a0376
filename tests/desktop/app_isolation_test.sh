#!/usr/bin/env bash
# Two instances run side by side and neither notices the other; the inspector variables do not
# make the page inspectable and the developer-tools keys open nothing; the program runs without
# a usable standard output; nothing is written outside the web view's own XDG folders.
source "$(dirname "$0")/lib.sh"
start_display

# Inspector ports that nothing listens on yet.
port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
http_port=$((20000 + RANDOM % 20000))
remote_port=$((http_port + 1))
{ ! port_open "$http_port" && ! port_open "$remote_port"; } || fail "test ports $http_port/$remote_port in use"

marker="$SCRATCH/marker"
touch "$marker"
# The names in the shared temporary folders.
outside() { find /tmp /var/tmp /dev/shm -mindepth 1 -maxdepth 1 -printf '%f\n' 2>/dev/null | sort; }
outside_before=$(outside)

# The first instance with the inspector variables and no standard output at all; the second
# with a standard output that refuses every write.
WEBKIT_INSPECTOR_HTTP_SERVER="127.0.0.1:$http_port" WEBKIT_INSPECTOR_SERVER="127.0.0.1:$remote_port" \
  "$APP" >&- 2>"$SCRATCH/first.err" &
first_PID=$!
STARTED_PIDS+=("$first_PID")
"$APP" >/dev/full 2>"$SCRATCH/second.err" &
second_PID=$!
STARTED_PIDS+=("$second_PID")
first=$(wait_window "$first_PID")
second=$(wait_window "$second_PID")
[ "$first" != "$second" ] || fail "one window for two processes"

# The servers would start with the web context, before any window is shown.
! port_open "$http_port" || fail "the inspector's HTTP server listens on $http_port"
! port_open "$remote_port" || fail "the remote inspector listens on $remote_port"
keys "$first" F12 ctrl+shift+i ctrl+shift+j

# Each window generates on its own; closing one leaves the other running and working.
keys "$first" "${TABS_TO_GENERATE[@]}" Return
wait_for 10 clipboard_has_text || fail "first: nothing copied"
from_first=$(clipboard)
check_password "$from_first" 16
# Keys are handled in order: the developer tools would have come before the password.
[ "$(xdotool search --onlyvisible --pid "$first_PID" | wc -l)" -eq 1 ] || fail "developer tools opened"
web_processes=$(cat /proc/"$first_PID"/task/*/children /proc/"$second_PID"/task/*/children)
close_window "$first" "$first_PID"
kill -0 "$second_PID" || fail "the second instance ended with the first"
keys "$second" "${TABS_TO_GENERATE[@]}" Return
# The first window took its clipboard with it: an empty one is not the second's copy yet.
copied_anew() { clipboard_has_text && ! clipboard_is "$from_first"; }
wait_for 10 copied_anew || fail "second: nothing copied"
check_password "$(clipboard)" 16
close_window "$second" "$second_PID"
for name in first second; do
  [ ! -s "$SCRATCH/$name.err" ] || fail "$name wrote to stderr: $(od -c "$SCRATCH/$name.err" | head)"
done

# The web processes outlive the window briefly; once they are gone, look at what is on disk.
for pid in $web_processes; do
  wait_for 20 bash -c "! kill -0 $pid 2>/dev/null" || fail "process $pid outlived its program"
done
for folder in "$HOME" "$TMPDIR" "$SCRATCH/work" "$XDG_STATE_HOME"; do
  [ -z "$(ls -A "$folder")" ] || fail "files in $folder: $(ls -A "$folder")"
done
[ -z "$(find "$XDG_CONFIG_HOME" -newer "$marker")" ] || fail "configuration written: $(find "$XDG_CONFIG_HOME" -newer "$marker")"
# Outside the scratch folder nothing of ours appears (other programs may come and go there, and
# so may the scratch folders of other desktop tests and of a Windows test run beside this one).
new_outside=$(comm -13 <(echo "$outside_before") <(outside) |
  grep -Ei 'webkit|velmora|mesa|gtk|glib|fontconfig|dconf|gvfs' |
  grep -Ev '^velmora-(desktop|win32)\.' || true)
[ -z "$new_outside" ] || fail "new files outside: $new_outside"
echo "written by the web view runtime:"
(cd "$SCRATCH/xdg" && find . -newer "$marker" -type f | sort | sed 's/^/  /')
echo "isolation: ok"
