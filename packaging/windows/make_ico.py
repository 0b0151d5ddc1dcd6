#!/usr/bin/env python3
"""Writes a Windows icon (.ico) from the plain pixels assets/ renders of a
program's icon: files of premultiplied ARGB32 in little-endian byte order (B, G,
R, A), square, row by row from the top; the side follows from the size.

Sides up to 128 become 32-bit bitmap entries, larger ones PNG entries, as
Windows reads them. Usage: make_ico.py OUT.ico IN.argb...
"""
import os
import struct
import sys
import zlib


def straight_bgra(premultiplied):
    """The pixels with their colour divided back out of the alpha."""
    out = bytearray(premultiplied)
    for i in range(0, len(out), 4):
        alpha = out[i + 3]
        if alpha not in (0, 255):
            for c in range(3):
                out[i + c] = min(255, (out[i + c] * 255 + alpha // 2) // alpha)
    return bytes(out)


def bitmap_entry(side, bgra):
    rows = [bgra[y * side * 4:(y + 1) * side * 4] for y in range(side)]
    pixels = b"".join(reversed(rows))  # bottom-up
    mask_row = ((side + 31) // 32) * 4
    mask = bytes(mask_row * side)  # all shown: the alpha decides
    header = struct.pack("<IiiHHIIiiII", 40, side, 2 * side, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + mask


def png_entry(side, bgra):
    raw = bytearray()
    for y in range(side):
        raw.append(0)
        row = bgra[y * side * 4:(y + 1) * side * 4]
        for x in range(0, len(row), 4):
            b, g, r, a = row[x:x + 4]
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 3:
        sys.exit("usage: make_ico.py OUT.ico IN.argb...")
    entries = []
    for name in argv[2:]:
        with open(name, "rb") as f:
            data = f.read()
        side = int(round((len(data) // 4) ** 0.5))
        if side < 1 or side > 256 or side * side * 4 != len(data):
            sys.exit(f"make_ico.py: {name} holds no square of ARGB32 pixels up to 256 px")
        bgra = straight_bgra(data)
        body = bitmap_entry(side, bgra) if side <= 128 else png_entry(side, bgra)
        entries.append((side, body))
    entries.sort()
    offset = 6 + 16 * len(entries)
    directory = struct.pack("<HHH", 0, 1, len(entries))
    bodies = b""
    for side, body in entries:
        directory += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1, 32,
                                 len(body), offset + len(bodies))
        bodies += body
    with open(argv[1] + ".part", "wb") as f:
        f.write(directory + bodies)
    os.replace(argv[1] + ".part", argv[1])


if __name__ == "__main__":
    main(sys.argv)
