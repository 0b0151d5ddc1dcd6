#!/usr/bin/env python3
"""Holds the code to the rooms and arrows of docs/architecture.md.

Reads the table under "## Rooms and arrows" (a room in backticks in the first
column, the rooms it may include in the second, "none" for none) and fails on
every `#include "room/..."` of a file in one room that names another room the
table does not allow. Rooms whose second column says "the rooms they exercise"
may include any room.

Usage: include_rooms.py SOURCE_DIR
"""
import pathlib
import re
import sys

ANY = "*"


def read_rules(page: pathlib.Path) -> dict[str, set[str]]:
    rules: dict[str, set[str]] = {}
    in_section = False
    for line in page.read_text(encoding="utf-8").splitlines():
        if line.startswith("## "):
            in_section = line.strip() == "## Rooms and arrows"
            continue
        if not in_section or not line.startswith("|"):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 2 or set(cells[0]) <= set("-: "):
            continue
        rooms = re.findall(r"`([a-z]+)/`", cells[0])
        if not rooms:
            continue
        allowed_text = cells[1]
        if "rooms they exercise" in allowed_text:
            allowed = {ANY}
        else:
            # Only what precedes a dash or a bracket lists rooms; the rest says why.
            head = re.split(r"\s[—-]\s|\(", allowed_text, maxsplit=1)[0]
            allowed = {w for w in re.findall(r"[a-z]+", head) if w != "none"}
        for room in rooms:
            rules[room] = allowed
    return rules


INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/[^"]+"', re.MULTILINE)


def violations(source: pathlib.Path, rules: dict[str, set[str]]) -> list[str]:
    found = []
    for room, allowed in sorted(rules.items()):
        folder = source / room
        if not folder.is_dir() or ANY in allowed:
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in {".h", ".hpp", ".cpp", ".c"}:
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                if target == room or target not in rules or target in allowed:
                    continue
                line = text.count("\n", 0, match.start()) + 1
                found.append(f"{path.relative_to(source)}:{line}: {room}/ may not include "
                             f"{target}/ ({match.group(0).strip()})")
    return found


def main() -> int:
    source = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    rules = read_rules(source / "docs" / "architecture.md")
    if not rules:
        print("include_rooms: no room table found in docs/architecture.md", file=sys.stderr)
        return 2
    found = violations(source, rules)
    for v in found:
        print(v, file=sys.stderr)
    if found:
        return 1
    print("include_rooms: " + ", ".join(f"{r} -> {sorted(a) or 'none'}"
                                         for r, a in sorted(rules.items())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
