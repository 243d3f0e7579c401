#!/usr/bin/env python3
"""Checks the demo product that make_demo.py built: the package opens with its
password and holds what the end-to-end tests look for, the Chinese name is
marked as UTF-8, a wrong password opens nothing, and the configuration points
at the loopback server only.

    check_demo.py OUT_DIR
"""
import json
import os
import sys
import zipfile
import zlib

EXPECTED = {"DemoApp.exe", "readme.txt", "docs/guide.txt", "docs/more/notes.txt",
            "config/settings.ini", "说明.txt", "after_install.bat", "after_install2.bat"}


def main():
    out_dir = sys.argv[1]
    failures = []
    with zipfile.ZipFile(os.path.join(out_dir, "package.zip")) as package:
        files = {i.filename for i in package.infolist() if not i.is_dir()}
        if files != EXPECTED:
            failures.append(f"package holds {sorted(files)}")
        for info in package.infolist():
            if not info.is_dir() and not info.flag_bits & 0x1:
                failures.append(f"{info.filename} is not encrypted")
            if not info.filename.isascii() and not info.flag_bits & 0x800:
                failures.append(f"{info.filename} lacks the UTF-8 flag")
        package.setpassword(b"240135")
        if package.testzip() is not None:
            failures.append("an entry fails its CRC with the right password")
        if not package.read("DemoApp.exe").startswith(b"MZ"):
            failures.append("DemoApp.exe is not a program")
        readme = package.read("readme.txt")
        package.setpassword(b"240136")
        try:
            # The one-byte password check lets 1 in 256 wrong passwords through;
            # those still fail on the data, never giving the real text.
            if package.read("readme.txt") == readme:
                failures.append("a wrong password opened readme.txt")
        except (RuntimeError, zipfile.BadZipFile, zlib.error):
            pass
    with open(os.path.join(out_dir, "product", "config.json"), encoding="utf-8") as f:
        config = json.load(f)
    if config.get("SoftId") != "DemoApp" or config.get("MainProg") != "DemoApp.exe":
        failures.append("config.json does not name DemoApp")
    if not config.get("ServerBaseURL", "").startswith("http://127.0.0.1:"):
        failures.append("config.json's server is not on 127.0.0.1")
    for failure in failures:
        print("demo product:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
