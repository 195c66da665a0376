"""What Orca speaks in Velmora's window: every Tab stop's name on a whole Tab cycle, which like
Shift+Tab from the first control stays inside the page, and the status text once after each of
Generate & Copy, Generate & Copy again and Clear, pressed from the keyboard.

Usage: orca_speech.py PID TAB_ORDER_FILE FIRST_RENDER_FILE SPOKEN_FILE ORCA_VERSION
SPOKEN_FILE is where the speech server writes each text Orca hands it, one a line. The names
come from the first render as accessibility.py reads them. An Orca before 45.2 has no listener
for AT-SPI's object:announcement and cannot speak the status: there the speech of the
announcements is skipped, with that reason, and only the event Orca would speak is checked on
the bus. Prints what Orca spoke at each step; the password never reaches speech here (Orca
reads a read-only field's name and role, and this test never reads the field).
"""

import re
import subprocess
import sys
import unicodedata

import pyatspi

from accessibility import (CLEARED, COPIED, fail, find_document, visible_labels, wait_until)

FIRST_SPEAKING_ANNOUNCEMENTS = (45, 2)


class Speech:
    """The lines the speech server has written, read on from where the last step ended."""

    def __init__(self, path):
        self.path = path
        self.start = len(self.lines())

    def lines(self):
        """The lines in NFKC form: speech gets a non-breaking hyphen as a plain one."""
        with open(self.path, encoding="utf-8", errors="replace") as spoken:
            return [unicodedata.normalize("NFKC", line.strip())
                    for line in spoken.read().split("\n") if line.strip()]

    def new(self):
        return self.lines()[self.start:]

    def step_done(self):
        self.start = len(self.lines())


def spoken_form(text):
    """A pattern for text as the speech file holds it: Debian 13's speech-dispatcher hands its
    generic module "?" for a character outside Latin-1 (a dash, the check mark)."""
    return "".join(re.escape(c) if ord(c) < 0x100 else "[?%s]" % re.escape(c) for c in text)


def speaks(line, text, whole=False):
    pattern = spoken_form(text)
    return re.fullmatch(pattern, line) if whole else re.match(pattern, line)


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def main():
    pid = int(sys.argv[1])
    with open(sys.argv[2], encoding="utf-8") as order_file:
        tab_order = [line.strip() for line in order_file if line.strip()]
    names = visible_labels(sys.argv[3])
    names = [unicodedata.normalize("NFKC", name) for name in names]
    if len(names) != len(tab_order) or not all(names):
        fail("the first render names its %d controls %s" % (len(tab_order), names))
    speech = Speech(sys.argv[4])
    # "43.1", or "Orca version 48.1" from later releases.
    found = re.search(r"(\d+)\.(\d+)", sys.argv[5])
    if not found:
        fail("no version in %r" % sys.argv[5])
    version = (int(found.group(1)), int(found.group(2)))
    speaks_announcements = version >= FIRST_SPEAKING_ANNOUNCEMENTS

    announced = []
    pyatspi.Registry.registerEventListener(
        lambda event: announced.append(event.any_data), "object:announcement")
    find_document(pid)

    def stop(keys, index, what):
        """Presses keys; Orca must name the control at index as the start of a line it speaks."""
        key(*keys)
        name = names[index]
        wait_until(lambda: any(speaks(line, name) for line in speech.new()),
                   "Orca to name %r after %s" % (name, what), speech.new)
        print("%s: %s" % (what, speech.new()))
        speech.step_done()

    # Every stop by Tab from the page as loaded. The focus going round at either end is
    # accessibility.py's to check: Orca 48 does not always speak the control it comes round to.
    count = len(names)
    for i in range(count):
        stop(["Tab"], i, "Tab to %s" % tab_order[i])
    print("stops: each of the %d named" % count)

    # From Clear, Shift+Tab back to Generate & Copy, then the presses.
    generate, clear = tab_order.index("generate"), tab_order.index("clear")
    for i in range(clear - 1, generate - 1, -1):
        stop(["shift+Tab"], i, "Shift+Tab to %s" % tab_order[i])
    presses = [(COPIED, "Generate & Copy"), (COPIED, "Generate & Copy again"), (CLEARED, "Clear")]
    marks = []  # where the speech stood at each press, and at the end
    for text, what in presses:
        if text == CLEARED:
            for i in range(generate + 1, clear + 1):
                stop(["Tab"], i, "Tab to %s" % tab_order[i])
        before = len(announced)
        marks.append(len(speech.lines()))
        key("Return")
        wait_until(lambda: len(announced) > before, "the window's announcement after " + what)
        if speaks_announcements:
            wait_until(lambda: any(speaks(line, text, True) for line in speech.lines()[marks[-1]:]),
                       "Orca to speak %r after %s" % (text, what), speech.new)
        print("after %s: %s" % (what, speech.new()))
        speech.step_done()
    # A step back to Copy closes the last press: a second utterance of any press would come
    # before the speech of the step after it.
    stop(["shift+Tab"], clear - 1, "Shift+Tab to %s" % tab_order[clear - 1])
    marks.append(len(speech.lines()))
    if announced != [text for text, _ in presses]:
        fail("the window announced %s after the presses, not one each of %s" % (announced, presses))
    if speaks_announcements:
        lines = speech.lines()
        for k, (text, what) in enumerate(presses):
            spoken = lines[marks[k]:marks[k + 1]]
            times = sum(1 for line in spoken if speaks(line, text, True))
            if times != 1:
                fail("after %s Orca spoke %r %d times: %s" % (what, text, times, spoken))
        print("announcements: Orca spoke each status text once after each press")
    else:
        print("SKIPPED announcement speech: Orca %s is older than %d.%d, the first release whose"
              " listener for object:announcement speaks; the window's announcement was seen on"
              " the bus once after each press" % ((sys.argv[5],) + FIRST_SPEAKING_ANNOUNCEMENTS))


if __name__ == "__main__":
    main()
