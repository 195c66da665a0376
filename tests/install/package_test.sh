#!/usr/bin/env bash
# The Debian package: made by CPack, dependencies computed from the binaries, the installed
# files under /usr, clean under lintian, and velmora-cli running from an extracted root.
# Usage: package_test.sh BUILD_DIR APP_ID VERSION
set -u
build=$(cd "$1" && pwd) app_id=$2 version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/cpack" \
  -D CPACK_OUTPUT_FILE_PREFIX="$tmp/out") >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; exit 1; }
deb=$tmp/out/velmora_${version}_amd64.deb
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb"): $(ls "$tmp/out")"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = velmora ] || fail "Package field"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version field: $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "Architecture field"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libgtk-3-0 libwebkit2gtk-4.1-0; do
  grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

dpkg-deb -c "$deb" >"$tmp/contents"
for file in usr/bin/velmora usr/bin/velmora-cli usr/share/applications/$app_id.desktop \
  usr/share/metainfo/$app_id.metainfo.xml usr/share/icons/hicolor/512x512/apps/$app_id.png \
  usr/share/man/man1/velmora-cli.1.gz usr/share/doc/velmora/copyright; do
  grep -q " \./$file$" "$tmp/contents" || fail "package lacks /$file"
done

root=$tmp/root
dpkg-deb -x "$deb" "$root"
[ "$("$root/usr/bin/velmora-cli" --version)" = "velmora-cli $version" ] || fail "extracted velmora-cli --version"
lines=$("$root/usr/bin/velmora-cli" -l 20 -c 3 | grep -cxE '.{20}')
[ "$lines" = 3 ] || fail "extracted velmora-cli -l 20 -c 3 gave $lines passwords"
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate"

lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" >"$tmp/lintian.log" 2>&1 ||
  fail "lintian: $(cat "$tmp/lintian.log")"
cat "$tmp/lintian.log"

echo "$failures failed"
[ "$failures" -eq 0 ]
