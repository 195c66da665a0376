#!/usr/bin/env bash
# The Windows zip made by CPack: the programs, README and licence in one folder; the programs
# loaded at a random (high-entropy) address, with non-executable data, stack canaries and
# fortified calls.
# Usage: zip_test.sh BUILD_DIR VERSION HAS_APP   (HAS_APP: 1 where velmora.exe is built)
set -u
build=$(cd "$1" && pwd) version=$2 has_app=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$tmp/cpack" \
  -D CPACK_OUTPUT_FILE_PREFIX="$tmp/out") >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; exit 1; }
name=velmora-$version-win64
[ -f "$tmp/out/$name.zip" ] || { echo "FAIL: no $name.zip: $(ls "$tmp/out")"; exit 1; }
expected="LICENSE README.md password-rules.LICENSE.md password-rules.json velmora-cli.exe velmora.ico"
[ "$has_app" != 1 ] || expected="$expected velmora.exe"
got=$(unzip -Z1 "$tmp/out/$name.zip" | LC_ALL=C sort | tr '\n' ' ')
want=$(for f in $expected; do echo "$name/$f"; done | LC_ALL=C sort | tr '\n' ' ')
[ "$got" = "$want" ] || { echo "FAIL: the zip holds $got, wanted $want"; exit 1; }

unzip -q "$tmp/out/$name.zip" -d "$tmp/unzipped"
failures=0
for exe in $(cd "$tmp/unzipped/$name" && ls ./*.exe); do
  file=$tmp/unzipped/$name/$exe
  headers=$(x86_64-w64-mingw32-objdump -p "$file")
  for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -qw "$flag" <<<"$headers" || { echo "FAIL: $exe lacks $flag"; failures=$((failures + 1)); }
  done
  # The zip's programs are stripped: the calls are named in the build's.
  built=$build/cli/$exe
  [ "$exe" != ./velmora.exe ] || built=$build/src/$exe
  code=$(x86_64-w64-mingw32-objdump -d --no-show-raw-insn "$built")
  canaries=$(grep -c 'call.*<__stack_chk_fail>' <<<"$code" || true)
  fortified=$(grep -cE '(call|jmp).*<__[a-z0-9_]+_chk>' <<<"$code" || true)
  echo "$exe: $canaries canary checks, $fortified fortified calls"
  [ "$canaries" -gt 0 ] || { echo "FAIL: $exe has no stack canary"; failures=$((failures + 1)); }
  all_fortified=$((${all_fortified:-0} + fortified))
done
# Fortifying checks only calls whose buffer sizes the compiler knows: not every program has one.
# mingw-w64 12 (Debian 13) fortifies the C functions by inline wrappers, which the C++ library's
# built-in copies never meet, so ours may have none at all: then a call the headers must check,
# built with the very flags our objects were built with, shows that fortifying is on.
if [ "$all_fortified" = 0 ]; then
  compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake)
  flags=$(sed -n 's/^CXX_FLAGS = //p' "$build/platform/win32/CMakeFiles/velmora_platform_win32.dir/flags.make")
  printf '#include <cstring>\nchar b[16];\nvoid f(const char* s, std::size_t n) { std::memcpy(b, s, n); }\n' \
    >"$tmp/probe.cpp"
  # shellcheck disable=SC2086  # the flags are words
  "$compiler" $flags -c "$tmp/probe.cpp" -o "$tmp/probe.o" &&
    x86_64-w64-mingw32-objdump -dr "$tmp/probe.o" | grep -q '__memcpy_chk' &&
    all_fortified=probe
  echo "no fortified call in the programs; a probe built with their flags is$([ "$all_fortified" = probe ] || echo " not") fortified"
fi
[ "$all_fortified" != 0 ] || { echo "FAIL: no fortified call in any program"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
echo "zip: ok"
