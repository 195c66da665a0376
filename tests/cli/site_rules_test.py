#!/usr/bin/env python3
"""Every entry of the list of websites' rules: velmora-cli --site draws passwords that a check of
the rules written here, apart from the program's own parser and counting, accepts, of the length
the rules give (the longest allowed up to 32).

Usage: site_rules_test.py VELMORA_CLI LIST.json [PASSWORDS_PER_SITE]
"""
import json
import subprocess
import sys

PRINTABLE = {chr(c) for c in range(0x20, 0x7F)}
CLASSES = {
    "upper": {chr(c) for c in range(ord("A"), ord("Z") + 1)},
    "lower": {chr(c) for c in range(ord("a"), ord("z") + 1)},
    "digit": {chr(c) for c in range(ord("0"), ord("9") + 1)},
    "special": {c for c in PRINTABLE if not c.isalnum()},
    "ascii-printable": PRINTABLE,
}
ANY = None  # the unicode class


def parse_classes(value):
    """The classes of one property's value, as sets (ANY for unicode)."""
    out = set()
    i = 0
    while i < len(value):
        c = value[i]
        if c in " ,\t":
            i += 1
        elif c == "[":
            end = value.index("]", i + 1)
            body = value[i + 1:end]
            if value[end + 1:end + 2] == "]":
                body += "]"
                end += 1
            chars = {ch for n, ch in enumerate(body) if ch in PRINTABLE and (ch != "-" or n == 0)}
            out |= chars
            i = end + 1
        else:
            j = i
            while j < len(value) and value[j] not in " ,\t":
                j += 1
            name = value[i:j].lower()
            if name == "unicode":
                return ANY
            out |= CLASSES[name]
            i = j
    return out


def parse(rules):
    """The rules as a dict; properties are split at ';' outside brackets."""
    parts, cur = [], ""
    i = 0
    while i < len(rules):
        c = rules[i]
        if c == "[":
            end = rules.index("]", i + 1)
            if rules[end + 1:end + 2] == "]":
                end += 1
            cur += rules[i:end + 1]
            i = end + 1
            continue
        if c == ";":
            parts.append(cur)
            cur = ""
        else:
            cur += c
        i += 1
    parts.append(cur)
    out = {"required": [], "allowed": set(), "classes": False}
    for part in parts:
        if not part.strip():
            continue
        name, _, value = part.partition(":")
        name = name.strip().lower()
        if name in ("required", "allowed"):
            classes = parse_classes(value.strip())
            out["classes"] = True
            if name == "required":
                out["required"].append(classes)
            elif classes is ANY or out["allowed"] is ANY:
                out["allowed"] = ANY
            else:
                out["allowed"] |= classes
        else:
            n = int(value.strip())
            key = {"minlength": "min", "maxlength": "max", "max-consecutive": "run"}[name]
            tighter = max if key == "min" else min
            out[key] = tighter(out.get(key, n), n)
    return out


def member(cls, ch):
    return cls is ANY or ch in cls


def matched(password, required):
    """Whether each requirement gets a character of its own (augmenting paths)."""
    owner = {}

    def place(r, seen):
        for pos, ch in enumerate(password):
            if pos in seen or not member(required[r], ch):
                continue
            seen.add(pos)
            if pos not in owner or place(owner[pos], seen):
                owner[pos] = r
                return True
        return False

    return all(place(r, set()) for r in range(len(required)))


def problems(rules, password):
    r = parse(rules)
    alphabet = r["allowed"]
    if not r["classes"]:
        alphabet = PRINTABLE
    for cls in r["required"]:
        alphabet = ANY if alphabet is ANY or cls is ANY else alphabet | cls
    lo, hi = r.get("min", 1), r.get("max", 512)
    want = min(hi, max(32, lo, len(r["required"])))
    if len(password) != want:
        yield f"length {len(password)}, wanted {want}"
    if not all(member(alphabet, ch) for ch in password):
        yield "a character the rules do not allow"
    if "run" in r:
        run = 1
        for a, b in zip(password, password[1:]):
            run = run + 1 if a == b else 1
            if run > r["run"]:
                yield f"more than {r['run']} of a character in a row"
                break
    if not matched(password, r["required"]):
        yield "a requirement without a character of its own"


def main():
    cli, list_path = sys.argv[1], sys.argv[2]
    per_site = sys.argv[3] if len(sys.argv) > 3 else "20"
    with open(list_path, encoding="utf-8") as f:
        sites = json.load(f)
    failures = 0
    for domain, entry in sites.items():
        rules = entry["password-rules"]
        done = subprocess.run([cli, f"--rules-file={list_path}", f"--site={domain}", "-c", per_site],
                              capture_output=True, encoding="utf-8", check=False)
        passwords = done.stdout.split("\n")[:-1]
        if done.returncode != 0 or len(passwords) != int(per_site):
            print(f"FAIL: {domain}: status {done.returncode}, {len(passwords)} passwords: {done.stderr}")
            failures += 1
            continue
        for password in passwords:
            found = list(problems(rules, password))
            if found:
                # The password is a test's, drawn for this run only; its shape is enough.
                print(f"FAIL: {domain} ({rules}): {', '.join(found)}")
                failures += 1
                break
    print(f"{len(sites)} websites, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
