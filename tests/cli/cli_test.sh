#!/usr/bin/env bash
# velmora-cli as a process: command-line conventions, exit codes, which stream says what, and the
# shape of the output.
# Usage: cli_test.sh [--windows] VERSION COMMAND...   (COMMAND runs velmora-cli, e.g. through wine)
# --windows: lines end in CRLF, and the command line reaches the program as UTF-16, so cases of
# bytes that are not UTF-8 do not apply.
set -u
windows=0
if [ "$1" = --windows ]; then windows=1; shift; fi
version=$1
shift
cli=("$@")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8
failures=0
passed=0
hint="Try 'velmora-cli --help' for more information."

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run EXPECTED_STATUS ARGS... : leaves stdout in $tmp/out and stderr in $tmp/err
run() {
  local want=$1
  shift
  "${cli[@]}" "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  if [ "$windows" = 1 ]; then
    for f in out err; do tr -d '\r' <"$tmp/$f" >"$tmp/$f.unix" && mv "$tmp/$f.unix" "$tmp/$f"; done
  fi
  if [ "$got" -ne "$want" ]; then fail "velmora-cli $* exited $got, wanted $want: $(head -c 300 "$tmp/err")"; return 1; fi
  passed=$((passed + 1))
}

expect_stderr() {  # exact stderr, and nothing on stdout
  [ ! -s "$tmp/out" ] || fail "$1: stdout not empty"
  [ "$(cat "$tmp/err")" = "$2" ] || fail "$1: stderr was '$(cat "$tmp/err")'"
}

# usage_error MESSAGE ARGS...: status 2, the message and the one hint line.
usage_error() {
  local message=$1
  shift
  run 2 "$@" && expect_stderr "$*" "velmora-cli: $message"$'\n'"$hint"
}

# passwords COUNT LENGTH ARGS...: status 0, COUNT lines of LENGTH characters, nothing on stderr.
passwords() {
  local count=$1 length=$2
  shift 2
  run 0 "$@" || return
  [ ! -s "$tmp/err" ] || fail "$*: stderr not empty"
  [ "$(grep -c '' "$tmp/out")" -eq "$count" ] || fail "$*: $(grep -c '' "$tmp/out") lines, wanted $count"
  local bad
  bad=$(grep -cvxE ".{$length}" "$tmp/out")
  [ "$bad" -eq 0 ] || fail "$*: $bad lines not $length characters long"
}

# Bad command lines: what is wrong, worded for the command line, and a usage status.
usage_error "invalid length '0': a whole number from 1 to 512" --length 0
usage_error "invalid length '513': a whole number from 1 to 512" --length=513
usage_error "invalid length '12x': a whole number from 1 to 512" -l 12x
usage_error "invalid length '': a whole number from 1 to 512" --length=
usage_error "invalid length 'abc': a whole number from 1 to 512" abc
usage_error "invalid count '-1': a whole number from 0" --count -1
usage_error "invalid count 'x': a whole number from 0" 20 x
usage_error "invalid count '99999999999999999999': a whole number from 0" -c 99999999999999999999
usage_error "option '--length' requires an argument" --length
usage_error "option '--custom' requires an argument" --no-symbols --custom
usage_error "option requires an argument -- 'l'" -l
usage_error "option requires an argument -- 'c'" -c
usage_error "unrecognized option '--frobnicate'" --frobnicate
usage_error "unrecognized option '--length-of'" --length-of=3
usage_error "invalid option -- 'x'" -x
usage_error "invalid option -- 'x'" -hx
usage_error "option '--no' is ambiguous; possibilities: '--no-digits' '--no-lowercase' '--no-uppercase' '--no-symbols'" --no
usage_error "option '--readout' doesn't allow an argument" --readout=yes
usage_error "option '--help' doesn't allow an argument" --help=all
usage_error "extra argument '7' (after LENGTH COUNT)" 20 5 7
usage_error "length given twice (--length and LENGTH)" -l 20 30
usage_error "count given twice (--count and COUNT)" -c 2 20 30
usage_error "invalid length '--help': a whole number from 1 to 512" -- --help
usage_error "invalid length '-5': a whole number from 1 to 512" -- -5
if [ "$windows" = 0 ]; then
  usage_error "invalid UTF-8 in --custom at byte offset 1" --custom $'a\xffb'
  usage_error "invalid UTF-8 in --custom at byte offset 3" --custom=$'\xc3\xa9x\xed\xa0\x80'
fi

# Settings that give no password: the reason, worded for the command line, status 1.
empty="no characters to choose from; drop one of --no-digits, --no-lowercase, --no-uppercase, --no-symbols, or add --latin1, --emoji or --custom=TEXT"
run 1 --no-digits --no-lowercase --no-uppercase --no-symbols && expect_stderr "pool empty" "velmora-cli: $empty"
run 1 --no-dig --no-l --no-u --no-s -c 0 && expect_stderr "pool empty, count 0" "velmora-cli: $empty"
run 1 --no-digits --no-lowercase --no-uppercase --no-symbols --custom " O0" &&
  expect_stderr "custom look-alikes" "velmora-cli: $empty (the --custom characters are all white space or look-alikes, which --include-ambiguous keeps)"
run 1 --include-ambiguous --no-digits --no-lowercase --no-uppercase --no-symbols --custom " " &&
  expect_stderr "custom white space" "velmora-cli: $empty (the --custom characters are all white space)"
run 1 --length 3 &&
  expect_stderr "too short" "velmora-cli: a password with a character of each of the 4 selected sets needs --length=4 or more"

# The ways of giving length and count.
passwords 1 16
passwords 1 20 --length=20
passwords 1 20 --length 20
passwords 1 20 -l 20
passwords 1 20 -l20
passwords 1 20 --len=20
passwords 1 20 20
passwords 3 20 20 3
passwords 3 20 -c 3 -l 20
passwords 3 9 --count=3 9
passwords 3 9 9 --cou 3
passwords 3 9 -c3 -- 9
passwords 2 8 --no-symbols -- 8 2
passwords 0 0 --count 0

{ run 0 --help && [ ! -s "$tmp/err" ]; } || fail "--help: stderr"
grep -q '^Usage: velmora-cli \[OPTION\]... \[LENGTH \[COUNT\]\]$' "$tmp/out" || fail "--help: no usage line"
for flag in --length= --count= --no-digits --no-lowercase --no-uppercase --no-symbols --latin1 \
  --emoji --include-ambiguous --custom= --readout --help --version; do
  grep -q -- "$flag" "$tmp/out" || fail "--help does not mention $flag"
done
cp "$tmp/out" "$tmp/help"
for args in -h --he "--length 3 --help"; do
  # shellcheck disable=SC2086
  run 0 $args && { cmp -s "$tmp/out" "$tmp/help" || fail "$args: not the help"; }
done
for args in --version -V --vers; do
  run 0 "$args" && { [ "$(cat "$tmp/out")" = "velmora-cli $version" ] || fail "$args: '$(cat "$tmp/out")'"; }
done

# Output that cannot be written: the reason and status 1, whatever was asked for; a reader that
# goes away ends the program quietly.
for args in "" "--count 3" --readout --help --version; do
  # shellcheck disable=SC2086
  for target in closed full; do
    if [ "$target" = closed ]; then "${cli[@]}" $args >&- 2>"$tmp/err"; else "${cli[@]}" $args >/dev/full 2>"$tmp/err"; fi
    status=$?
    [ "$status" -eq 1 ] || fail "'$args' to a $target stdout exited $status"
    grep -qx 'velmora-cli: write error: .*' "$tmp/err" || fail "'$args' to a $target stdout: stderr '$(cat "$tmp/err")'"
    passed=$((passed + 1))
  done
done
"${cli[@]}" --count 10000000 2>"$tmp/err" | head -n 1 >"$tmp/out"
{ [ "$(grep -c '' "$tmp/out")" -eq 1 ] && [ ! -s "$tmp/err" ]; } || fail "broken pipe: stderr '$(cat "$tmp/err")'"

# Defaults: one 16-character password led by a digit, lower, upper and symbol without look-alikes.
if run 0; then
  grep -qxE '[347][a-km-npr-z][AC-FHJ-NP-RT-Y][!#$%&*+,.:;<=>?@^_~-][!#$%&*+,.:;<=>?@^_~3-47a-km-npr-zAC-FHJ-NP-RT-Y-]{12}' "$tmp/out" ||
    fail "default password has the wrong shape: $(tr -c '\n' x <"$tmp/out")"
fi

if run 0 --count 1000 --length 40 --no-symbols --no-uppercase --no-lowercase; then
  [ "$(grep -cxE '[347]{40}' "$tmp/out")" -eq 1000 ] || fail "digits only: wrong lines"
  [ "$(sort -u "$tmp/out" | wc -l)" -gt 990 ] || fail "digits only: repeated passwords"
  # Each digit a third of the 40000 characters: 13333, with a standard deviation of 94.
  for digit in 3 4 7; do
    n=$(tr -cd "$digit" <"$tmp/out" | wc -c)
    { [ "$n" -ge 12900 ] && [ "$n" -le 13770 ]; } || fail "digits only: $digit drawn $n times of 40000"
  done
fi

if run 0 --count 3 --length 7 --no-digits --no-lowercase --no-uppercase --no-symbols --custom "ab b"; then
  [ "$(grep -cxE '[ab]{7}' "$tmp/out")" -eq 3 ] || fail "custom ab: $(cat "$tmp/out")"
fi

passwords 2 512 --length 512 --count 2 --emoji --no-digits --no-lowercase --no-uppercase --no-symbols
passwords 1 5 -l 5 --no-digits --no-lowercase --no-uppercase --no-symbols --custom "é€😀"
# By code point: a bracket of literal non-ASCII characters depends on the locale's collation.
grep -qxP '[\x{e9}\x{20ac}\x{1f600}]{5}' "$tmp/out" || fail "custom non-ASCII: $(cat "$tmp/out")"

# --readout: the window's readout line for the same settings, also where generation fails.
expect_readout() {  # EXPECTED_LINE ARGS...
  local want=$1
  shift
  if run 0 --readout "$@"; then
    [ "$(cat "$tmp/out")" = "$want" ] || fail "--readout $*: '$(cat "$tmp/out")'"
    [ ! -s "$tmp/err" ] || fail "--readout $*: stderr not empty"
  fi
}
expect_readout "Entropy: 96.7 bits • Pool: 66 • Strong"
expect_readout "Entropy: 104.9 bits • Pool: 94 • Strong" --include-ambiguous
expect_readout "Entropy: 18.1 bits • Pool: 66 • Weak" --length 3
expect_readout "Entropy: 18.1 bits • Pool: 66 • Weak" 3
expect_readout "Entropy: 0.0 bits • Pool: 0 • Weak" --no-digits --no-lowercase --no-uppercase --no-symbols
expect_readout "Entropy: 112.0 bits • Pool: 2 • Excellent" --length 112 --custom ab \
  --no-digits --no-lowercase --no-uppercase --no-symbols
expect_readout "Entropy: 3386.7 bits • Pool: 98 • Excellent" --length 512 --emoji \
  --no-digits --no-lowercase --no-uppercase --no-symbols

# Password rules: what they allow and nothing else, the exact entropy, and each way they fail.
# rules_error STATUS MESSAGE ARGS...: the status, the exact stderr and nothing on stdout.
rules_error() {
  local status=$1 message=$2
  shift 2
  run "$status" "$@" && expect_stderr "$*" "$message"
}
rules_error 2 "velmora-cli: the rules are malformed at column 25: unknown character class 'digits'
  minlength: 8; required: digits
                          ^" --rules='minlength: 8; required: digits'
rules_error 2 "velmora-cli: the rules are malformed at column 1: unknown property 'minlen'
  minlen: 8
  ^" --rules='minlen: 8'
rules_error 2 "velmora-cli: the rules are malformed at column 12: expected a whole number
  maxlength: 1x
             ^" --rules='maxlength: 1x' --count 0
rules_error 2 "velmora-cli: the rules are malformed at column 10: unclosed '[' (no ']' follows)
  allowed: [ab
           ^" --rules='allowed: [ab' --readout
rules_error 1 "velmora-cli: minlength: 10 is above maxlength: 8" --rules='minlength: 10; maxlength: 8'
rules_error 1 "velmora-cli: the 3 required properties need 3 characters, more than maxlength: 2" \
  --rules='maxlength: 2; required: digit; required: digit; required: upper'
rules_error 1 "velmora-cli: max-consecutive: 1 leaves no password of 32 characters from 1 characters" \
  --rules='allowed: [a]; max-consecutive: 1'
rules_error 1 "velmora-cli: the rules allow no character" --rules='allowed: []' --readout
rules_error 1 "velmora-cli: the rules allow a length from 8 to 16, not 20" --rules='minlength: 8; maxlength: 16' -l 20
usage_error "--rules and --site cannot be used together" --rules=x --site=example.com
usage_error "--rules-file needs --site=DOMAIN" --rules-file=x
usage_error "--no-digits cannot be used with --rules: the rules choose the characters" --rules='' --no-digits
usage_error "--custom cannot be used with --site: the rules choose the characters" --site=example.com --custom=x
usage_error "invalid domain 'a..b' for --site: a name such as example.com" --site=a..b

if run 0 --rules='minlength: 12; maxlength: 12; required: digit; required: digit; allowed: [ab]' -c 200; then
  [ "$(grep -cxE '[ab0-9]{12}' "$tmp/out")" -eq 200 ] || fail "rules [ab] digits: other characters"
  [ "$(grep -cxE '[ab]*[0-9][ab]*' "$tmp/out")" -eq 0 ] || fail "rules: a password with one digit"
fi
passwords 3 32 --rules='required: upper' -c 3
passwords 3 6 --rules='minlength: 6; maxlength: 6; allowed: digit; max-consecutive: 3' -c 3
if run 0 --rules='allowed: [ab]; max-consecutive: 1' -l 10 -c 20; then
  [ "$(grep -cxE 'ababababab|bababababa' "$tmp/out")" -eq 20 ] || fail "max-consecutive 1: $(head -n 3 "$tmp/out")"
fi
expect_readout "Entropy: 99.7 bits • Pool: 10 • Strong" --rules='allowed: digit; minlength: 30; maxlength: 30'
expect_readout "Entropy: 51.4 bits • Pool: 95 • Fair" -l 8 \
  --rules='required: lower; required: upper; required: digit; required: special'
expect_readout "Entropy: 30.2 bits • Pool: 189 • Weak" --rules='allowed: unicode' --latin1 4

# --site: from the list beside the program, or one named with --rules-file.
passwords 2 6 --site=www.amundi-ee.com -c 2
grep -cxE '[0-9]{6}' "$tmp/out" | grep -qx 2 || fail "--site amundi-ee.com: $(cat "$tmp/out")"
cat >"$tmp/list.json" <<'JSON'
{"example.com": {"password-rules": "minlength: 5; maxlength: 5; allowed: [xy]"},
 "bad.example": {"password-rules": "required: nothing"}}
JSON
passwords 1 5 --rules-file="$tmp/list.json" --site=Login.EXAMPLE.com.
grep -qxE '[xy]{5}' "$tmp/out" || fail "--rules-file: $(cat "$tmp/out")"
rules_error 2 "velmora-cli: the rules for bad.example are malformed at column 11: unknown character class 'nothing'
  required: nothing
            ^" --rules-file="$tmp/list.json" --site=bad.example
rules_error 1 "velmora-cli: no rules for example.org, nor for a parent domain, in $tmp/list.json; give the website's rules with --rules=RULES" \
  --rules-file="$tmp/list.json" --site=example.org
echo '["example.com"]' >"$tmp/array.json"
rules_error 2 "velmora-cli: the list of websites' rules $tmp/array.json is malformed: not a JSON object of domains" \
  --rules-file="$tmp/array.json" --site=example.com
if [ "$windows" = 0 ]; then
  rules_error 1 "velmora-cli: cannot read the list of websites' rules $tmp/none.json: No such file or directory" \
    --rules-file="$tmp/none.json" --site=example.com
fi

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
