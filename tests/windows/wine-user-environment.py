#!/usr/bin/env python3
"""Writes variables into HKCU\\Environment of a Wine prefix that no Wine
process is running in, straight into its user.reg: Wine passes no QT_*
variable of the host's on to a Windows program, but gives each program the
variables of that key, which the wineserver loads from user.reg as it starts.
This costs no Wine process, where `wine reg add` starts one for each variable.

Usage: wine-user-environment.py PREFIX/user.reg [NAME=VALUE...] [--prefix P]
  NAME=VALUE  a variable to set (a later one of the same name wins);
  --prefix P  also every variable of this process's environment whose name
              starts with P, after the NAME=VALUE ones, so that they win.

Values are written as REG_SZ in Wine's own notation of its registry files:
printable ASCII as it is with backslashes and quotes escaped, every other
character as its UTF-16 units, \\xHHHH each.
"""
import os
import re
import sys


def escaped(text):
    out = []
    for ch in text:
        if ch in '\\"':
            out.append('\\' + ch)
        elif ' ' <= ch <= '~':
            out.append(ch)
        else:
            units = ch.encode('utf-16-le', 'surrogatepass')
            for i in range(0, len(units), 2):
                out.append('\\x%04x' % int.from_bytes(units[i:i + 2], 'little'))
    return ''.join(out)


def value_name(line):
    """The escaped name of a value line "NAME"=..., or None."""
    match = re.match(r'"((?:[^"\\]|\\.)*)"=', line)
    return match.group(1) if match else None


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    path = argv[1]
    variables = {}
    args = argv[2:]
    prefixes = []
    while args:
        arg = args.pop(0)
        if arg == '--prefix':
            if not args:
                sys.exit('--prefix needs a name prefix')
            prefixes.append(args.pop(0))
        elif '=' in arg and not arg.startswith('='):
            name, value = arg.split('=', 1)
            variables[name.upper()] = (name, value)
        else:
            sys.exit(f'not a NAME=VALUE: {arg!r}')
    for name, value in os.environ.items():
        if any(name.startswith(p) for p in prefixes):
            # Windows' variable names are the same in any case.
            variables[name.upper()] = (name, value)
    if not variables:
        return

    with open(path, encoding='ascii', newline='') as file:
        lines = file.read().split('\n')
    header = re.compile(r'^\[Environment\]( |$)')
    start = next((i for i, line in enumerate(lines) if header.match(line)), None)
    if start is None:
        # (A prefix made by wineboot has the key, for TEMP and TMP.)
        if lines and lines[-1] == '':
            lines.pop()
        lines += ['', '[Environment]']
        start = len(lines) - 1
        lines.append('')
    # The key's values follow its header and its #time line.
    first = start + 1
    while first < len(lines) and lines[first].startswith('#'):
        first += 1
    replaced = {escaped(name).upper() for name, _ in variables.values()}
    end = first
    while end < len(lines) and lines[end].strip() and not lines[end].startswith('['):
        name = value_name(lines[end])
        if name is not None and name.upper() in replaced:
            del lines[end]
        else:
            end += 1
    lines[first:first] = [f'"{escaped(name)}"="{escaped(value)}"' for name, value in variables.values()]
    new = path + '.new'
    with open(new, 'w', encoding='ascii', newline='') as file:
        file.write('\n'.join(lines))
    os.replace(new, path)


if __name__ == '__main__':
    main(sys.argv)
