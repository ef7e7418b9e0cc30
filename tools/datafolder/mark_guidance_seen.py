#!/usr/bin/env python3
"""Marks a data folder as a device that has seen the opening story and the tutorial.

A fresh data folder plays the story scenes and then the tutorial, whose first battle waits for its dialog; a
scripted run that wants to reach other screens first marks them seen, as the end-to-end tests do:

    python3 tools/datafolder/mark_guidance_seen.py DIR

It writes DIR/prefs.txt in the preference store's own format (a FENPREFS 1 header, one record a line, and the
trailer with the record count and the MD5 of the bytes before it), keeping every other entry of the folder as it
is. A damaged preference file is left alone and the tool exits with 1.
"""

import argparse
import hashlib
import math
import os
import re
import sys
import tempfile

FILE_NAME = "prefs.txt"
HEADER = b"FENPREFS 1\n"
# The story's scenes and the tutorial's steps, each marked played with the integer 1.
SCENARIO_SCENES = 7
TUTORIAL_STEPS = 43
GUIDANCE_KEYS = [f"SCENARIO_KEY_{n}".encode() for n in range(1, SCENARIO_SCENES + 1)] + [
    f"S_T_KEY_{n}".encode() for n in range(1, TUTORIAL_STEPS + 1)
]

ESCAPES = {b"\\"[0]: b"\\\\", b"\t"[0]: b"\\t", b"\n"[0]: b"\\n", b"\r"[0]: b"\\r", 0: b"\\0"}
UNESCAPES = {b"\\"[0]: b"\\", b"t"[0]: b"\t", b"n"[0]: b"\n", b"r"[0]: b"\r", b"0"[0]: b"\0"}
INT_TEXT = re.compile(rb"-?[0-9]+")
FLOAT_TEXT = re.compile(
    rb"-?(?:inf(?:inity)?|nan(?:\([0-9A-Za-z_]*\))?|(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?)", re.IGNORECASE
)
FLOAT_MAX = 3.4028235677973366e38  # above it a float text rounds to no finite float
FLOAT_TINY = 7.006492321624085e-46  # below it a non-zero text rounds to zero


class Damaged(Exception):
    pass


def escape(text):
    return b"".join(ESCAPES.get(c, bytes([c])) for c in text)


def unescape(text):
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != b"\\"[0]:
            out.append(c)
        else:
            i += 1
            if i >= len(text) or text[i] not in UNESCAPES:
                raise Damaged("bad record")
            out += UNESCAPES[text[i]]
        i += 1
    return bytes(out)


def value_readable(kind, text):
    if kind == b"i":
        return INT_TEXT.fullmatch(text) is not None and -(2**31) <= int(text) < 2**31
    if kind == b"f":
        if FLOAT_TEXT.fullmatch(text) is None:
            return False
        value = float(text.split(b"(")[0])
        return math.isnan(value) or math.isinf(value) or (abs(value) <= FLOAT_MAX and (value == 0 or abs(value) >= FLOAT_TINY))
    if kind == b"s":
        unescape(text)
        return True
    return False


def decode(data):
    """The records by their plain key, each kept as its line; raises Damaged as the store would find it."""
    if not data.startswith(HEADER):
        raise Damaged("unknown header")
    if not data.endswith(b"\n"):
        raise Damaged("truncated")
    trailer_start = data.rfind(b"\n", 0, len(data) - 1) + 1
    trailer = data[trailer_start:-1].split(b"\t")
    if len(trailer) != 3 or trailer[0] != b"end":
        raise Damaged("truncated")
    body = data[:trailer_start]
    if hashlib.md5(body).hexdigest().encode() != trailer[2]:
        raise Damaged("checksum mismatch")
    records = {}
    for line in body[len(HEADER) :].split(b"\n")[:-1]:
        fields = line.split(b"\t")
        if len(fields) != 3:
            raise Damaged("bad record")
        key = unescape(fields[1])
        if key in records or not value_readable(fields[0], fields[2]):
            raise Damaged("bad record")
        records[key] = line
    if not re.fullmatch(rb"[0-9]+", trailer[1]) or int(trailer[1]) != len(records):
        raise Damaged("record count mismatch")
    return records


def encode(records):
    # The store keeps its records ordered by key, byte by byte.
    body = HEADER + b"".join(records[key] + b"\n" for key in sorted(records))
    return body + b"end\t" + str(len(records)).encode() + b"\t" + hashlib.md5(body).hexdigest().encode() + b"\n"


def write_atomic(path, data):
    folder = os.path.dirname(path)
    fd, temp = tempfile.mkstemp(prefix=".prefs.", dir=folder)
    try:
        with os.fdopen(fd, "wb") as out:
            out.write(data)
            out.flush()
            os.fsync(out.fileno())
        os.replace(temp, path)
    except BaseException:
        if os.path.exists(temp):
            os.unlink(temp)
        raise
    folder_fd = os.open(folder, os.O_RDONLY)
    try:
        os.fsync(folder_fd)
    finally:
        os.close(folder_fd)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir", help="the data folder (the game's --data-dir); made when missing")
    args = parser.parse_args()
    path = os.path.join(args.dir, FILE_NAME)
    try:
        os.makedirs(args.dir, exist_ok=True)
        records = {}
        if os.path.lexists(path):
            if not os.path.isfile(path):
                raise Damaged("not a file")
            with open(path, "rb") as stream:
                records = decode(stream.read())
        for key in GUIDANCE_KEYS:
            records[key] = b"i\t" + escape(key) + b"\t1"
        write_atomic(path, encode(records))
    except Damaged as damage:
        print(f"mark_guidance_seen: {path} is damaged ({damage}); it was not changed", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"mark_guidance_seen: {error}", file=sys.stderr)
        return 1
    print(f"{path}: the story and the tutorial are marked seen")
    return 0


if __name__ == "__main__":
    sys.exit(main())
