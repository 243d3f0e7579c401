#!/usr/bin/env python3
"""Builds the archives the ZIP reader's tests extract, with the real tools
(Info-ZIP zip, 7z, bsdtar, Python's zipfile) plus a few hand-made ones that no
tool writes on purpose (zip-slip names, lying sizes, a broken CRC).

    make_test_archives.py OUTDIR

OUTDIR/src/<set>/ holds the files each archive was made from, for comparison.
Reruns are cheap: a stamp with this script's hash skips the work.
"""
import hashlib
import os
import random
import shutil
import struct
import subprocess
import sys
import zipfile
import zlib

PASSWORD = "240135"


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def text_block(rng, size):
    words = [b"install", b"package", b"folder", b"window", b"registry", b"service",
             b"\xe4\xb8\xad\xe6\x96\x87", b"shortcut", b"progress", b"\n"]
    out = bytearray()
    while len(out) < size:
        out += rng.choice(words) + b" "
    return bytes(out[:size])


def make_tree(root, rng):
    """A small product: text, incompressible bytes, nested folders, Chinese names."""
    write(os.path.join(root, "readme.txt"), text_block(rng, 5000))
    write(os.path.join(root, "bin", "app.dat"), rng.randbytes(200_000))
    write(os.path.join(root, "bin", "big.txt"), text_block(rng, 3_000_000))
    write(os.path.join(root, "a", "b", "c", "deep.txt"), b"deep inside\n")
    write(os.path.join(root, "\u4e2d\u6587", "\u6587\u4ef6.txt"), "\u4f60\u597d\n".encode())
    write(os.path.join(root, "empty.txt"), b"")


def run(args, cwd=None, stdin=None):
    subprocess.run(args, cwd=cwd, check=True, stdin=stdin, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def raw_zip(path, entries, prefix=b"", zip64=False):
    """entries: dicts with name (bytes), data (stored bytes), and optional method,
    crc, usize, flags, attr, made_by, extra. With zip64 every size and offset
    of the central directory and the end record moves to the ZIP64 fields."""
    out = bytearray(prefix)
    central = bytearray()
    for e in entries:
        data = e["data"]
        method = e.get("method", 0)
        crc = e.get("crc", zlib.crc32(e.get("plain", data)))
        usize = e.get("usize", len(e.get("plain", data)))
        flags = e.get("flags", 0)
        extra = e.get("extra", b"")
        offset = len(out) - len(prefix)
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, flags, method, 0x6000, 0x5A21,
                           crc, len(data), usize, len(e["name"]), len(extra))
        out += e["name"] + extra + data
        central_extra = extra
        sizes = (len(data), usize, offset)
        if zip64:
            central_extra = struct.pack("<HHQQQ", 1, 24, usize, len(data), offset) + extra
            sizes = (0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF)
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, e.get("made_by", 20), 45,
                               flags, method, 0x6000, 0x5A21, crc, sizes[0], sizes[1],
                               len(e["name"]), len(central_extra), 0, 0, 0, e.get("attr", 0x20),
                               sizes[2])
        central += e["name"] + central_extra
    cd_offset = len(out) - len(prefix)
    out += central
    if zip64:
        end64 = len(out) - len(prefix)
        out += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, len(entries),
                           len(entries), len(central), cd_offset)
        out += struct.pack("<IIQI", 0x07064B50, 0, end64, 1)
        out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF,
                           0xFFFFFFFF, 0)
    else:
        out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries),
                           len(central), cd_offset, 0)
    with open(path, "wb") as f:
        f.write(out)


def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def build(out):
    rng = random.Random(20261216)
    src = os.path.join(out, "src")
    tree = os.path.join(src, "tree")
    make_tree(tree, rng)
    names = sorted(os.listdir(tree))

    # Python's zipfile: stored and deflated entries, a folder entry, UTF-8 names.
    with zipfile.ZipFile(os.path.join(out, "python.zip"), "w") as z:
        for folder, _, files in sorted(os.walk(tree)):
            for name in sorted(files):
                full = os.path.join(folder, name)
                arc = os.path.relpath(full, tree)
                method = zipfile.ZIP_STORED if name.endswith(".dat") else zipfile.ZIP_DEFLATED
                z.write(full, arc, compress_type=method)
        z.writestr(zipfile.ZipInfo("made/by/folder/"), b"")

    # Info-ZIP with a password, and with streamed input (data descriptor).
    run(["zip", "-q", "-r", "-P", PASSWORD, os.path.join(out, "infozip_zipcrypto.zip")] + names,
        cwd=tree)
    run(["zip", "-q", "-0", "-P", PASSWORD, os.path.join(out, "infozip_stored.zip"), "readme.txt",
         "bin/app.dat"], cwd=tree)
    with open(os.path.join(tree, "bin", "big.txt"), "rb") as f:
        run(["zip", "-q", "-P", PASSWORD, os.path.join(out, "infozip_stream.zip"), "-"],
            stdin=f)
    run(["zip", "-q", "-r", "-fz", os.path.join(out, "infozip_zip64.zip")] + names, cwd=tree)

    # 7-Zip WinZip AES in the three key sizes, and its ZipCrypto.
    for mode in ("AES128", "AES192", "AES256", "ZipCrypto"):
        run(["7z", "a", "-tzip", "-p" + PASSWORD, "-mem=" + mode,
             os.path.join(out, "7z_%s.zip" % mode.lower())] + names, cwd=tree)

    # libarchive: it writes data descriptors and both AE-1 and AE-2.
    for mode in ("zipcrypt", "aes128", "aes256"):
        run(["bsdtar", "--format", "zip", "--options", "zip:encryption=" + mode,
             "--passphrase", PASSWORD, "-cf", os.path.join(out, "bsdtar_%s.zip" % mode)] +
            names, cwd=tree)

    # Entries under another password next to ours: only ours count.
    mixed = os.path.join(out, "mixed_passwords.zip")
    run(["zip", "-q", "-P", "wrong1", mixed, "readme.txt"], cwd=tree)
    run(["zip", "-q", "-P", PASSWORD, mixed, "empty.txt", "bin/app.dat"], cwd=tree)

    # A stored entry whose data no longer matches its CRC, next to a good one.
    raw_zip(os.path.join(out, "crc_mismatch.zip"), [
        {"name": b"good.txt", "data": b"good data\n"},
        {"name": b"bad.txt", "data": b"bad dat4\n", "crc": zlib.crc32(b"bad data\n")},
    ])

    # Names that would write outside the destination, in both slash forms.
    unsafe = [b"../evil1.txt", b"..\\evil2.txt", b"a/../../evil3.txt", b"a\\..\\..\\evil4.txt",
              b"/tmp/evil5.txt", b"\\evil6.txt", b"C:/evil7.txt", b"c:\\evil8.txt",
              b"\\\\server\\share\\evil9.txt", b"//server/share/evil10.txt",
              b"ok/file.txt:stream", b"CON", b"sub/nul.txt", b"LPT1.log", b"... /evil11.txt",
              b"a/.. /evil12.txt"]
    raw_zip(os.path.join(out, "zip_slip.zip"),
            [{"name": n, "data": b"evil\n"} for n in unsafe] +
            [{"name": b"safe/inside.txt", "data": b"safe\n"}])

    # Declared sizes the data contradicts, deflated.
    payload = text_block(rng, 100_000)
    raw_zip(os.path.join(out, "size_lies.zip"), [
        {"name": b"longer.txt", "data": deflate(payload), "method": 8, "plain": payload,
         "usize": 50_000, "crc": zlib.crc32(payload[:50_000])},
        {"name": b"shorter.txt", "data": deflate(payload), "method": 8, "plain": payload,
         "usize": 150_000},
        {"name": b"truncated.txt", "data": deflate(payload)[:1000], "method": 8,
         "plain": payload},
        {"name": b"fine.txt", "data": deflate(payload), "method": 8, "plain": payload},
    ])

    # A legacy name in the OEM code page (0x82 is e-acute in IBM437), DOS
    # attributes, an unsupported method, and the same name twice.
    raw_zip(os.path.join(out, "legacy.zip"), [
        {"name": b"caf\x82.txt", "data": b"oem\n", "made_by": 0},
        {"name": b"readonly.txt", "data": b"ro\n", "attr": 0x21, "made_by": 0},
        {"name": b"hidden.txt", "data": b"hidden\n", "attr": 0x22, "made_by": 0},
        {"name": b"bzip2.bin", "data": b"BZh9", "method": 12, "plain": b"xx"},
        {"name": b"twice.txt", "data": b"first\n"},
        {"name": b"TWICE.txt", "data": b"second\n"},
    ])

    # Data before the archive, as a self-extractor stub would put there.
    raw_zip(os.path.join(out, "prefixed.zip"), [{"name": b"after_stub.txt", "data": b"x\n"}],
            prefix=b"MZ stub bytes " * 10)

    # Every size and offset in the ZIP64 fields, behind a stub as well.
    deep = text_block(rng, 70_000)
    raw_zip(os.path.join(out, "zip64_fields.zip"), [
        {"name": b"z64/first.txt", "data": deflate(deep), "method": 8, "plain": deep},
        {"name": b"z64/second.txt", "data": b"second\n"},
    ], prefix=b"stub" * 5, zip64=True)

    with zipfile.ZipFile(os.path.join(out, "empty.zip"), "w"):
        pass
    raw_zip(os.path.join(out, "folders_only.zip"), [{"name": b"only/", "data": b""}])
    write(os.path.join(out, "not_a_zip.zip"), text_block(rng, 4000))
    with open(os.path.join(out, "python.zip"), "rb") as f:
        whole = f.read()
    write(os.path.join(out, "truncated.zip"), whole[: len(whole) // 2])

    # Encrypted data changed after the fact: ZipCrypto then fails its CRC (the
    # last byte, as the cipher garbles everything after a change), WinZip AES
    # its authentication code.
    for name, member in (("infozip_stored.zip", "bin/app.dat"), ("7z_aes256.zip", "bin/app.dat"),
                         ("bsdtar_aes256.zip", "bin/big.txt")):
        data = bytearray(open(os.path.join(out, name), "rb").read())
        with zipfile.ZipFile(os.path.join(out, name)) as z:
            info = z.getinfo(member)
        start = info.header_offset + 30 + len(info.filename.encode()) + len(info.extra)
        at = info.compress_size - 1 if name.startswith("infozip") else info.compress_size // 2
        data[start + at] ^= 0x55
        write(os.path.join(out, "tampered_" + name), bytes(data))


def main():
    out = os.path.abspath(sys.argv[1])
    stamp_path = os.path.join(out, ".stamp")
    with open(__file__, "rb") as f:
        stamp = hashlib.sha256(f.read()).hexdigest()
    try:
        with open(stamp_path) as f:
            if f.read() == stamp:
                return
    except OSError:
        pass
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    build(out)
    with open(stamp_path, "w") as f:
        f.write(stamp)


if __name__ == "__main__":
    main()
