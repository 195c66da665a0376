"""Velmora's window read over AT-SPI, as a screen reader reads it: every control's name is its
visible label, the switches' checked states follow clicks, Tab goes through the controls in the
view's order, and each button's action is announced once with the status line's exact text.

Usage: accessibility.py PID TAB_ORDER_FILE FIRST_RENDER_FILE SWITCHES_FILE
The names come from the page's first render (the golden file the golden test holds to the
code): a control's aria-label, else a label element's text, wrapping its control or naming it
with "for", or a button's text; the switches, their labels and their states at the start from
the golden list of switches. Run by app_accessibility_test.sh with the window shown and focused, on a session bus with an
AT-SPI bus. Prints the announcements it saw; never the password. Exits 1 with "FAIL: ..." on
stderr at the first check that does not hold.
"""

import subprocess
import sys
import time
from html.parser import HTMLParser

import pyatspi
from gi.repository import GLib

TIMEOUT_S = 20

COPIED = "Copied to clipboard \u2714"
CLEARED = "Cleared"
POOL_EMPTY = "Character pool is empty \u2014 enable at least one set or add custom characters."
TOO_SHORT = "Increase length to at least 4 to include all selected sets."


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_until(condition, what, seen=None):
    """Runs the bus's events until condition() is true; fails after TIMEOUT_S, with what seen()
    returns then."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + TIMEOUT_S
    while True:
        while context.pending():
            context.iteration(False)
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what + ("" if seen is None else ": " + str(seen())))
        time.sleep(0.05)  # polling the condition, with a deadline


def text_of(accessible):
    """What an object shows: its text, or its children's; embedded objects left out."""
    try:
        text = accessible.queryText().getText(0, -1)
    except NotImplementedError:
        text = "".join(text_of(accessible.getChildAtIndex(i)) for i in range(accessible.childCount))
    return text.replace("\ufffc", "")


class VisibleLabels(HTMLParser):
    """Each input's and button's visible label in a rendered view, in document order."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.controls = []  # {"id", "label"}; label None until a label names it
        self.open_labels = []  # {"for", "text", "wraps"}
        self.for_labels = {}
        self.button_text = None

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        if tag == "label":
            self.open_labels.append({"for": attributes.get("for"), "text": [], "wraps": []})
        elif tag == "input":
            self.controls.append({"id": attributes.get("id"), "label": attributes.get("aria-label")})
            if self.open_labels:
                self.open_labels[-1]["wraps"].append(self.controls[-1])
        elif tag == "button":
            self.controls.append({"id": None, "label": None})
            self.button_text = []

    def handle_endtag(self, tag):
        if tag == "label" and self.open_labels:
            label = self.open_labels.pop()
            text = "".join(label["text"]).strip()
            if label["for"]:
                self.for_labels[label["for"]] = text
            for control in label["wraps"]:
                if control["label"] is None:  # an aria-label comes first
                    control["label"] = text
        elif tag == "button" and self.button_text is not None:
            self.controls[-1]["label"] = "".join(self.button_text).strip()
            self.button_text = None

    def handle_data(self, data):
        for label in self.open_labels:
            label["text"].append(data)
        if self.button_text is not None:
            self.button_text.append(data)

    def labels(self):
        return [c["label"] if c["label"] is not None else self.for_labels.get(c["id"], "")
                for c in self.controls]


def visible_labels(path):
    parser = VisibleLabels()
    with open(path, encoding="utf-8") as render:
        parser.feed(render.read())
    parser.close()
    return parser.labels()


def has(control, state):
    return control.getState().contains(state)


def read_switches(path):
    """The golden list of switches: {name: (label, on at the start)}, in document order."""
    switches = {}
    with open(path, encoding="utf-8") as switches_file:
        for line in switches_file:
            name, state, label = line.rstrip("\n").split("\t")
            switches[name] = (label, state == "on")
    return switches


def control_named(name, controls, switches):
    """The control a Tab order name stands for: a switch by its label, the read-only password
    field, or the one whose label starts with the name."""
    if name == "password":
        found = [c for c in controls if has(c, pyatspi.STATE_READ_ONLY)]
    elif name in switches:
        found = [c for c in controls if c.name == switches[name][0]]
    else:
        found = [c for c in controls if c.name.lower().lstrip("\u26a1 ").startswith(name)]
    if len(found) != 1:
        fail("%d controls for %r in the Tab order file" % (len(found), name))
    return found[0]


def read_tab_order(path):
    with open(path, encoding="utf-8") as order_file:
        return [line.strip() for line in order_file if line.strip()]


def focusable_controls(document):
    return pyatspi.findAllDescendants(document, lambda a: has(a, pyatspi.STATE_FOCUSABLE))


def find_document(pid):
    def document():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == pid:
                found = pyatspi.findDescendant(
                    app, lambda a: a.getRole() == pyatspi.ROLE_DOCUMENT_WEB)
                if found is not None and found.childCount > 0:
                    return found
        return None

    return wait_until(document, "Velmora's page on the accessibility bus")


def main():
    pid = int(sys.argv[1])
    tab_order = read_tab_order(sys.argv[2])
    labels = visible_labels(sys.argv[3])
    switches = read_switches(sys.argv[4])
    if len(labels) != len(tab_order):
        fail("the first render has %d controls, the Tab order %d" % (len(labels), len(tab_order)))
    if not set(switches) <= set(tab_order):
        fail("switches %s are not all in the Tab order %s" % (list(switches), tab_order))

    announced = []  # (event, text, role of the source, its name), in the order they came

    def on_announcement(event):
        announced.append(
            (str(event.type), event.any_data, event.source.getRoleName(), event.source.name))

    pyatspi.Registry.registerEventListener(on_announcement, "object:announcement")

    document = find_document(pid)
    controls = focusable_controls(document)
    status_line = document.getChildAtIndex(document.childCount - 1)

    # Names: each control, in document order, carries its label.
    names = [c.name for c in controls]
    if names != labels:
        fail("the controls are named %s, but their labels show %s" % (names, labels))
    print("names: %s" % names)
    by_name = {name: control_named(name, controls, switches) for name in tab_order}

    # Tab order: from the page as loaded, one control per Tab, in the file's order.
    def focused():
        return [name for name, c in by_name.items() if has(c, pyatspi.STATE_FOCUSED)]

    def tab(key, name):
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
        wait_until(lambda: focused() == [name], "the focus on %s after %s" % (name, key), focused)

    for name in tab_order:
        tab("Tab", name)
    print("tab order: " + " ".join(tab_order))
    # Round the page and no further: Tab from the last control reaches the first, Shift+Tab from
    # the first the last, with no stop outside the page on the way.
    # Each step's control differs from the one before it, so no wait is met before its key.
    tab("Tab", tab_order[0])
    for name in reversed(tab_order):
        tab("shift+Tab", name)
    print("tab cycles: forward and back through the %d controls alone" % len(tab_order))

    # Switches: checked at the start as the first render has them; a click flips the state, a
    # second one flips it back.
    for name, (_, on) in switches.items():
        switch = by_name[name]
        start = has(switch, pyatspi.STATE_CHECKED)
        if start != on:
            fail("%s starts %s" % (name, "checked" if start else "unchecked"))
        for want in (not start, start):
            switch.queryAction().doAction(0)
            wait_until(lambda: has(switch, pyatspi.STATE_CHECKED) == want,
                       "%s to be %s" % (name, "checked" if want else "unchecked"))
    print("switches: checked at the start as the first render has them, each click flips the state")
    if announced:
        fail("switch clicks were announced: %s" % announced)

    # Buttons: one announcement each, with the status line's text; every one, also a repeated
    # text, by the window. A Copy without a password changes nothing and says nothing.
    def press(name):
        by_name[name].queryAction().doAction(0)

    def switch(names, on):
        for name in names:
            by_name[name].queryAction().doAction(0)
            wait_until(lambda: has(by_name[name], pyatspi.STATE_CHECKED) == on,
                       "%s %s" % (name, "on" if on else "off"))

    def keys(name, *pressed):
        by_name[name].queryComponent().grabFocus()
        wait_until(lambda: has(by_name[name], pyatspi.STATE_FOCUSED), "the focus on " + name)
        subprocess.run(["xdotool", "key", "--clearmodifiers", *pressed], check=True)

    def type_length(text):
        keys("length", "ctrl+a")
        subprocess.run(["xdotool", "type", text], check=True)
        wait_until(lambda: text_of(by_name["length"]) == text, "the length field to hold " + text)

    starting_on = [name for name, (_, on) in switches.items() if on]
    steps = [
        ("Generate & Copy", lambda: press("generate"), COPIED),
        ("Generate & Copy again", lambda: press("generate"), COPIED),
        ("Copy", lambda: press("copy"), COPIED),
        ("Clear", lambda: press("clear"), CLEARED),
        ("Copy without a password", lambda: press("copy"), None),
        ("Clear again", lambda: press("clear"), CLEARED),
        ("the switches that start on, off", lambda: switch(starting_on, False), None),
        ("Generate & Copy with no pool", lambda: press("generate"), POOL_EMPTY),
        ("Generate & Copy with no pool again", lambda: press("generate"), POOL_EMPTY),
        ("the switches that start on, on again, length 3 typed",
         lambda: (switch(starting_on, True), type_length("3")), None),
        ("Enter on Generate & Copy with length 3", lambda: keys("generate", "Return"), TOO_SHORT),
        ("length 16 typed", lambda: type_length("16"), None),
        ("Space on Generate & Copy", lambda: keys("generate", "space"), COPIED),
        # Closes the run: a second announcement of the step before would come before it.
        ("Clear to close", lambda: press("clear"), CLEARED),
    ]
    expected = []
    for what, act, text in steps:
        act()
        if text is None:
            print("after %s: nothing expected" % what)
            continue
        expected.append(("object:announcement", text, "frame", "Velmora"))
        wait_until(lambda: len(announced) >= len(expected), "an announcement after " + what)
        print("after %s: %s" % (what, announced[len(expected) - 1:]))
        if announced != expected:
            fail("after %s the announcements are %s, not %s" % (what, announced, expected))
        wait_until(lambda: text_of(status_line) == text, "the status line to read %r" % text)
    print("announcements: one for each button press, with the status line's text")


if __name__ == "__main__":
    main()
