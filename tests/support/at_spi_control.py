#!/usr/bin/python3
"""Finds a program's controls as a screen reader does, through AT-SPI, for a
test that then uses them as a user does (xdotool).

Usage: at_spi_control.py point PID ROLE:NAME
       at_spi_control.py labels PID TITLE
       at_spi_control.py keys PID KEY...

point: prints the screen point "X Y" at the middle of the control shown in
any window of the program with process id PID whose AT-SPI role name and
accessible name (blanks run together) are ROLE and NAME.
labels: prints the names of the labels shown in the window TITLE, one a
line: what a screen reader reads of a message box.
keys: presses the KEYs (xdotool's names) and prints "ROLE:NAME" of the
control of the program the last focus event was about, as a screen reader
announces it: how a menu's highlighted item is found, a menu being no child
of the program's on the bus.

Waits, within generous bounds, for the program to appear on the bus and the
control or window to be shown; fails if it never is.

Debian's python3-pyatspi belongs to Debian's own interpreter, which is why
the script is started by that one's path.
"""
import subprocess
import sys
import time

import pyatspi

from screen_reader import role_of, windows_of, words

# Long enough for a loaded 2-core machine.
BOUND_S = 60
POLL_S = 0.2


def shown(node):
    """Every control shown under node, depth first."""
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        yield child
        yield from shown(child)


def point(pid, role, name):
    for window in windows_of(pid):
        for control in shown(window):
            if control.getRole() == role_of(role) and words(control.name) == name:
                box = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if box.width > 0 and box.height > 0:
                    return f"{box.x + box.width // 2} {box.y + box.height // 2}"
    return None


def labels(pid, title):
    for window in windows_of(pid):
        if window.name == title:
            names = [c.name for c in shown(window) if c.getRole() == pyatspi.ROLE_LABEL]
            if names:
                return "\n".join(names)
    return None


def focused_by(pid, keys):
    """ROLE:NAME of what the program's last focus event, after the keys, was
    about; None if there was none."""
    from gi.repository import GLib

    focused = []

    def on_focus(event):
        source = event.source
        if event.detail1 == 1 and source is not None and source.get_process_id() == pid:
            focused.append(f"{source.getRoleName()}:{words(source.name)}")

    def press():
        subprocess.run(["xdotool", "key", "--delay", "20", *keys], check=True)
        # Events arrive a little after the keys.
        GLib.timeout_add(1500, lambda: pyatspi.Registry.stop())
        return False

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    GLib.timeout_add(300, press)
    pyatspi.Registry.start()
    return focused[-1] if focused else None


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "keys":
        found = focused_by(int(sys.argv[2]), sys.argv[3:])
        if found is None:
            sys.exit(f"FAIL: no control of process {sys.argv[2]} took the focus")
        print(found)
        return
    if len(sys.argv) != 4 or sys.argv[1] not in ("point", "labels"):
        sys.exit(__doc__.split("\n\n")[1])
    verb, pid, what = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    if verb == "point":
        role, name = what.split(":", 1)
        look = lambda: point(pid, role, name)
    else:
        look = lambda: labels(pid, what)
    why = "not shown"
    deadline = time.monotonic() + BOUND_S
    while time.monotonic() < deadline:
        try:
            found = look()
        except Exception as error:  # the program may still be making its windows
            found, why = None, f"reading failed: {error}"
        if found is not None:
            print(found)
            return
        time.sleep(POLL_S)
    sys.exit(f"FAIL: «{what}» of process {pid} not found within {BOUND_S} s ({why})")


if __name__ == "__main__":
    main()
