#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: the files a desktop and a shell look for, each valid.
# Usage: install_test.sh BUILD_DIR APP_ID VERSION
set -u
build=$(cd "$1" && pwd) app_id=$2 version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; exit 1; }

expected="bin/velmora
bin/velmora-cli
lib/velmora/web-extensions/velmora-web-process.so
share/applications/$app_id.desktop
share/bash-completion/completions/velmora-cli
share/doc/velmora/changelog.gz
share/doc/velmora/copyright
share/fish/vendor_completions.d/velmora-cli.fish
share/icons/hicolor/128x128/apps/$app_id.png
share/icons/hicolor/256x256/apps/$app_id.png
share/icons/hicolor/48x48/apps/$app_id.png
share/icons/hicolor/512x512/apps/$app_id.png
share/icons/hicolor/64x64/apps/$app_id.png
share/lintian/overrides/velmora
share/man/man1/velmora-cli.1.gz
share/man/man1/velmora.1.gz
share/metainfo/$app_id.metainfo.xml
share/velmora/password-rules.json
share/zsh/vendor-completions/_velmora-cli"
got=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[ "$got" = "$(LC_ALL=C sort <<<"$expected")" ] || fail "installed files differ: $(diff <(echo "$got") <(LC_ALL=C sort <<<"$expected"))"

for program in velmora velmora-cli; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done
[ "$("$prefix/bin/velmora-cli" --version)" = "velmora-cli $version" ] || fail "installed velmora-cli --version"
# The list of websites' rules is found beside the installed program, and its licence travels in
# the copyright file.
site=$("$prefix/bin/velmora-cli" --site=www.amundi-ee.com -c 3 2>&1)
grep -cxE '[0-9]{6}' <<<"$site" | grep -qx 3 || fail "installed velmora-cli --site: $site"
grep -q '^Copyright: 2020 - 2026 Apple Inc\.$' "$prefix/share/doc/velmora/copyright" ||
  fail "the copyright file lacks the licence of password-rules.json"

# Desktop entry and metadata: clean under the freedesktop validators, no hints or warnings.
desktop=$prefix/share/applications/$app_id.desktop
{ out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; } || fail "desktop-file-validate: $out"
grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry: Icon is not $app_id"
grep -qx "StartupWMClass=$app_id" "$desktop" || fail "desktop entry: StartupWMClass is not $app_id"
grep -qx "Exec=velmora" "$desktop" || fail "desktop entry: Exec"
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
grep -qE '^(E|W):' <<<"$out" && fail "appstreamcli warnings: $out"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo: no release $version"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "metainfo: launchable"

# Icons: the size in the folder name, transparent corners and an opaque centre.
for size in 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  shape=$(identify -format '%m %w %h' "$png" 2>&1)
  [ "$shape" = "PNG $size $size" ] || fail "$size icon: $shape"
  alpha=$(convert "$png" -format '%[fx:p{0,0}.a] %[fx:p{w/2,h/2}.a]' info: 2>&1)
  [ "$alpha" = "0 1" ] || fail "$size icon: corner and centre alpha $alpha"
done

# Man pages: compressed, the version in the header, and groff renders them without a warning.
for page in velmora velmora-cli; do
  file=$prefix/share/man/man1/$page.1.gz
  header=$(zcat "$file" | head -n 1)
  [[ $header == ".TH ${page^^} 1 "*"\"Velmora $version\""* ]] || fail "$page.1: header '$header'"
  { out=$(zcat "$file" | groff -man -Tutf8 -ww -z 2>&1) && [ -z "$out" ]; } || fail "$page.1: groff: $out"
done

# Completions: each names every long option of the help, and each shell accepts its file.
options=$("$prefix/bin/velmora-cli" --help | grep -oE -- '--[a-z0-9-]+' | sort -u)
[ "$(wc -l <<<"$options")" -ge 13 ] || fail "--help lists too few options: $options"
for file in bash-completion/completions/velmora-cli zsh/vendor-completions/_velmora-cli \
  fish/vendor_completions.d/velmora-cli.fish; do
  for option in $options; do
    name=${option#--}
    grep -qE -- "(--|-l |')$name\b" "$prefix/share/$file" || fail "$file lacks $option"
  done
done
bash_out=$(bash -c '
  source "$1"
  COMP_WORDS=(velmora-cli --no-d); COMP_CWORD=1; _velmora_cli; echo "${COMPREPLY[*]}"
  COMP_WORDS=(velmora-cli --len); COMP_CWORD=1; _velmora_cli; echo "${COMPREPLY[*]}"
' _ "$prefix/share/bash-completion/completions/velmora-cli" 2>&1)
[ "$bash_out" = $'--no-digits\n--length=' ] || fail "bash completion: '$bash_out'"
zsh -n "$prefix/share/zsh/vendor-completions/_velmora-cli" || fail "zsh: syntax"
# shellcheck disable=SC2016  # a fish script: $argv is fish's
fish_out=$(HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data fish --no-config -c '
  source $argv[1]; complete -C "velmora-cli --no-u"' "$prefix/share/fish/vendor_completions.d/velmora-cli.fish" 2>&1)
[[ $fish_out == --no-uppercase* ]] || fail "fish completion: '$fish_out'"

echo "$failures failed"
[ "$failures" -eq 0 ]
