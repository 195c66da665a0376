#!/usr/bin/env bash
# The zsh completion offers exactly what velmora-cli --help lists: each option under its long and
# short name, with a value where the option takes one, described in the help's words, and the
# positional arguments of the usage line.
# Usage: completion_test.sh VELMORA_CLI ZSH_COMPLETION
set -u
cli=$1 completion=$2
export LC_ALL=C.UTF-8
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$cli" --help >"$tmp/help" || { echo "velmora-cli --help failed"; exit 1; }

# From --help, one line per name: "NAME value|flag HELP".
sed -nE 's/^  (-(.), |    )--([a-z0-9-]+)(=[A-Z]+)? +(.*)$/\2\x1f\3\x1f\4\x1f\5/p' "$tmp/help" |
  while IFS=$'\x1f' read -r short long argument help; do
    kind=flag
    [ -n "$argument" ] && kind=value
    echo "--$long $kind $help"
    [ -z "$short" ] || echo "-$short $kind $help"
  done | LC_ALL=C sort >"$tmp/from_help"
[ "$(grep -c '' "$tmp/from_help")" -ge 10 ] || fail "too few options read from --help: $(cat "$tmp/from_help")"
# The usage line's positionals, in order: [LENGTH [COUNT]] gives "1 length" and "2 count".
grep -m1 '^Usage: ' "$tmp/help" | sed 's/.*\]\.\.\. //' | grep -oE '[A-Z]+' | tr '[:upper:]' '[:lower:]' |
  awk '{print NR " " $0}' >"$tmp/positionals_help"

# What the completion hands to _arguments, word by word as zsh itself expands it.
zsh -f -c '_arguments() { print -rl -- "$@" }; source "$1"' _ "$completion" >"$tmp/entries" ||
  fail "zsh could not read $completion"
while IFS= read -r entry; do
  case $entry in
    -s | -S) continue ;;  # _arguments' own flags
  esac
  entry=${entry#\(*\)}  # the options it excludes
  if [[ $entry =~ ^([0-9]+)::([a-z-]+)$ ]]; then
    echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}" >>"$tmp/positionals_zsh"
  elif [[ $entry =~ ^(-[^[]+)\[(.*)\](:[a-z-]+)?$ ]]; then
    name=${BASH_REMATCH[1]} description=${BASH_REMATCH[2]} message=${BASH_REMATCH[3]}
    kind=flag
    if [[ $name == *[=+] ]]; then
      kind=value
      name=${name%[=+]}
      [ -n "$message" ] || fail "$name takes a value but names none: $entry"
    elif [ -n "$message" ]; then
      fail "$name takes no value but names one: $entry"
    fi
    # _arguments' escapes in a description
    description=$(sed -E 's/\\(.)/\1/g' <<<"$description")
    echo "$name $kind $description"
  else
    fail "not an option or argument entry: $entry"
  fi
done <"$tmp/entries" | LC_ALL=C sort >"$tmp/from_zsh"

diff "$tmp/from_help" "$tmp/from_zsh" >"$tmp/diff" || fail "options (< --help, > zsh): $(cat "$tmp/diff")"
touch "$tmp/positionals_zsh"
diff "$tmp/positionals_help" "$tmp/positionals_zsh" >"$tmp/diff" ||
  fail "positional arguments (< usage line, > zsh): $(cat "$tmp/diff")"

echo "$(grep -c '' "$tmp/from_help") names, $failures failed"
[ "$failures" -eq 0 ]
