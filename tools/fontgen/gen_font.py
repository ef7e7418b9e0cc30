#!/usr/bin/env python3
"""Writes the small TrueType font the font fuzz target starts from: a missing-glyph box, a space, "A", "0" and
U+AC00 as straight-edged outlines (one glyph composite), every table the face reader looks at. With --check it
compares the committed file with a fresh one instead."""

import argparse
import struct
import sys

UNITS = 1000


def box(x0, y0, x1, y1):
    return [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]


# Each glyph: (advance, contours of on-curve points), or (advance, [component glyph ids]) for a composite.
GLYPHS = [
    (500, [box(50, 0, 450, 700), box(100, 50, 400, 650)]),           # .notdef
    (250, []),                                                       # space
    (600, [[(0, 0), (300, 700), (600, 0), (450, 0), (300, 350), (150, 0)]]),  # A
    (550, [box(50, 0, 500, 700), box(150, 100, 400, 600)]),          # 0
    (900, ("composite", [2, 3])),                                    # U+AC00
]
CMAP = {0x20: 1, 0x41: 2, 0x30: 3, 0xAC00: 4}


def glyph_bytes(glyph):
    advance, outline = glyph
    if isinstance(outline, tuple):
        data = struct.pack(">hhhhh", -1, 0, 0, 1100, 700)
        for i, component in enumerate(outline[1]):
            more = 0x0020 if i + 1 < len(outline[1]) else 0
            # ARGS_ARE_XY_VALUES (0x0002), byte offsets
            data += struct.pack(">HHbb", 0x0002 | more, component, i * 100, 0)
        return data + b"\0" * (-len(data) % 4)
    if not outline:
        return b""
    points = [p for contour in outline for p in contour]
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    data = struct.pack(">hhhhh", len(outline), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for contour in outline:
        end += len(contour)
        data += struct.pack(">H", end)
    data += struct.pack(">H", 0)  # no instructions
    data += bytes([0x01] * len(points))  # on curve, long coordinates
    last = 0
    for x in xs:
        data += struct.pack(">h", x - last)
        last = x
    last = 0
    for y in ys:
        data += struct.pack(">h", y - last)
        last = y
    return data + b"\0" * (-len(data) % 4)


def cmap_table():
    codes = sorted(CMAP)
    segments = [(c, c, CMAP[c]) for c in codes] + [(0xFFFF, 0xFFFF, 0)]
    count = len(segments)
    search = 2 ** (count.bit_length() - 1)
    sub = struct.pack(">HHHHHHH", 4, 0, 0, count * 2, search * 2, search.bit_length() - 1, count * 2 - search * 2)
    sub += b"".join(struct.pack(">H", s[1]) for s in segments) + struct.pack(">H", 0)
    sub += b"".join(struct.pack(">H", s[0]) for s in segments)
    sub += b"".join(struct.pack(">H", (s[2] - s[0]) & 0xFFFF if s[2] else 1) for s in segments)
    sub += b"".join(struct.pack(">H", 0) for _ in segments)
    sub = sub[:2] + struct.pack(">H", len(sub)) + sub[4:]
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


def name_table():
    strings = [(1, "FenFuzz"), (2, "Regular"), (4, "FenFuzz Regular"), (6, "FenFuzz-Regular")]
    data = b""
    records = b""
    for name_id, text in strings:
        encoded = text.encode("utf-16-be")
        records += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(encoded), len(data))
        data += encoded
    return struct.pack(">HHH", 0, len(strings), 6 + len(records)) + records + data


def build():
    glyf = b""
    loca = []
    for glyph in GLYPHS:
        loca.append(len(glyf))
        glyf += glyph_bytes(glyph)
    loca.append(len(glyf))
    tables = {
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, UNITS, 0, 0,
                             0, 0, 1100, 700, 0, 8, 2, 1, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 100, 900, 0, 0, 1100, 1, 0, 0,
                             0, 0, 0, 0, 0, len(GLYPHS)),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, len(GLYPHS), 12, 2, 6, 2, 1, 0, 0, 0, 0, 0, 0, 2, 1),
        b"OS/2": struct.pack(">HhHHHhhhhhhhhhhh", 1, 550, 400, 5, 0, 650, 700, 0, 140, 650, 700, 0, 480, 50, 250, 0)
        + bytes(10) + struct.pack(">IIII", 1, 0, 0x00100000, 0) + b"FENB"
        + struct.pack(">HHHhhhHHII", 0x40, 0x20, 0xAC00, 800, -200, 100, 900, 200, 1, 0),
        b"hmtx": b"".join(struct.pack(">Hh", advance, 0) for advance, _ in GLYPHS),
        b"cmap": cmap_table(),
        b"loca": b"".join(struct.pack(">I", offset) for offset in loca),
        b"glyf": glyf,
        b"name": name_table(),
        b"post": struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    tags = sorted(tables)
    count = len(tags)
    search = 2 ** (count.bit_length() - 1)
    out = struct.pack(">IHHHH", 0x00010000, count, search * 16, search.bit_length() - 1, count * 16 - search * 16)
    offset = 12 + 16 * count
    body = b""
    for tag in tags:
        data = tables[tag]
        total = sum(struct.unpack(">%dI" % ((len(data) + 3) // 4), data + b"\0" * (-len(data) % 4))) & 0xFFFFFFFF
        out += struct.pack(">4sIII", tag, total, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True, help="the font file to write or check")
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    font = build()
    if args.check:
        try:
            with open(args.out, "rb") as f:
                same = f.read() == font
        except OSError:
            same = False
        if not same:
            print(f"{args.out} differs from a fresh generation; run tools/fontgen/gen_font.py --out {args.out}")
            return 1
        return 0
    with open(args.out, "wb") as f:
        f.write(font)
    return 0


if __name__ == "__main__":
    sys.exit(main())
