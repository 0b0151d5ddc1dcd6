#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk, the Shell Link Binary File Format)
starts, one "key=value" line each: target (LinkInfo's local base path),
arguments, workdir, icon (location,index) and description. Usage: read_lnk.py FILE.lnk
"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, \
    HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = (1 << i for i in range(8))


def main(path):
    data = open(path, "rb").read()
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        sys.exit(f"read_lnk.py: {path} is no shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    icon_index = struct.unpack_from("<i", data, 0x38)[0]
    pos = 0x4C
    if flags & HAS_ID_LIST:
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, header = struct.unpack_from("<II", data, pos)
        info_flags = struct.unpack_from("<I", data, pos + 8)[0]
        base = struct.unpack_from("<I", data, pos + 16)[0]
        if info_flags & 1:
            if header >= 0x24:
                base_w = struct.unpack_from("<I", data, pos + 28)[0]
                end = pos + base_w
                while data[end:end + 2] != b"\0\0":
                    end += 2
                target = data[pos + base_w:end].decode("utf-16-le")
            else:
                end = data.index(b"\0", pos + base)
                target = data[pos + base:end].decode("mbcs" if sys.platform == "win32" else "cp1251")
        pos += size
    strings = {}
    for flag, key in ((HAS_NAME, "description"), (HAS_RELATIVE_PATH, "relative"),
                      (HAS_WORKING_DIR, "workdir"), (HAS_ARGUMENTS, "arguments"),
                      (HAS_ICON_LOCATION, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, pos)[0]
            pos += 2
            if flags & IS_UNICODE:
                strings[key] = data[pos:pos + 2 * count].decode("utf-16-le").rstrip("\0")
                pos += 2 * count
            else:
                strings[key] = data[pos:pos + count].decode("cp1251").rstrip("\0")
                pos += count
    print(f"target={target}")
    print(f"arguments={strings.get('arguments', '')}")
    print(f"workdir={strings.get('workdir', '')}")
    print(f"icon={strings.get('icon', '')},{icon_index}")
    print(f"description={strings.get('description', '')}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: read_lnk.py FILE.lnk")
    main(sys.argv[1])
