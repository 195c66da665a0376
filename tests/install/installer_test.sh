#!/usr/bin/env bash
# The Windows installer under wine, in a wine prefix of its own: a silent install per user and
# one per machine, each checked for its files, Start-menu entry, uninstaller entry and a working
# velmora-cli.exe, then a silent uninstall that leaves no file and no key behind.
# Usage: installer_test.sh WINE_RUN BUILD_DIR INSTALLER VERSION APP_ID HAS_APP
# (HAS_APP: 1 where velmora.exe is built)
set -u
wine_run=$1 build=$2 installer=$3 version=$4 app_id=$5 has_app=$6
source "$(dirname "$0")/wine_state.sh"
wine_state_start "$wine_run" "$build/installer-test"
snapshot() {
  (cd "$WINEPREFIX/drive_c" && find . -path '*/Temp' -prune -o -print | LC_ALL=C sort)
}

w reg query 'HKCU\Software' >/dev/null 2>&1  # makes the prefix
settle
key="Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$app_id"
dir='C:\velmora-test'
host_dir=$WINEPREFIX/drive_c/velmora-test
files="LICENSE README.md password-rules.LICENSE.md password-rules.json uninstall.exe velmora-cli.exe velmora.ico"
[ "$has_app" != 1 ] || files="$files velmora.exe"

for mode in CurrentUser AllUsers; do
  root=HKCU
  [ "$mode" = CurrentUser ] || root=HKLM
  snapshot >"$state/before"
  w "$installer" /S "/$mode" "/D=$dir" >"$state/install.log" 2>&1 || fail "$mode: installer: $(cat "$state/install.log")"
  settle

  got=$(find "$host_dir" -mindepth 1 -maxdepth 1 -printf '%f\n' 2>/dev/null | LC_ALL=C sort | tr '\n' ' ')
  [ "$got" = "$(tr ' ' '\n' <<<"$files" | LC_ALL=C sort | tr '\n' ' ')" ] || fail "$mode: installed files: $got"
  entry=$(w reg query "$root\\$key" 2>&1 | tr -d '\r')
  for value in "DisplayName    REG_SZ    Velmora" "DisplayVersion    REG_SZ    $version" \
    "UninstallString    REG_SZ    \"$dir\\uninstall.exe\" /$mode" \
    "QuietUninstallString    REG_SZ    \"$dir\\uninstall.exe\" /$mode /S" \
    "DisplayIcon    REG_SZ    $dir\\velmora.ico"; do
    grep -qF "    $value" <<<"$entry" || fail "$mode: uninstaller entry lacks '$value': $entry"
  done
  if [ "$has_app" = 1 ]; then
    link=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Velmora.lnk' | head -n 1)
    if [ -z "$link" ]; then
      fail "$mode: no Start-menu entry"
    else
      strings -el "$link" | grep -qi 'velmora.ico' || fail "$mode: the Start-menu entry has no icon"
    fi
  fi
  out=$(w "$dir\\velmora-cli.exe" --version 2>&1 | tr -d '\r')
  [ "$out" = "velmora-cli $version" ] || fail "$mode: installed velmora-cli.exe --version: $out"
  lines=$(w "$dir\\velmora-cli.exe" -l 20 -c 3 2>&1 | tr -d '\r' | grep -cxE '.{20}')
  [ "$lines" = 3 ] || fail "$mode: installed velmora-cli.exe gave $lines passwords"
  lines=$(w "$dir\\velmora-cli.exe" --site=amundi-ee.com -c 3 2>&1 | tr -d '\r' | grep -cxE '[0-9]{6}')
  [ "$lines" = 3 ] || fail "$mode: installed velmora-cli.exe --site gave $lines passwords"

  w "$dir\\uninstall.exe" "/$mode" /S >"$state/uninstall.log" 2>&1 || fail "$mode: uninstaller: $(cat "$state/uninstall.log")"
  settle
  w reg query "$root\\$key" >/dev/null 2>&1 && fail "$mode: the uninstaller entry is still there"
  snapshot >"$state/after"
  cmp -s "$state/before" "$state/after" || fail "$mode: left behind: $(diff "$state/before" "$state/after")"
done

rm -rf "$state"
echo "$failures failed"
[ "$failures" -eq 0 ]
