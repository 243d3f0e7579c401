#!/usr/bin/env python3
"""Shows the installer at work: install, then uninstall, of the demo product.

    run_demo.py [--build BUILD_DIR] [--out OUT_DIR]

Brands the built installer with the demo product as DemoApp_partnerA.exe (the
"_partnerA" in the name makes the install start by itself), starts the test
statistics server on 127.0.0.1, runs the installer under Wine on a virtual
display with its window visible, then runs the uninstaller the install left
behind and clicks through it. Prints what the server received, what was
written and removed, the exit codes and where the screenshots are. Everything
it starts is ended before it returns; only OUT_DIR (screenshots, server log,
summary) stays.
"""
import argparse
import hashlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
WINE64 = os.environ.get("WINE64", "/usr/lib/wine/wine64")
WINESERVER = os.environ.get("WINESERVER", "/usr/lib/wine/wineserver")

TITLE = "DemoApp"
# Places in the main window's client area: the page control starts at (14, 262).
UNINSTALL_BUTTON = (14 + 189 + 87, 262 + 41 + 22)
UNINSTALL_EXIT_BUTTON = (14 + 201 + 87, 262 + 48 + 22)

EXIT_CODES = {
    0: "success", 1: "unexpected error", 2: "empty configuration", 3: "unsupported Windows",
    4: "cancelled", 5: "uninstaller outside the install folder", 6: "not enough disk space",
    10: "package resource unwritable", 11: "no download address", 12: "download address empty",
    13: "download failed", 14: "package missing", 15: "extraction failed",
    16: "product did not start",
}

UNINSTALL_KEY = r"HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\DemoApp"
REGISTRY = [
    ("uninstall entry", UNINSTALL_KEY, None),
    ("autostart (Run value)", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run", "DemoApp"),
    # The installer is a 32-bit program by design and writes the class through
    # the 32-bit registry view.
    ("file association .demo", r"HKCR\.demo", None),
    ("URL protocol demoapp:", r"HKCR\demoapp", None),
    ("attribution (source, kid)", r"HKCU\Software\DemoApp", None),
]


class Demo:
    def __init__(self, build, out):
        self.build = build
        self.out = out
        self.procs = []
        self.env = dict(os.environ, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml=")
        self.shots = []

    # ---- processes this demo owns -------------------------------------------------
    def start(self, argv, **kwargs):
        proc = subprocess.Popen(argv, start_new_session=True, **kwargs)
        self.procs.append(proc)
        return proc

    def stop_all(self):
        if "WINEPREFIX" in self.env:
            subprocess.run([WINESERVER, "-k"], env=self.env, capture_output=True)
        for proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                    proc.wait(timeout=10)
                except (ProcessLookupError, subprocess.TimeoutExpired):
                    try:
                        os.killpg(proc.pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass

    # ---- setting up ---------------------------------------------------------------
    def start_server(self):
        self.server_log = os.path.join(self.out, "server-requests.jsonl")
        port_file = os.path.join(self.out, "server.port")
        script = os.path.join(self.out, "server-script.json")
        package = os.path.join(self.build, "demo", "package.zip")
        sha256 = hashlib.sha256(open(package, "rb").read()).hexdigest()
        # The address refers to the port, known only once the server runs; the
        # script is re-read on change, so it is written again then.
        def write_script(base):
            replies = {p: {"json": {"code": 0}} for p in (
                "/api/report/preinstall", "/api/report/install", "/api/report/install_fail",
                "/api/report/uninstall", "/api/report/event")}
            replies["/api/config/soft_down"] = {"json": {"code": 0, "data": {
                "url": base + "/pkg/DemoApp.zip", "ver": "1.0.0.1", "sha256": sha256}}}
            replies["/pkg/DemoApp.zip"] = {"file": package}
            with open(script, "w") as f:
                json.dump(replies, f, indent=1)
        write_script("http://127.0.0.1:0")
        for path in (self.server_log, port_file):
            if os.path.exists(path):
                os.remove(path)
        self.start([sys.executable, os.path.join(ROOT, "tests", "server", "stats_server.py"),
                    "--port", "0", "--port-file", port_file, "--log", self.server_log,
                    "--script", script], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 20
        while not (os.path.exists(port_file) and open(port_file).read().strip()):
            if time.time() > deadline:
                raise RuntimeError("the statistics server did not start")
            time.sleep(0.1)
        self.base_url = "http://127.0.0.1:" + open(port_file).read().strip()
        write_script(self.base_url)
        time.sleep(0.3)

    def start_wine(self):
        wine_root = os.environ.get("INSTALLER_WINE_ROOT", os.path.join(ROOT, "build", "wine"))
        subprocess.run(["bash", os.path.join(ROOT, "tests", "wine", "make-template.sh")],
                       check=True, env=dict(self.env, INSTALLER_WINE_ROOT=wine_root))
        self.work = tempfile.mkdtemp(prefix="demo-", dir=self.out)
        shutil.copytree(os.path.join(wine_root, "template", "prefix"),
                        os.path.join(self.work, "prefix"), symlinks=True)
        shutil.copytree(os.path.join(wine_root, "template", "home"),
                        os.path.join(self.work, "home"), symlinks=True)
        self.prefix = os.path.join(self.work, "prefix")
        read_fd, write_fd = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
                    "-nolisten", "tcp"], pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_fd, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read_fd)
        self.display = ":" + number.decode().strip()
        self.env.update(WINEPREFIX=self.prefix, HOME=os.path.join(self.work, "home"),
                        DISPLAY=self.display)
        # Keeps one wineserver for the whole demo: every run starts at once.
        subprocess.run([WINESERVER, "-p"], env=self.env, check=True)

    # ---- Wine helpers ---------------------------------------------------------------
    def wine(self, *argv, timeout=300):
        """Runs a Windows program to its end: (exit code, its output).

        Output goes through a file, not a pipe: Wine's helper processes inherit
        the handles and would hold a pipe open long after the program ended.
        """
        with tempfile.TemporaryFile() as output:
            proc = subprocess.Popen([WINE64] + list(argv), env=self.env, stdout=output,
                                    stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
            try:
                code = proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
                code = None
            output.seek(0)
            return code, output.read().decode("utf-8", "replace")

    def windows_path(self, linux_path):
        return "Z:" + os.path.abspath(linux_path).replace("/", "\\")

    def linux_path(self, windows_path):
        drive, rest = windows_path[0].lower(), windows_path[2:].replace("\\", "/")
        if drive == "z":
            return rest
        return os.path.join(self.prefix, "drive_" + drive) + rest

    def reg_query(self, key, value=None):
        code, text = self.wine("reg", "query", key, *(["/v", value] if value else []), timeout=60)
        if code != 0:
            code, text = self.wine("reg", "query", key, *(["/v", value] if value else []),
                                   "/reg:32", timeout=60)
        if code != 0:
            return None
        lines = []
        for line in text.splitlines():
            line = line.strip()
            if line and not line.upper().startswith("HKEY_"):
                lines.append(" ".join(line.split()))
        return lines

    def registry_state(self):
        return {name: self.reg_query(key, value) for name, key, value in REGISTRY}

    def user_folder(self, *parts):
        users = os.path.join(self.prefix, "drive_c", "users", os.environ.get("USER") or
                             subprocess.run(["id", "-un"], capture_output=True,
                                            text=True).stdout.strip())
        return os.path.join(users, *parts)

    def shortcuts(self):
        found = []
        places = [("desktop", self.user_folder("Desktop")),
                  ("start menu", self.user_folder("AppData", "Roaming", "Microsoft", "Windows",
                                                  "Start Menu", "Programs"))]
        for where, folder in places:
            for base, _, files in os.walk(folder):
                for name in files:
                    if name.lower().endswith(".lnk"):
                        found.append("%s: %s" % (where, os.path.relpath(os.path.join(base, name),
                                                                       folder)))
        return sorted(found)

    # ---- screenshots and clicks --------------------------------------------------------
    def shot(self, what, keep_same=False):
        path = os.path.join(self.out, "screenshots", "%02d-%s.png" % (len(self.shots) + 1, what))
        result = subprocess.run(["import", "-display", self.display, "-window", "root", path],
                                capture_output=True)
        if result.returncode != 0:
            return None
        digest = hashlib.md5(open(path, "rb").read()).hexdigest()
        if not keep_same and self.shots and self.shots[-1][1] == digest:
            os.remove(path)  # nothing changed on screen
            return None
        self.shots.append((path, digest))
        return path

    def xdo(self, *argv):
        return subprocess.run(["xdotool"] + [str(a) for a in argv], capture_output=True,
                              text=True, env=dict(os.environ, DISPLAY=self.display))

    def main_window(self, proc, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline and proc.poll() is None:
            for wid in self.xdo("search", "--onlyvisible", "--name", TITLE).stdout.split():
                out = self.xdo("getwindowgeometry", "--shell", wid).stdout
                values = dict(l.split("=", 1) for l in out.splitlines() if "=" in l)
                if int(values.get("WIDTH", "0")) > 300:
                    return int(values["X"]), int(values["Y"])
            time.sleep(0.2)
        return None

    def click(self, origin, point):
        x, y = origin[0] + point[0], origin[1] + point[1]
        self.xdo("mousemove", x, y)
        time.sleep(0.2)
        self.xdo("mousemove", x + 1, y)
        time.sleep(0.3)
        self.xdo("click", 1)

    # ---- the two runs ---------------------------------------------------------------
    def brand(self):
        product = os.path.join(self.out, "product")
        if os.path.isdir(product):
            shutil.rmtree(product)
        shutil.copytree(os.path.join(self.build, "demo", "product"), product)
        config_path = os.path.join(product, "config.json")
        config = json.load(open(config_path, encoding="utf-8"))
        config["ServerBaseURL"] = self.base_url
        with open(config_path, "w", encoding="utf-8") as f:
            json.dump(config, f, ensure_ascii=False, indent=2)
        self.installer = os.path.join(self.out, "DemoApp_partnerA.exe")
        code, text = self.wine(os.path.join(self.build, "bin", "brand.exe"),
                         self.windows_path(os.path.join(self.build, "bin", "installer.exe")),
                         self.windows_path(product), self.windows_path(self.installer))
        if code != 0 or not os.path.exists(self.installer):
            raise RuntimeError("brand.exe failed (%s): %s" % (code, text.strip()))

    def run_installer(self):
        proc = self.start([WINE64, self.windows_path(self.installer)], env=self.env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 300
        while proc.poll() is None and time.time() < deadline:
            self.shot("install")
            time.sleep(0.4)
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
            return None
        return proc.returncode

    def run_uninstaller(self, uninstaller):
        proc = self.start([WINE64, uninstaller], env=self.env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
        origin = self.main_window(proc)
        clicked = False
        if origin:
            time.sleep(1.0)
            self.shot("uninstall-page", keep_same=True)
            self.click(origin, UNINSTALL_BUTTON)
            # The removal with its paced progress bar takes about two seconds.
            until = time.time() + 4
            while time.time() < until and proc.poll() is None:
                self.shot("uninstall-progress")
                time.sleep(0.25)
            self.shot("uninstall-finished", keep_same=True)
            self.click(origin, UNINSTALL_EXIT_BUTTON)
            clicked = True
        try:
            proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
            return None, clicked
        return proc.returncode, clicked


def files_below(folder):
    found = []
    for base, _, files in os.walk(folder):
        for name in files:
            found.append(os.path.relpath(os.path.join(base, name), folder))
    return sorted(found)


def describe_code(code):
    if code is None:
        return "did not end in time (ended by the demo)"
    return "%d (%s)" % (code, EXIT_CODES.get(code, "?"))


def print_registry(state):
    for name, _, _ in REGISTRY:
        lines = state[name]
        print("    %-28s %s" % (name + ":", "absent" if lines is None else "present"))
        for line in (lines or [])[:8]:
            print("        " + line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "windows-x64"))
    parser.add_argument("--out", default=None)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    out = os.path.abspath(args.out or os.path.join(build, "demo-run"))
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(os.path.join(out, "screenshots"))

    demo = Demo(build, out)
    ok = False
    try:
        demo.start_server()
        demo.start_wine()
        demo.brand()
        print("Installing %s on display %s ..." % (os.path.basename(demo.installer), demo.display),
              flush=True)
        install_code = demo.run_installer()
        entry = demo.reg_query(UNINSTALL_KEY, "UninstallString") or []
        uninstall_windows = entry[-1].split("REG_SZ", 1)[-1].strip().strip('"') if entry else ""
        install_dir = os.path.dirname(demo.linux_path(uninstall_windows)) if entry else ""
        installed_files = files_below(install_dir) if install_dir else []
        registry_after_install = demo.registry_state()
        shortcuts_after_install = demo.shortcuts()

        uninstall_code, clicked = (None, False)
        gone = False
        if uninstall_windows:
            print("Uninstalling with %s ..." % uninstall_windows, flush=True)
            uninstall_code, clicked = demo.run_uninstaller(uninstall_windows)
            deadline = time.time() + 20
            while time.time() < deadline and os.path.exists(demo.linux_path(uninstall_windows)):
                time.sleep(0.5)
            gone = not os.path.exists(demo.linux_path(uninstall_windows))
        registry_after_uninstall = demo.registry_state()
        shortcuts_after_uninstall = demo.shortcuts()
        left_files = files_below(install_dir) if install_dir and os.path.isdir(install_dir) else []

        requests = [json.loads(l) for l in open(demo.server_log)] if os.path.exists(
            demo.server_log) else []
        print()
        print("=" * 72)
        print("Demo summary")
        print("=" * 72)
        print("Statistics server %s received, in order:" % demo.base_url)
        for i, request in enumerate(requests, 1):
            query = request.get("query", {})
            detail = ", ".join("%s=%s" % (k, query[k]) for k in
                               ("curr_ver", "source", "event_id", "reason") if k in query)
            print("  %2d. %-26s %s" % (i, request.get("path"), detail))
        print()
        print("Installer exit code:   " + describe_code(install_code))
        print("Installed into:        " + (uninstall_windows.rsplit("\\", 1)[0] or "(nothing)"))
        print("Installed files (%d):" % len(installed_files))
        for name in installed_files:
            print("    " + name)
        print("Registry after install:")
        print_registry(registry_after_install)
        print("Shortcuts after install:")
        for name in shortcuts_after_install:
            print("    " + name)
        print()
        print("Uninstaller exit code: " + describe_code(uninstall_code) +
              ("" if clicked else " (its window was not found; nothing was clicked)"))
        print("Uninstaller removed itself: " + ("yes" if gone else "no"))
        print("Files left in the install folder: " + (", ".join(left_files) or "none"))
        print("Registry after uninstall:")
        print_registry(registry_after_uninstall)
        print("Shortcuts after uninstall (the uninstaller's own start-menu entry stays):")
        for name in shortcuts_after_uninstall:
            print("    " + name)
        print()
        print("Screenshots (%d) in %s:" % (len(demo.shots), os.path.join(out, "screenshots")))
        for path, _ in demo.shots:
            print("    " + os.path.basename(path))
        print("Server log: " + demo.server_log)
        ok = install_code == 0 and uninstall_code == 0 and gone
    finally:
        demo.stop_all()
        if getattr(demo, "work", None):
            shutil.rmtree(demo.work, ignore_errors=True)
    print("Demo " + ("finished: install and uninstall succeeded." if ok else "FAILED."))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
