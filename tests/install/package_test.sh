#!/usr/bin/env bash
# The Debian package: made by CPack, dependencies computed from the binaries, the installed
# files under /usr, hardened as Debian builds its packages, clean under lintian, and velmora-cli
# running from an extracted root.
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
# By the package that holds each library here: its name differs between releases (libgtk-3-0,
# libgtk-3-0t64).
for soname in libc.so.6 libgtk-3.so.0 libwebkit2gtk-4.1.so.0; do
  lib=$(dpkg-query -S "*/x86_64-linux-gnu/$soname" 2>/dev/null | grep -v -- '-dev' | head -n1 | cut -d: -f1)
  [ -n "$lib" ] || { fail "no installed package holds $soname"; continue; }
  grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib ($soname): $depends"
done

dpkg-deb -c "$deb" >"$tmp/contents"
for file in usr/bin/velmora usr/bin/velmora-cli usr/lib/velmora/web-extensions/velmora-web-process.so \
  usr/share/applications/$app_id.desktop \
  usr/share/metainfo/$app_id.metainfo.xml usr/share/icons/hicolor/512x512/apps/$app_id.png \
  usr/share/man/man1/velmora-cli.1.gz usr/share/doc/velmora/copyright \
  usr/share/velmora/password-rules.json; do
  grep -q " \./$file$" "$tmp/contents" || fail "package lacks /$file"
done

root=$tmp/root
dpkg-deb -x "$deb" "$root"
[ "$("$root/usr/bin/velmora-cli" --version)" = "velmora-cli $version" ] || fail "extracted velmora-cli --version"
lines=$("$root/usr/bin/velmora-cli" -l 20 -c 3 | grep -cxE '.{20}')
[ "$lines" = 3 ] || fail "extracted velmora-cli -l 20 -c 3 gave $lines passwords"
lines=$("$root/usr/bin/velmora-cli" --site=amundi-ee.com -c 3 | grep -cxE '[0-9]{6}')
[ "$lines" = 3 ] || fail "extracted velmora-cli --site=amundi-ee.com -c 3 gave $lines passwords"
grep -q '^Files: usr/share/velmora/password-rules.json' "$root/usr/share/doc/velmora/copyright" ||
  fail "the copyright file has no paragraph for password-rules.json"
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate"

# Hardening, as hardening-check reads it from the packaged (stripped) programs: any "no" fails,
# but for those it marks "(ignored)" itself. Two things it cannot see are checked another way:
# - Control-flow marks: the linker keeps them only when every object has them, and where the
#   C library's start files have none (Debian 12), no program can. Then our own objects carry them.
# - velmora-cli is a static PIE: hardening-check reads the stack protector and fortified calls from
#   a program's imports, which it has none of, and takes a static PIE for a library. So: a PIE
#   without an interpreter, and canary checks and fortified calls in the unstripped build.
cf=()
# Newer hardening-check also asks for AArch64's branch-protection marks, which no x86 program has.
if [ "$(uname -m)" != aarch64 ] && hardening-check --help 2>&1 | grep -q -- --nobranchprotection; then
  cf=(--nobranchprotection)
fi
start_files=$(c++ -print-file-name=Scrt1.o)
if ! readelf -n "$start_files" | grep -q 'x86 feature: IBT, SHSTK'; then
  cf+=(--nocfprotection)
  echo "hardening-check: $start_files has no IBT/SHSTK marks; checking our objects for them instead"
  for archive in "$build"/engine/libvelmora_engine.a "$build"/platform/gtk/libvelmora_platform_gtk.a; do
    members=$(readelf -n "$archive" | grep -c 'NT_GNU_PROPERTY_TYPE_0' || true)
    marked=$(readelf -n "$archive" | grep -c 'x86 feature: IBT, SHSTK' || true)
    { [ "$members" -gt 0 ] && [ "$marked" = "$members" ]; } ||
      fail "$(basename "$archive"): $marked of $members objects built with -fcf-protection"
  done
fi
for program in velmora velmora-cli; do
  skip=()
  [ "$program" = velmora ] || skip=(--nostackprotector)  # read from the code below
  hardening-check "${cf[@]}" "${skip[@]}" "$root/usr/bin/$program" >"$tmp/hardening.log" 2>&1 ||
    fail "hardening-check $program: $(cat "$tmp/hardening.log")"
  if grep -v '(ignored)$' "$tmp/hardening.log" | grep -qE ': no\b'; then
    fail "hardening-check $program: $(cat "$tmp/hardening.log")"
  fi
  cat "$tmp/hardening.log"
done
for key in 'Stack protected' 'Fortify Source functions' 'Position Independent Executable'; do
  grep -q "^ $key: yes" <(hardening-check "${cf[@]}" "$root/usr/bin/velmora") ||
    fail "velmora: $key is not yes"
done
cli=$root/usr/bin/velmora-cli
readelf -h "$cli" | grep -q 'Type: *DYN' || fail "velmora-cli is not position independent"
readelf -d "$cli" | grep -q 'Flags:.*\bPIE\b' || fail "velmora-cli has no PIE flag"
! readelf -l "$cli" | grep -q INTERP || fail "velmora-cli is not static: it names an interpreter"
readelf -d "$cli" | grep -qE '\(FLAGS\).*BIND_NOW' || fail "velmora-cli is not bound at once"
readelf -l "$cli" | grep -q GNU_RELRO || fail "velmora-cli has no read-only relocations"
code=$(objdump -d --no-show-raw-insn "$build/cli/velmora-cli")
ours=$(awk '/^[0-9a-f]+ <(_ZN7velmora|main>)/ {ours = 1; next} /^[0-9a-f]+ </ {ours = 0}
  ours && /call.*<__stack_chk_fail>/' <<<"$code" | wc -l)
[ "$ours" -gt 0 ] || fail "velmora-cli: no canary check in any function of ours"
fortified=$(grep -cE 'call.*<__[a-z0-9_]+_chk>' <<<"$code" || true)
[ "$fortified" -gt 0 ] || fail "velmora-cli: no fortified call"
echo "velmora-cli: static PIE, $ours canary checks in our functions, $fortified fortified calls"

# Lintian's hardening tags are informational: ask for those too.
lintian --fail-on error --display-info --suppress-tags-from-file /dev/null "$deb" \
  >"$tmp/lintian.log" 2>&1 || fail "lintian: $(cat "$tmp/lintian.log")"
! grep -q 'hardening-' "$tmp/lintian.log" || fail "lintian: $(grep 'hardening-' "$tmp/lintian.log")"
cat "$tmp/lintian.log"

echo "$failures failed"
[ "$failures" -eq 0 ]
