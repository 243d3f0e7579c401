#!/usr/bin/env python3
"""Builds the demo product: its password-protected package and its product folder.

    make_demo.py DEMO_EXE OUT_DIR [--server URL] [--password TEXT]

Writes
    OUT_DIR/package.zip          the package, packed by Info-ZIP `zip -P` (traditional
                                 PKWARE encryption), as publishers make theirs
    OUT_DIR/product/config.json  the product folder, ready for `brand.exe`; copy
                                 package.zip into it to embed the package
    OUT_DIR/stage/               what the package holds, as plain files

The package holds DemoApp.exe (writes "started.txt" next to itself when started), a
few files in nested folders, a "config" folder, a file with a Chinese name and two
after-install batch files that leave "bat1_ran.txt" / "bat2_ran.txt" next to
themselves.
"""
import argparse
import json
import os
import shutil
import struct
import subprocess
import sys

DEFAULT_SERVER = "http://127.0.0.1:8421"
DEFAULT_PASSWORD = "240135"
CRLF = "\r\n"
FIXED_TIME = 1704067200  # 2024-01-01 00:00:00 UTC

# Path inside the package -> text content (UTF-8, CR LF line ends).
PACKAGE_FILES = {
    "readme.txt": "DemoApp, the product of the installer's end-to-end tests.",
    "docs/guide.txt": "Nothing to read here.",
    "docs/more/notes.txt": "A file two folders down.",
    "config/settings.ini": "[demo]" + CRLF + "greeting=hello",
    "说明.txt": "演示软件的说明文件。",
    "after_install.bat": "@echo off" + CRLF + 'echo ran> "%~dp0bat1_ran.txt"',
    "after_install2.bat": "@echo off" + CRLF + 'echo ran> "%~dp0bat2_ran.txt"',
}


def product_config(server):
    """Every member the installer reads, with values that exercise them."""
    return {
        "SoftId": "DemoApp",
        "Title": "DemoApp 演示软件",
        "Version": "1.0.0.1",
        "FromSource": "",
        "BigTitle": "DemoApp 演示软件",
        "Description": "一个用于测试的演示软件",
        "ProgramDirName": "DemoApp",
        "MainProgPath": "\\",
        "MainProg": "DemoApp.exe",
        "ShortcutName": "DemoApp",
        "OpenWebsiteAfterInstall": "",
        "OpenWebsiteAfterUninstall": "",
        "XPSupported": False,
        "ConfigPathForUinstall": "%appdata%\\DemoApp",
        "AfterInstBat1": "after_install.bat",
        "AfterInstBat2": "after_install2.bat",
        "ConfigFileDeletedBeforeInstall": "%appdata%\\DemoApp\\stale.ini",
        "DotNetCheck": False,
        "DotNetVerRequired": "",
        "RunAtStartup": True,
        "StartupByService": False,
        "ServiceExeFileName": "",
        "ServiceName": "",
        "ServiceDisplayName": "",
        "RunAsAdmin": False,
        "ProductURL": server + "/demoapp",
        "RegDllName": "",
        "RegDllName2": "",
        "RegDllName3": "",
        "ProtocalRootKeyName": "demoapp",
        "Protocalname": "URL:DemoApp Protocol",
        "AssociatedExts": ".demo|.demox",
        "AutoStartInstall": False,
        "ServerBaseURL": server,
    }


def write_stage(stage, demo_exe):
    if os.path.isdir(stage):
        shutil.rmtree(stage)
    os.makedirs(stage)
    shutil.copyfile(demo_exe, os.path.join(stage, "DemoApp.exe"))
    for name, text in PACKAGE_FILES.items():
        path = os.path.join(stage, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write((text + CRLF).encode("utf-8"))


def mark_utf8_names(package):
    """Sets the "name is UTF-8" flag (bit 11) of every entry with a non-ASCII name.

    Info-ZIP on a UTF-8 system stores such names as UTF-8 bytes but without the
    flag, which leaves a reader to guess the code page. The flag is outside
    what the encryption covers, so the archive stays as zip made it otherwise.
    """
    data = bytearray(open(package, "rb").read())
    end = data.rfind(b"PK\x05\x06")
    if end < 0:
        raise SystemExit(f"{package}: no end of central directory")
    count, _, offset = struct.unpack_from("<HII", data, end + 10)
    at = offset
    for _ in range(count):
        if data[at:at + 4] != b"PK\x01\x02":
            raise SystemExit(f"{package}: broken central directory")
        flags, = struct.unpack_from("<H", data, at + 8)
        name_size, extra_size, comment_size = struct.unpack_from("<HHH", data, at + 28)
        local, = struct.unpack_from("<I", data, at + 42)
        name = bytes(data[at + 46:at + 46 + name_size])
        if not name.isascii():
            name.decode("utf-8")  # raises when zip stored something else
            struct.pack_into("<H", data, at + 8, flags | 0x0800)
            local_flags, = struct.unpack_from("<H", data, local + 6)
            struct.pack_into("<H", data, local + 6, local_flags | 0x0800)
        at += 46 + name_size + extra_size + comment_size
    open(package, "wb").write(data)


def pack(stage, package, password):
    if os.path.exists(package):
        os.remove(package)  # zip would update an existing archive in place
    # Fixed times keep the entries' dates and their password check bytes (which
    # come from the times here) the same in every build; the rest of each
    # encryption header is random by design.
    for root, dirs, files in os.walk(stage):
        for name in dirs + files:
            os.utime(os.path.join(root, name), (FIXED_TIME, FIXED_TIME))
    env = dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC")  # names stay UTF-8
    subprocess.run(["zip", "-q", "-r", "-X", "-P", password, os.path.abspath(package), "."],
                   cwd=stage, env=env, check=True)
    mark_utf8_names(package)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("demo_exe")
    parser.add_argument("out_dir")
    parser.add_argument("--server", default=DEFAULT_SERVER,
                        help="statistics server base address (default %(default)s)")
    parser.add_argument("--password", default=DEFAULT_PASSWORD)
    args = parser.parse_args()

    os.makedirs(args.out_dir, exist_ok=True)
    stage = os.path.join(args.out_dir, "stage")
    write_stage(stage, args.demo_exe)
    pack(stage, os.path.join(args.out_dir, "package.zip"), args.password)

    product = os.path.join(args.out_dir, "product")
    os.makedirs(product, exist_ok=True)
    config = product_config(args.server)
    if args.password != DEFAULT_PASSWORD:
        config["PackagePassword"] = args.password
    with open(os.path.join(product, "config.json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(config, f, ensure_ascii=False, indent=2)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
