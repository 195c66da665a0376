# shellcheck shell=bash
# Sourced by the installer tests: a scratch folder of their own under the build folder, with the
# wine prefix that wine-run makes for it, and the helpers they share.
#   wine_state_start WINE_RUN FOLDER  empties FOLDER and sets state, WINEPREFIX and failures
#   fail MESSAGE                     prints the failure and counts it
#   w COMMAND...                     runs a Windows command in the prefix
#   settle                           waits until every wine process of the prefix has ended
wine_state_start() {
  wine_state_run=$1 state=$2
  rm -rf "$state"
  mkdir -p "$state"
  export WINEPREFIX=$state/wine/prefix # the prefix wine-run makes for this folder
  failures=0
}
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
w() { "$wine_state_run" "$state" "$@"; }
# Installers and the uninstaller's copy of itself outlive the command that starts them. The
# server is found through the same HOME and TMPDIR (none) that wine-run gives wine: with any
# other, `wineserver -w` finds no server and returns at once.
settle() { env -u TMPDIR HOME="$state/wine/home" wineserver -w; }
