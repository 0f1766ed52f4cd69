#!/usr/bin/env python3
"""Independent reader and maker of ZIP archives for the note package tests.

  package_tool.py inspect ARCHIVE      prints a JSON description of ARCHIVE
  package_tool.py craft ARCHIVE LAYOUT writes ARCHIVE from the JSON file LAYOUT
  package_tool.py write ARCHIVE OPTIONS FILE...
                                       writes FILE... into ARCHIVE as "media/<base name>"

The description comes from Python's zipfile plus a byte-level walk over the
local headers, so the tests do not check our ZIP writer's output with our reader.

write takes OPTIONS as JSON: "method" ("deflate", the default, or "store"),
"force_zip64" (ZIP64 extra fields in the local headers), "zip64_limits" (every
size, offset and count counts as too large for the plain fields: ZIP64 extra
fields in the central directory and ZIP64 end records), "stream" (written to a
stream that cannot seek: data descriptors) and "comment".

A craft LAYOUT is {"entries": [ENTRY, ...]}. An ENTRY has "name" and its data as
"text" (UTF-8), "b64" (raw bytes) or neither (empty), optionally "pad" (that
many spaces appended before "suffix"), "suffix", "method" ("deflate", the
default, or "store"), and damage to apply afterwards: "bad_crc", "encrypted",
"corrupt" (flip bytes inside the compressed data) or "method_id" (a raw method
number written into both headers).
"""
import base64
import hashlib
import json
import struct
import sys
import zipfile
import zlib

LOCAL_SIG = b"PK\x03\x04"
CENTRAL_SIG = b"PK\x01\x02"
EOCD_SIG = b"PK\x05\x06"
ZIP64_EOCD_SIG = b"PK\x06\x06"
ZIP64_LOCATOR_SIG = b"PK\x06\x07"
ZIP64_EXTRA_ID = 0x0001


def extra_ids(extra):
    ids, at = [], 0
    while at + 4 <= len(extra):
        header_id, size = struct.unpack_from("<HH", extra, at)
        ids.append(header_id)
        at += 4 + size
    return ids


def local_header(raw, offset):
    (sig, version, flags, method, dos_time, dos_date, crc, csize, usize, nlen,
     xlen) = struct.unpack_from("<4sHHHHHIIIHH", raw, offset)
    assert sig == LOCAL_SIG, "no local header at %d" % offset
    name = raw[offset + 30:offset + 30 + nlen]
    extra = raw[offset + 30 + nlen:offset + 30 + nlen + xlen]
    return {
        "name": name.decode("utf-8", "replace"),
        "version_needed": version,
        "flags": flags,
        "method": method,
        "dos_time": dos_time,
        "dos_date": dos_date,
        "extra_ids": extra_ids(extra),
        "data_offset": offset + 30 + nlen + xlen,
    }


def central_records(raw):
    """(offset of each central directory record, in order)."""
    eocd = raw.rfind(EOCD_SIG)
    count, = struct.unpack_from("<H", raw, eocd + 10)
    at, = struct.unpack_from("<I", raw, eocd + 16)
    locator = eocd - 20
    if locator >= 0 and raw[locator:locator + 4] == ZIP64_LOCATOR_SIG:
        record, = struct.unpack_from("<Q", raw, locator + 8)
        count, at = struct.unpack_from("<Q8xQ", raw, record + 32)
    records = []
    for _ in range(count):
        assert raw[at:at + 4] == CENTRAL_SIG
        nlen, xlen, clen = struct.unpack_from("<HHH", raw, at + 28)
        records.append(at)
        at += 46 + nlen + xlen + clen
    return records


def levels_reproducing(compressed, data):
    """The zlib levels whose raw Deflate output equals `compressed`."""
    found = []
    for level in range(1, 10):
        for mem_level in (8, 9):
            c = zlib.compressobj(level, zlib.DEFLATED, -15, mem_level)
            if c.compress(data) + c.flush() == compressed:
                found.append(level)
                break
    return found


def inspect(path):
    with open(path, "rb") as f:
        raw = f.read()
    out = {"entries": [], "zip64": False}
    with zipfile.ZipFile(path) as archive:
        out["comment"] = archive.comment.decode("latin-1")
        out["testzip"] = archive.testzip()
        for info in archive.infolist():
            local = local_header(raw, info.header_offset)
            data = archive.read(info)
            compressed = raw[local["data_offset"]:local["data_offset"] + info.compress_size]
            entry = {
                "name": info.filename,
                "method": info.compress_type,
                "date_time": list(info.date_time),
                "flag_bits": info.flag_bits,
                "is_dir": info.is_dir(),
                "comment": info.comment.decode("latin-1"),
                "central_extra_ids": extra_ids(info.extra),
                "local": local,
                "file_size": info.file_size,
                "compress_size": info.compress_size,
                "header_offset": info.header_offset,
                "version_needed": info.extract_version,
                "sha256": hashlib.sha256(data).hexdigest(),
            }
            if info.compress_type == zipfile.ZIP_DEFLATED and len(data) <= (64 << 10):
                entry["levels"] = levels_reproducing(compressed, data)
            if not info.filename.startswith("media/"):
                entry["b64"] = base64.b64encode(data).decode("ascii")
            if ZIP64_EXTRA_ID in entry["central_extra_ids"] or ZIP64_EXTRA_ID in local["extra_ids"]:
                out["zip64"] = True
            out["entries"].append(entry)
    if ZIP64_EOCD_SIG in raw or ZIP64_LOCATOR_SIG in raw:
        out["zip64"] = True
    json.dump(out, sys.stdout)


def entry_bytes(entry):
    if "b64" in entry:
        data = base64.b64decode(entry["b64"])
    else:
        data = entry.get("text", "").encode("utf-8")
    data += b" " * entry.get("pad", 0)
    data += entry.get("suffix", "").encode("utf-8")
    return data


def craft(path, layout_path):
    with open(layout_path, encoding="utf-8") as f:
        layout = json.load(f)
    entries = layout["entries"]
    with zipfile.ZipFile(path, "w") as archive:
        for entry in entries:
            method = zipfile.ZIP_STORED if entry.get("method") == "store" else zipfile.ZIP_DEFLATED
            info = zipfile.ZipInfo(entry["name"], date_time=(2024, 12, 14, 10, 0, 0))
            info.compress_type = method
            archive.writestr(info, entry_bytes(entry))
    with open(path, "rb") as f:
        raw = bytearray(f.read())
    with zipfile.ZipFile(path) as archive:
        infos = archive.infolist()
    for entry, info, central in zip(entries, infos, central_records(bytes(raw))):
        local = info.header_offset
        if entry.get("bad_crc"):
            for at in (local + 14, central + 16):
                raw[at] ^= 0xFF
        if entry.get("encrypted"):
            for at in (local + 6, central + 8):
                raw[at] |= 0x01
        if "method_id" in entry:
            for at in (local + 8, central + 10):
                struct.pack_into("<H", raw, at, entry["method_id"])
        if entry.get("corrupt"):
            start = local_header(bytes(raw), local)["data_offset"]
            for at in range(start, start + min(info.compress_size, 8)):
                raw[at] ^= 0x5A
    with open(path, "wb") as f:
        f.write(raw)


class Unseekable:
    """A file that zipfile cannot seek in, so that it writes data descriptors."""

    def __init__(self, f):
        self._f = f

    def write(self, data):
        return self._f.write(data)

    def flush(self):
        self._f.flush()

    def tell(self):
        raise OSError("unseekable")

    def seekable(self):
        return False


def write(path, options_json, files):
    options = json.loads(options_json)
    method = zipfile.ZIP_STORED if options.get("method") == "store" else zipfile.ZIP_DEFLATED
    if options.get("zip64_limits"):
        zipfile.ZIP64_LIMIT = 1
        zipfile.ZIP_FILECOUNT_LIMIT = 1
    with open(path, "wb") as raw:
        target = Unseekable(raw) if options.get("stream") else raw
        with zipfile.ZipFile(target, "w", compression=method) as archive:
            for name in files:
                info = zipfile.ZipInfo("media/" + name.rsplit("/", 1)[-1],
                                       date_time=(2024, 12, 14, 10, 0, 0))
                info.compress_type = method
                with open(name, "rb") as f, archive.open(
                        info, "w", force_zip64=bool(options.get("force_zip64") or
                                                    options.get("zip64_limits"))) as out:
                    while True:
                        chunk = f.read(1 << 20)
                        if not chunk:
                            break
                        out.write(chunk)
            archive.comment = options.get("comment", "").encode("utf-8")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "inspect":
        inspect(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "craft":
        craft(sys.argv[2], sys.argv[3])
    elif len(sys.argv) >= 4 and sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
