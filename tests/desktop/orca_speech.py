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
    version = tuple(int(part) for part in sys.argv[5].split(".")[:2])
    speaks_announcements = version >= FIRST_SPEAKING_ANNOUNCEMENTS

    announced = []
    pyatspi.Registry.registerEventListener(
        lambda event: announced.append(event.any_data), "object:announcement")
    find_document(pid)

    def stop(keys, index, what):
        """Presses keys; Orca must name the control at index as the start of a line it speaks."""
        key(*keys)
        name = names[index]
        wait_until(lambda: any(line.startswith(name) for line in speech.new()),
                   "Orca to name %r after %s" % (name, what), speech.new)
        print("%s: %s" % (what, speech.new()))
        speech.step_done()

    # A whole Tab cycle from the page as loaded, and on round to the first control again.
    count = len(names)
    for i in range(count + 1):
        stop(["Tab"], i % count, "Tab to %s" % tab_order[i % count])
    print("stops: each of the %d named, and Tab from the last reaches the first" % count)

    # From length: Shift+Tab round to the last control and back to Generate & Copy (the whole
    # Shift+Tab cycle is accessibility.py's), then the presses.
    generate, clear = tab_order.index("generate"), tab_order.index("clear")
    for i in range(count - 1, generate - 1, -1):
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
            wait_until(lambda: text in speech.lines()[marks[-1]:],
                       "Orca to speak %r after %s" % (text, what), speech.new)
        print("after %s: %s" % (what, speech.new()))
        speech.step_done()
    # The Tab round to the first control closes the last press: a second utterance of any press
    # would come before the speech of the step after it.
    stop(["Tab"], 0, "Tab to %s" % tab_order[0])
    marks.append(len(speech.lines()))
    if announced != [text for text, _ in presses]:
        fail("the window announced %s after the presses, not one each of %s" % (announced, presses))
    if speaks_announcements:
        lines = speech.lines()
        for k, (text, what) in enumerate(presses):
            spoken = lines[marks[k]:marks[k + 1]]
            if spoken.count(text) != 1:
                fail("after %s Orca spoke %r %d times: %s" % (what, text, spoken.count(text), spoken))
        print("announcements: Orca spoke each status text once after each press")
    else:
        print("SKIPPED announcement speech: Orca %s is older than %d.%d, the first release whose"
              " listener for object:announcement speaks; the window's announcement was seen on"
              " the bus once after each press" % ((sys.argv[5],) + FIRST_SPEAKING_ANNOUNCEMENTS))


if __name__ == "__main__":
    main()
