#!/usr/bin/env bash
# The Windows zip made by CPack: the programs, README and licence in one folder.
# Usage: zip_test.sh BUILD_DIR VERSION HAS_APP   (HAS_APP: 1 where velmora.exe is built)
set -u
build=$(cd "$1" && pwd) version=$2 has_app=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$tmp/cpack" \
  -D CPACK_OUTPUT_FILE_PREFIX="$tmp/out") >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; exit 1; }
name=velmora-$version-win64
[ -f "$tmp/out/$name.zip" ] || { echo "FAIL: no $name.zip: $(ls "$tmp/out")"; exit 1; }
expected="LICENSE README.md velmora-cli.exe velmora.ico"
[ "$has_app" != 1 ] || expected="$expected velmora.exe"
got=$(unzip -Z1 "$tmp/out/$name.zip" | LC_ALL=C sort | tr '\n' ' ')
want=$(for f in $expected; do echo "$name/$f"; done | LC_ALL=C sort | tr '\n' ' ')
[ "$got" = "$want" ] || { echo "FAIL: the zip holds $got, wanted $want"; exit 1; }
echo "zip: ok"
