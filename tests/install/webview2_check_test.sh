#!/usr/bin/env bash
# The installer's check for the WebView2 Runtime (data/webview2_runtime.nsh) under wine, in a
# wine prefix of its own: a probe installer built from the same include reports what it found
# for each way the runtime's "pv" value can be registered.
# Usage: webview2_check_test.sh WINE_RUN BUILD_DIR MAKENSIS SOURCE_DIR
set -u
wine_run=$1 build=$2 makensis=$3 source=$4
source "$(dirname "$0")/wine_state.sh"
wine_state_start "$wine_run" "$build/webview2-check-test"

cat >"$state/probe.nsi" <<NSI
Target amd64-unicode
!addincludedir "$source/data"
!include webview2_runtime.nsh
OutFile "$state/probe.exe"
RequestExecutionLevel user
SilentInstall silent
Section
  Call FindWebView2Runtime
  FileOpen \$0 "\$EXEDIR\\found.txt" w
  FileWrite \$0 "[\$R0]"
  FileClose \$0
SectionEnd
NSI
"$makensis" -V2 -WX "$state/probe.nsi" >"$state/makensis.log" 2>&1 || { cat "$state/makensis.log"; exit 1; }

key='Software\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'
w reg query 'HKCU\Software' >/dev/null 2>&1  # makes the prefix
clear() {
  for view in 32 64; do
    w reg delete "HKLM\\$key" /f "/reg:$view" >/dev/null 2>&1
    w reg delete "HKCU\\$key" /f "/reg:$view" >/dev/null 2>&1
  done
}
# ROOT:VIEW=VALUE ... : each value registered, then what the probe found.
check() {
  local expected=$1 entry root view value
  shift
  clear
  for entry in "$@"; do
    root=${entry%%:*} view=${entry#*:} view=${view%%=*} value=${entry#*=}
    w reg add "$root\\$key" /v pv /d "$value" /f "/reg:$view" >/dev/null 2>&1 ||
      fail "could not register $entry"
  done
  rm -f "$state/found.txt"
  w "$state/probe.exe" >/dev/null 2>&1
  settle
  local found
  found=$(cat "$state/found.txt" 2>/dev/null || echo "(no report)")
  [ "$found" = "[$expected]" ] || fail "registered: ${*:-nothing}: found $found, wanted [$expected]"
}

check ""
check 131.0.2903.86 HKLM:32=131.0.2903.86
check 131.0.2903.86 HKLM:64=131.0.2903.86
check 130.0.2849.39 HKCU:64=130.0.2849.39
check "" HKLM:32=0.0.0.0
check "" HKLM:32=
check 130.0.2849.39 HKLM:32=0.0.0.0 HKCU:64=130.0.2849.39
check 131.0.2903.86 HKLM:32=131.0.2903.86 HKCU:64=130.0.2849.39

rm -rf "$state"
echo "$failures failed"
[ "$failures" -eq 0 ]
