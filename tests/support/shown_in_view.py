#!/usr/bin/python3
"""Tells whether controls of a program's window lie in its visible part, as
AT-SPI places them.

Usage: shown_in_view.py PID TITLE ROLE:NAME...

Each control given by its AT-SPI role name and its accessible name (the
window TITLE of the program with process id PID) must lie whole within each
of its ancestors' extents up to the window: a scroll area's viewport clips
the form page it shows, so a control scrolled out of view lies outside it.
Waits, within generous bounds, for the program to appear on the bus and each
control to be found; prints each control's place and the visible part, and
fails naming a control out of view or not found.

Debian's python3-pyatspi belongs to Debian's own interpreter, which is why
the script is started by that one's path.
"""
import sys
import time

import pyatspi

# The window is found as the screen reader's script finds it.
from screen_reader import role_of, window_of

BOUND_S = 60
POLL_S = 0.2


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def within(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def find(node, role, name, path):
    """The control under node with that role and name, and its ancestors
    from node down."""
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        if child.getRole() == role_of(role) and " ".join(child.name.split()) == name:
            return child, path + [node]
        found = find(child, role, name, path + [node])
        if found:
            return found
    return None


def look(pid, title, wanted):
    """Lines telling where each control lies, and the faults."""
    window = window_of(pid, title)
    if window is None:
        return None, ["no window «%s»" % title]
    lines, faults = [], []
    for control_words in wanted:
        role, name = control_words.split(":", 1)
        found = find(window, role, name, [])
        if found is None:
            faults.append("no %s «%s»" % (role, name))
            continue
        control, ancestors = found
        place = extents(control)
        # The smallest part any ancestor leaves in view.
        clip = None
        for ancestor in ancestors:
            box = extents(ancestor)
            if not within(place, box):
                faults.append("%s «%s» at %s lies outside %s «%s» at %s"
                              % (role, name, place, ancestor.getRoleName(), ancestor.name, box))
            if clip is None or box[2] * box[3] < clip[2] * clip[3]:
                clip = box
        lines.append("%s «%s» at %s, in view %s" % (role, name, place, clip))
    return lines, faults


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__.split("\n\n")[1])
    pid, title, wanted = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    lines, faults = None, ["no window appeared"]
    deadline = time.monotonic() + BOUND_S
    while time.monotonic() < deadline:
        try:
            lines, faults = look(pid, title, wanted)
        except Exception as error:  # the program may still be making its windows
            lines, faults = None, ["reading failed: %s" % error]
        # Found and in view, or found and out of view: either is the answer.
        if lines is not None and not any(f.startswith("no ") for f in faults):
            break
        time.sleep(POLL_S)
    print("\n".join(lines or []))
    if faults:
        print("FAIL:", *faults, sep="\n  ", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
