#!/usr/bin/python3
"""Reads a program's window as a screen reader does, through AT-SPI.

Usage: screen_reader.py PID TITLE EXPECTED

Each text field and drop-down list shown in the window TITLE of the program
with process id PID reads as one line, in the window's order: the label it
is labelled by, a colon and its current value (a field's text; a list's
item chosen, however AT-SPI carries it), blanks run together. Waits, within generous bounds, for the program to appear on the
bus and its window to read as the lines of the file EXPECTED; prints what it
read, and fails if it never does.

Debian's python3-pyatspi belongs to Debian's own interpreter, which is why
the script is started by that one's path.
"""
import sys
import time

import pyatspi

# How long a program gets to appear and to read as expected: long enough
# for a loaded 2-core machine.
BOUND_S = 60
POLL_S = 0.2


def words(text):
    return " ".join(text.split())


def role_of(name):
    """The AT-SPI role a role name such as "push button" stands for: compared
    as a role, since Debian 13's at-spi2-core names some roles otherwise
    (a push button "button")."""
    return getattr(pyatspi, "ROLE_" + name.upper().replace(" ", "_"))


def label_of(control):
    names = []
    for relation in control.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return words(" ".join(names))


def text_of(control):
    try:
        text = control.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, text.characterCount)


def chosen_item(combo):
    """The item its popup shows as selected, if it shows one."""
    for index in range(combo.childCount):
        try:
            selection = combo.getChildAtIndex(index).querySelection()
        except NotImplementedError:
            continue
        if selection.nSelectedChildren > 0:
            return selection.getSelectedChild(0).name
    return None


def value_of(control):
    """A field's text; a list's text or the item its popup shows as chosen,
    where it has them, else its name, the one channel AT-SPI gives a list's
    value in Qt 6.4."""
    text = text_of(control)
    if control.getRole() == pyatspi.ROLE_COMBO_BOX:
        for value in (text, chosen_item(control), control.name):
            if value:
                return words(value)
        return ""
    return words(text or "")


def controls(node):
    """The fields and lists shown under node, in order; a list's popup is
    its own, not the window's."""
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        if child.getRole() in (pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
            yield child
        else:
            yield from controls(child)


def windows_of(pid):
    """The windows of the program with process id pid, read afresh each
    time: nothing is kept from an earlier look, as a menu or a message comes
    and goes."""
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is None or app.get_process_id() != pid:
            continue
        app.clear_cache()
        yield from (window for window in app if window is not None)


def window_of(pid, title):
    return next((window for window in windows_of(pid) if window.name == title), None)


def read(pid, title):
    window = window_of(pid, title)
    if window is None:
        return None
    return [f"{label_of(c)}: {value_of(c)}".rstrip() for c in controls(window)]


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.split("\n\n")[1])
    pid, title = int(sys.argv[1]), sys.argv[2]
    with open(sys.argv[3], encoding="utf-8") as expected_file:
        expected = [line.rstrip("\n") for line in expected_file if line.strip()]
    lines, why = None, "no window appeared"
    deadline = time.monotonic() + BOUND_S
    while time.monotonic() < deadline:
        try:
            lines = read(pid, title)
        except Exception as error:  # the program may still be making its windows
            why = f"reading failed: {error}"
            lines = None
        if lines == expected:
            print("\n".join(lines))
            return
        time.sleep(POLL_S)
    print(f"FAIL: «{title}» does not read as expected within {BOUND_S} s", file=sys.stderr)
    if lines is None:
        print(f"  ({why})", file=sys.stderr)
    else:
        print("  read:", *lines, sep="\n    ", file=sys.stderr)
    print("  expected:", *expected, sep="\n    ", file=sys.stderr)
    sys.exit(1)


if __name__ == "__main__":
    main()
