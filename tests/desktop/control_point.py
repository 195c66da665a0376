"""Where Velmora's controls are on the screen, read from the accessibility tree as a screen
reader finds them: a test aims its pointer at the element it means wherever the layout puts it.

Usage: control_point.py PID TAB_ORDER_FILE SWITCHES_FILE TARGET...
A TARGET is a control's name in the Tab order file (its centre), NAME/text (the middle of the
text the control holds) or "page" (a spot of the page below the view, where no element is).
Prints "X Y" a target, in screen coordinates, once the tree's element at that point is the one
meant. Run with the window shown, on a session bus with an AT-SPI bus. Exits 1 with
"FAIL: ..." on stderr when a target is not found or something else lies at its point.
"""

import sys

import pyatspi

from accessibility import (control_named, fail, find_document, focusable_controls,
                           read_switches, read_tab_order, wait_until)

# How far above the page's lower edge the bare spot lies: clear of the edge, far below the view.
PAGE_MARGIN = 8


def centre(x, y, width, height):
    return x + width // 2, y + height // 2


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def element_at(document, x, y):
    """The innermost element at a point of the screen."""
    found = document
    while True:
        inner = found.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
        if inner is None or inner == found:
            return found
        found = inner


def within(accessible, ancestor):
    while accessible is not None:
        if accessible == ancestor:
            return True
        accessible = accessible.parent
    return False


def hits(found, meant):
    """Whether the element found at a point is the one meant: the element itself or a part of
    it, and for a check box also the label that wraps it (a click there flips the box)."""
    if within(found, meant):
        return True
    wrapper = meant.parent
    return (meant.getRole() == pyatspi.ROLE_CHECK_BOX and wrapper is not None
            and wrapper.getRole() == pyatspi.ROLE_LABEL and found == wrapper)


def describe(accessible):
    return "%s %r" % (accessible.getRoleName(), accessible.name)


def point_of(target, document, by_name):
    """The point of a target and the element that must be found there."""
    if target == "page":
        x, y, width, height = extents(document)
        return (x + width // 2, y + height - PAGE_MARGIN), document
    name, _, part = target.partition("/")
    if name not in by_name or part not in ("", "text"):
        fail("no target %r: a name of the Tab order file, NAME/text or page" % target)
    control = by_name[name]
    if part == "":
        return centre(*extents(control)), control
    text = control.queryText()
    if text.characterCount == 0:
        fail("%s holds no text" % name)
    return centre(*text.getRangeExtents(0, text.characterCount, pyatspi.DESKTOP_COORDS)), control


def main():
    pid = int(sys.argv[1])
    tab_order = read_tab_order(sys.argv[2])
    switches = read_switches(sys.argv[3])
    document = find_document(pid)
    controls = focusable_controls(document)
    by_name = {name: control_named(name, controls, switches) for name in tab_order}
    for target in sys.argv[4:]:
        (x, y), meant = point_of(target, document, by_name)

        def hit():
            found = element_at(document, x, y)
            return found == meant if meant == document else hits(found, meant)

        wait_until(hit, "%s at %d,%d" % (describe(meant), x, y),
                   lambda: describe(element_at(document, x, y)))
        print("%d %d" % (x, y))


if __name__ == "__main__":
    main()
