#!/usr/bin/env python3
"""Writes a Windows icon file from PNG pictures of square sizes (PNG-compressed
entries, which Windows reads since Vista): make_ico.py OUT.ico A.png B.png …"""
import struct
import sys


def png_size(data: bytes) -> int:
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("make_ico: not a PNG picture")
    width, height = struct.unpack(">II", data[16:24])
    if width != height or width > 256:
        raise SystemExit("make_ico: pictures must be square and at most 256 pixels")
    return width


def main() -> None:
    out, pictures = sys.argv[1], [open(p, "rb").read() for p in sys.argv[2:]]
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries, blobs = b"", b""
    for data in pictures:
        size = png_size(data)
        side = 0 if size == 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + entries + blobs)


main()
