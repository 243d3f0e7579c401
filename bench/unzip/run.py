#!/usr/bin/env python3
"""Extraction benchmark: one >= 200 MiB package of mixed data (compressible text
and incompressible bytes) as plain deflate, deflate + ZipCrypto and deflate +
WinZip AES-256, extracted by pkgtool, Info-ZIP unzip, 7z and bsdtar, plus a raw
zlib inflate of the same deflate streams (memory to memory, one core) as the
near-limit. Prints wall time (best of N), MB/s, peak RSS and ratios.

    run.py [--pkgtool PATH] [--work DIR] [--runs N] [--size-mib N]
"""
import argparse
import os
import random
import shutil
import struct
import subprocess
import sys
import time

PASSWORD = "240135"


def make_payload(root, size_mib, seed=7):
    rng = random.Random(seed)
    words = [w.encode() for w in (
        "installer package folder window registry service shortcut progress file data "
        "version product uninstall network download extract archive compress stream "
        "buffer thread message update config value entry").split()]
    total = size_mib << 20
    made = 0
    index = 0
    os.makedirs(root, exist_ok=True)
    while made < total:
        index += 1
        sub = os.path.join(root, "dir%02d" % (index % 7))
        os.makedirs(sub, exist_ok=True)
        if index % 3 == 0:
            size = 4 << 20
            data = rng.randbytes(size)
            name = "blob%03d.bin" % index
        else:
            size = 3 << 20
            parts = []
            n = 0
            while n < size:
                line = b" ".join(rng.choice(words) for _ in range(rng.randint(4, 14)))
                line += b" %d\n" % rng.randint(0, 1 << 20)
                parts.append(line)
                n += len(line)
            data = b"".join(parts)[:size]
            name = "text%03d.txt" % index
        with open(os.path.join(sub, name), "wb") as f:
            f.write(data)
        made += len(data)
    return made


def run_measured(args, rss_file):
    """Wall time and peak RSS (MB) of one run; None when the tool fails (Info-ZIP
    unzip has no WinZip AES). GNU time measures the tool's own RSS, which a
    fork of this Python process would inflate."""
    start = time.perf_counter()
    proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss_file] + args,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if proc.returncode != 0:
        return None, None
    with open(rss_file) as f:
        peak_kib = int(f.read().split()[-1])
    return elapsed, peak_kib / 1024.0


def deflate_streams(archive):
    """The raw deflate streams of an unencrypted archive, read by offset."""
    import zipfile
    streams = []
    with zipfile.ZipFile(archive) as z, open(archive, "rb") as f:
        for info in z.infolist():
            if info.compress_type != zipfile.ZIP_DEFLATED:
                continue
            f.seek(info.header_offset)
            header = f.read(30)
            name_len, extra_len = struct.unpack("<HH", header[26:30])
            f.seek(info.header_offset + 30 + name_len + extra_len)
            streams.append(f.read(info.compress_size))
    return streams


def raw_inflate_seconds(streams, work, passes):
    """Best time of a C++ raw inflate of the streams, memory to memory, one core."""
    here = os.path.dirname(os.path.abspath(__file__))
    tool = os.path.join(work, "raw_inflate")
    subprocess.run(["g++", "-O2", "-o", tool, os.path.join(here, "raw_inflate.cc"), "-lz"],
                   check=True)
    data = os.path.join(work, "streams.bin")
    with open(data, "wb") as f:
        for s in streams:
            f.write(struct.pack("<Q", len(s)))
            f.write(s)
    out = subprocess.run([tool, data, str(passes)], check=True, capture_output=True, text=True)
    ms, produced = out.stdout.split()
    os.remove(data)
    return float(ms) / 1000.0, int(produced)


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--pkgtool", default=os.path.join(here, "..", "..", "build", "host",
                                                          "bin", "pkgtool"))
    parser.add_argument("--work", default="/tmp/unzip_bench")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--size-mib", type=int, default=210)
    args = parser.parse_args()
    pkgtool = os.path.abspath(args.pkgtool)
    work = os.path.abspath(args.work)
    payload = os.path.join(work, "payload")
    archives = {
        "plain": os.path.join(work, "plain.zip"),
        "zipcrypto": os.path.join(work, "zipcrypto.zip"),
        "aes256": os.path.join(work, "aes256.zip"),
    }
    stamp = os.path.join(work, "made-%d" % args.size_mib)
    if not os.path.exists(stamp):
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        make_payload(payload, args.size_mib)
        names = sorted(os.listdir(payload))
        subprocess.run(["zip", "-q", "-r", "-6", archives["plain"]] + names, cwd=payload,
                       check=True)
        subprocess.run(["zip", "-q", "-r", "-6", "-P", PASSWORD, archives["zipcrypto"]] + names,
                       cwd=payload, check=True)
        subprocess.run(["7z", "a", "-tzip", "-mm=Deflate", "-mx=5", "-mem=AES256",
                        "-p" + PASSWORD, archives["aes256"]] + names, cwd=payload, check=True,
                       stdout=subprocess.DEVNULL)
        open(stamp, "w").close()

    total = sum(os.path.getsize(os.path.join(d, f))
                for d, _, fs in os.walk(payload) for f in fs)
    out = os.path.join(work, "out")
    tools = {
        "pkgtool": lambda a: [pkgtool, "extract", "--password", PASSWORD, a, out],
        "unzip": lambda a: ["unzip", "-q", "-o", "-P", PASSWORD, a, "-d", out],
        "7z": lambda a: ["7z", "x", "-y", "-p" + PASSWORD, "-o" + out, a],
        "bsdtar": lambda a: ["bsdtar", "-x", "--passphrase", PASSWORD, "-f", a, "-C", out],
    }
    print("package: %.1f MiB uncompressed in %d files; archives: %s" % (
        total / 1048576.0, sum(len(fs) for _, _, fs in os.walk(payload)),
        ", ".join("%s %.1f MiB" % (k, os.path.getsize(v) / 1048576.0)
                  for k, v in archives.items())))
    print("best of %d runs, warm cache, output deleted between runs (not timed)" % args.runs)
    print("%-10s %-8s %9s %9s %10s" % ("archive", "tool", "ms", "MB/s", "peak RSS"))
    results = {}
    rss_file = os.path.join(work, "rss.txt")
    for kind, archive in archives.items():
        for tool, command in tools.items():
            best = None
            rss = 0.0
            for run in range(args.runs + 1):  # the first run warms the cache
                shutil.rmtree(out, ignore_errors=True)
                os.makedirs(out)
                elapsed, peak = run_measured(command(archive), rss_file)
                if elapsed is None:
                    break
                if run == 0:
                    continue
                best = elapsed if best is None else min(best, elapsed)
                rss = max(rss, peak)
            results[(kind, tool)] = best
            if best is None:
                print("%-10s %-8s %9s %9s %10s" % (kind, tool, "n/a", "", "(fails)"))
            else:
                print("%-10s %-8s %9.0f %9.0f %8.1f MB" % (kind, tool, best * 1000,
                                                         total / best / 1e6, rss))
        shutil.rmtree(out, ignore_errors=True)
    streams = deflate_streams(archives["plain"])
    raw = raw_inflate_seconds(streams, work, args.runs)[0]
    print("%-10s %-8s %9.0f %9.0f %10s" % ("plain", "zlib-raw", raw * 1000, total / raw / 1e6,
                                          "(1 core)"))
    print()
    print("ratios (peer time / pkgtool time; > 1 means pkgtool is faster)")
    for kind in archives:
        ours = results[(kind, "pkgtool")]
        peers = {t: results[(kind, t)] for t in ("unzip", "7z", "bsdtar")
                 if results[(kind, t)] is not None}
        print("%-10s " % kind + "  ".join("%s %.2fx" % (t, v / ours) for t, v in peers.items()) +
              "  fastest-peer %.2fx" % (min(peers.values()) / ours))
    print("plain      raw single-core zlib inflate time / pkgtool time: %.2fx" % (
        raw / results[("plain", "pkgtool")]))


if __name__ == "__main__":
    sys.exit(main())
