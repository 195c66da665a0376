#!/usr/bin/env bash
# Velmora with a real screen reader: Debian's Orca on this test's own accessibility bus, speaking
# through a private speech-dispatcher whose one voice writes every text it is given to a file,
# which orca_speech.py reads while it drives the window from the keyboard.
source "$(dirname "$0")/lib.sh"
start_display
start_accessibility_bus

# speech-dispatcher's generic module runs a command for each text; ours appends it to a file.
speech="$SCRATCH/speech"
mkdir -p "$speech/conf/modules"
export SPOKEN_FILE="$speech/spoken.txt"
: >"$SPOKEN_FILE"
cat >"$speech/conf/speechd.conf" <<'CONF'
CommunicationMethod "unix_socket"
AddModule "file" "sd_generic" "file.conf"
DefaultModule "file"
DefaultLanguage "en"
# No sound card: the module needs some audio output to start, and never uses it.
AudioOutputMethod "libao"
CONF
# The module's command, with $DATA the module's and $SPOKEN_FILE the shell's it runs.
cat >"$speech/conf/modules/file.conf" <<'CONF'
GenericExecuteSynth "printf '%s\\n' \'$DATA\' >> \"$SPOKEN_FILE\""
GenericMaxChunkLength 10000
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "file"
CONF
start_app speechd speech-dispatcher --run-single --timeout 0 --config-dir "$speech/conf" \
  --socket-path "$speech/socket" --log-dir "$speech" \
  --module-dir /usr/lib/speech-dispatcher-modules --pid-file "$speech/pid"
wait_for 20 test -S "$speech/socket" || fail "speech-dispatcher did not start"
export SPEECHD_ADDRESS="unix_socket:$speech/socket"

# Orca speaks only while the desktop says that a screen reader is on; it greets when it is ready
# (on a loaded machine that may take most of a minute).
gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true
# Orca does not end on SIGTERM while it waits for the bus: the kill that ends the test follows.
start_app orca timeout --kill-after=2 300 orca --user-prefs "$SCRATCH/orca" ${ORCA_DEBUG:+--debug-file "$ORCA_DEBUG"}
wait_for 90 grep -q . "$SPOKEN_FILE" || fail "Orca said nothing at its start: $(cat "$SCRATCH/orca.err")"

start_app velmora "$APP"
# shellcheck disable=SC2154  # NAME_PID is set by start_app
window=$(wait_window "$velmora_PID")
focus "$window"
/usr/bin/python3 "$(dirname "$0")/orca_speech.py" "$velmora_PID" "$TAB_ORDER_FILE" \
  "$(dirname "$TAB_ORDER_FILE")/first_render.html" "$SPOKEN_FILE" "$(orca --version)" ||
  fail "what Orca spoke (above); Orca's own output ended with: $(tail -n 20 "$SCRATCH/orca.err")"
close_window "$window" "$velmora_PID"
echo "orca: ok"
