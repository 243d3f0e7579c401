#!/usr/bin/env python3
"""Drives the installer's main window under Wine on a virtual display.

Brands the unbranded installer with the demo product (through brand.exe), runs
the branded copy through the Wine harness, clicks it with xdotool, takes
screenshots with ImageMagick's import, probes their pixels, and reads the test
statistics server's request log. Each scenario runs in a fresh Wine prefix.

Screenshots stay in the artifact folder for inspection. Exit status 0 when
every check passed.
"""
import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

failures = []

BLUE = (15, 135, 255)
ORANGE = (255, 140, 20)  # the built-in "btninst01" picture
WHITE = (255, 255, 255)

# Places in the main window's client area.
CLOSE_BUTTON = (600, 14)
ARROW = (14 + 490 + 10, 262 + 93 + 9)
INSTALL_BUTTON = (14 + 200 + 75, 262 + 45 + 22)
FINISH_BUTTON = (14 + 201 + 75, 262 + 54 + 22)
# The question box (442 x 192): its "yes" and "no" buttons.
CONFIRM_YES = (181 + 50, 148 + 15)
CONFIRM_NO = (314 + 50, 148 + 15)

# Exit codes of the installer.
EXIT_SUCCESS = 0
EXIT_USER_CANCELLED = 4


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Server:
    """The test statistics server on the Linux side; Wine reaches it on 127.0.0.1."""

    def __init__(self, script_path, work, script):
        self.log = os.path.join(work, "requests.jsonl")
        port_file = os.path.join(work, "port")
        script_file = os.path.join(work, "script.json")
        with open(script_file, "w") as f:
            json.dump(script, f)
        self.proc = subprocess.Popen(
            [sys.executable, script_path, "--port", "0", "--port-file", port_file,
             "--log", self.log, "--script", script_file],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 20
        while not (os.path.exists(port_file) and open(port_file).read().strip()):
            if time.time() > deadline:
                raise RuntimeError("test server did not start")
            time.sleep(0.05)
        self.port = int(open(port_file).read().strip())

    def requests(self):
        try:
            with open(self.log, encoding="utf-8") as f:
                return [json.loads(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def events(self):
        """Report paths, with the event name for the event reports."""
        result = []
        for r in self.requests():
            name = r["path"].rsplit("/", 1)[-1]
            if name == "event":
                name = r["query"].get("event_id", "event?")
            result.append(name)
        return result

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class Installer:
    """One run of a branded installer in its own prefix and display."""

    def __init__(self, args, exe, artifacts, name, argv=(), setup_lines=""):
        self.args = args
        self.artifacts = artifacts
        self.name = name
        self.display = None
        self.shots = 0
        self.log = open(os.path.join(artifacts, name + "-wine.log"), "w")
        # The harness gives each run a display of its own; its setup hook
        # tells us which.
        work = tempfile.mkdtemp(prefix="display-")
        self.display_file = os.path.join(work, "display")
        setup = os.path.join(work, "setup.sh")
        with open(setup, "w") as f:
            f.write(setup_lines)
            f.write('echo "$DISPLAY" > "%s"\n' % self.display_file)
        env = dict(os.environ, WINE_TEST_SETUP=setup)
        self.proc = subprocess.Popen(["bash", args.run_sh, exe] + list(argv), stdout=self.log,
                                     stderr=subprocess.STDOUT, start_new_session=True, env=env)

    def find_display(self, timeout=120):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if os.path.exists(self.display_file):
                display = open(self.display_file).read().strip()
                if display:
                    self.display = display
                    return display
            if self.proc.poll() is not None:
                raise RuntimeError("installer ended early with %s" % self.proc.returncode)
            time.sleep(0.2)
        raise TimeoutError("no display")

    def xdo(self, *args, check_ok=True):
        return subprocess.run(["xdotool"] + [str(a) for a in args], check=check_ok,
                              capture_output=True, text=True,
                              env=dict(os.environ, DISPLAY=self.display))

    def window(self, title, timeout=60):
        """The first visible window with the title: (id, x, y, width, height)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.xdo("search", "--onlyvisible", "--name", title, check_ok=False)
            for wid in found.stdout.split():
                geometry = self.geometry(wid)
                if geometry and geometry[2] > 50:
                    return (wid,) + geometry
            if self.proc.poll() is not None:
                raise RuntimeError("installer ended with %s" % self.proc.returncode)
            time.sleep(0.2)
        raise TimeoutError("no window named " + title)

    def visible(self, title):
        found = self.xdo("search", "--onlyvisible", "--name", title, check_ok=False)
        return any(self.geometry(w) and self.geometry(w)[2] > 50 for w in found.stdout.split())

    def geometry(self, wid):
        out = self.xdo("getwindowgeometry", "--shell", wid, check_ok=False).stdout
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        try:
            return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        except KeyError:
            return None

    def move(self, x, y):
        self.xdo("mousemove", x, y)
        time.sleep(0.15)
        # A second, small move makes sure the program sees motion inside it.
        self.xdo("mousemove", x + 1, y)
        time.sleep(0.35)

    def click(self, window, point):
        self.move(window[1] + point[0], window[2] + point[1])
        self.xdo("click", 1)
        time.sleep(0.5)

    def shot(self, what):
        self.shots += 1
        path = os.path.join(self.artifacts, "%s-%02d-%s.png" % (self.name, self.shots, what))
        subprocess.run(["import", "-display", self.display, "-window", "root", path], check=True)
        return path

    def wait_exit(self, timeout=60):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
        self.log.close()


def pixels(path, x, y, w, h):
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                          "-depth", "8", "txt:-"], check=True, capture_output=True,
                         text=True).stdout
    result = []
    for line in out.splitlines():
        m = re.match(r"\s*(\d+),(\d+):\s*\((\d+),(\d+),(\d+)", line)
        if m:
            result.append(tuple(int(v) for v in m.groups()[2:5]))
    return result


def pixel(path, x, y):
    return pixels(path, x, y, 1, 1)[0]


def near(colour, wanted, tolerance=16):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def make_product(args, work, name, server_port, with_package):
    """A product folder from the demo product's, talking to our server."""
    product = os.path.join(work, name)
    os.makedirs(product)
    with open(os.path.join(args.demo_dir, "product", "config.json"), encoding="utf-8") as f:
        config = json.load(f)
    config["ServerBaseURL"] = "http://127.0.0.1:%d" % server_port
    config["FromSource"] = ""
    # No after-install web page: a browser has no place in a test prefix.
    config["OpenWebsiteAfterInstall"] = ""
    with open(os.path.join(product, "config.json"), "w", encoding="utf-8") as f:
        json.dump(config, f, ensure_ascii=False)
    if with_package:
        shutil.copy(os.path.join(args.demo_dir, "package.zip"), product)
    return product, config


def brand(args, work, product, out_name):
    out = os.path.join(work, out_name)
    result = subprocess.run(["bash", args.run_sh, args.brand, windows_path(args.installer),
                             windows_path(product), windows_path(out)],
                            capture_output=True, text=True)
    if result.returncode != 0 or not os.path.exists(out):
        raise RuntimeError("brand.exe failed: %s %s" % (result.returncode, result.stdout))
    return out


def install_page_checks(inst, main, shot, config):
    x, y = main[1], main[2]
    check(near(pixel(shot, x + 300, y + 60), (20, 110, 230), 30),
          "the background picture fills the top (%s)" % (pixel(shot, x + 300, y + 60),))
    check(near(pixel(shot, x + 300, y + 300), WHITE), "the page area below it is white")
    # The big button is 150 x 45 at its place, whatever its picture's size.
    inside = pixel(shot, x + 14 + 200 + 140, y + 262 + 45 + 40)
    outside_right = pixel(shot, x + 14 + 200 + 156, y + 262 + 45 + 20)
    outside_below = pixel(shot, x + 14 + 200 + 75, y + 262 + 45 + 47)
    check(near(inside, ORANGE, 30), "install button shows its picture up to 150 x 45 (%s)" % (inside,))
    check(near(outside_right, WHITE) and near(outside_below, WHITE),
          "install button ends at 150 x 45 (%s, %s)" % (outside_right, outside_below))
    caption = pixels(shot, x + 14 + 200 + 35, y + 262 + 45 + 12, 80, 22)
    check(sum(1 for c in caption if min(c) > 235) > 10, "install button caption is white text")
    # Inside the logo's blue disc, off its white arrow.
    logo = pixel(shot, x + 66 + 71, y + 85 + 31)
    check(near(logo, BLUE, 30), "the logo is drawn at 66,85 (%s)" % (logo,))
    title = pixels(shot, x + 45, y + 10, 120, 18)
    check(sum(1 for c in title if min(c) > 235) > 10, "the white title is drawn at the top left")
    tabs = pixels(shot, x + 14, y + 262, 590, 20)
    check(sum(1 for c in tabs if max(c) < 200) == 0, "the page control shows no tabs or captions")


def scenario_close(args, work, artifacts, server_script):
    server = Server(args.server, work, server_script)
    try:
        product, config = make_product(args, work, "product-close", server.port, False)
        exe = brand(args, work, product, "DemoSetup.exe")
        inst = Installer(args, exe, artifacts, "close")
        try:
            inst.find_display()
            title = config["Title"]
            main = inst.window("DemoApp")
            check(main[3:5] == (620, 408), "the window opens 620 x 408 (%s)" % (main[3:5],))
            time.sleep(1.0)
            inst.move(main[1] + 300, main[2] + 150)
            shot = inst.shot("install-page")
            install_page_checks(inst, main, shot, config)
            check("preinstall" in server.events(), "the pre-install report was sent")

            inst.click(main, ARROW)
            opened = inst.window("DemoApp")
            check(opened[3:5] == (620, 484), "the arrow opens the custom-install area: 620 x 484 (%s)"
                  % (opened[3:5],))
            time.sleep(0.5)
            shot = inst.shot("custom-install-open")
            path_text = pixels(shot, main[1] + 34, main[2] + 444, 300, 18)
            check(sum(1 for c in path_text if max(c) < 160) > 20,
                  "the path box shows the proposed folder")
            inst.click(main, ARROW)
            closed = inst.window("DemoApp")
            check(closed[3:5] == (620, 408), "the second press closes it: 620 x 408 (%s)"
                  % (closed[3:5],))

            inst.click(main, CLOSE_BUTTON)
            box = inst.window("FrmConfirmbox", 20)
            time.sleep(0.5)
            shot = inst.shot("close-question")
            no_bg = pixel(shot, box[1] + 314 + 6, box[2] + 148 + 4)
            check(near(no_bg, BLUE), "the question has No as its highlighted button (%s)" % (no_bg,))
            inst.click(box, CONFIRM_NO)
            time.sleep(1.0)
            check(inst.proc.poll() is None and inst.visible("DemoApp"),
                  "answering No keeps the window")
            check("install_end" not in server.events(), "No sends no install-end report")

            inst.click(main, CLOSE_BUTTON)
            box = inst.window("FrmConfirmbox", 20)
            inst.click(box, CONFIRM_YES)
            code = inst.wait_exit(60)
            check(code == EXIT_USER_CANCELLED,
                  "answering Yes closes the run with the cancelled code %d (%s)"
                  % (EXIT_USER_CANCELLED, code))
            check(server.events().count("install_end") == 1,
                  "Yes sends the install-end report once (%s)" % (server.events(),))
        finally:
            inst.kill()
    finally:
        server.stop()


def scenario_finish(args, work, artifacts, server_script):
    server = Server(args.server, work, server_script)
    try:
        product, config = make_product(args, work, "product-finish", server.port, True)
        exe = brand(args, work, product, "DemoFinish.exe")
        inst = Installer(args, exe, artifacts, "finish")
        try:
            inst.find_display()
            main = inst.window("DemoApp")
            time.sleep(1.0)
            inst.click(main, INSTALL_BUTTON)
            deadline = time.time() + 120
            shot = None
            shots_of_progress = 0
            while time.time() < deadline and inst.proc.poll() is None:
                if shots_of_progress < 2:
                    inst.shot("progress")
                    shots_of_progress += 1
                shot = inst.shot("waiting")
                # The finish page: its big button stands where the progress bar was.
                if near(pixel(shot, main[1] + FINISH_BUTTON[0], main[2] + FINISH_BUTTON[1] + 18),
                        ORANGE, 30):
                    break
                time.sleep(1.0)
            check(inst.proc.poll() is None, "the installer is still open after installing")
            shot = inst.shot("finish-page")
            check(near(pixel(shot, main[1] + FINISH_BUTTON[0], main[2] + FINISH_BUTTON[1] + 18),
                       ORANGE, 30), "the finish page shows its button")
            events = server.events()
            check("install" in events, "the install report was sent (%s)" % (events,))
            inst.click(main, FINISH_BUTTON)
            code = inst.wait_exit(60)
            check(code == EXIT_SUCCESS, "the finish button ends the run with 0 (%s)" % (code,))
            check(server.events().count("install_end") == 1,
                  "the finish button sends the install-end report (%s)" % (server.events(),))
        finally:
            inst.kill()
    finally:
        server.stop()


def scenario_astart(args, work, artifacts, server_script):
    """"astart" installs with no window at all and ends by itself."""
    server = Server(args.server, work, server_script)
    try:
        product, config = make_product(args, work, "product-astart", server.port, True)
        exe = brand(args, work, product, "DemoAstart.exe")
        inst = Installer(args, exe, artifacts, "astart", ["astart"])
        try:
            inst.find_display()
            seen = False
            deadline = time.time() + 120
            while inst.proc.poll() is None and time.time() < deadline:
                seen = seen or inst.visible("DemoApp")
                time.sleep(0.3)
            code = inst.wait_exit(5)
            check(not seen, "with astart the main window is never shown")
            check(code == EXIT_SUCCESS, "the automatic install ends the run with 0 (%s)" % (code,))
            events = server.events()
            check(events.count("install_end") == 1 and events.index("install") <
                  events.index("install_end"),
                  "the window closes itself after the install and reports its end (%s)"
                  % (events,))
        finally:
            inst.kill()
    finally:
        server.stop()


def scenario_uninstall_page(args, work, artifacts, server_script):
    """Started as "unin.exe": the uninstall page, and a close button that asks nothing."""
    server = Server(args.server, work, server_script)
    try:
        product, config = make_product(args, work, "product-unin", server.port, False)
        branded = brand(args, work, product, "DemoUnin.exe")
        folder = os.path.join(work, "installed")
        os.makedirs(folder)
        exe = os.path.join(folder, "unin.exe")
        shutil.copy(branded, exe)
        inst = Installer(args, exe, artifacts, "uninstall")
        try:
            inst.find_display()
            main = inst.window("DemoApp")
            check(main[3:5] == (620, 408), "the uninstaller opens 620 x 408 (%s)" % (main[3:5],))
            time.sleep(1.0)
            inst.move(main[1] + 300, main[2] + 150)
            shot = inst.shot("uninstall-page")
            # btnUninstall: 150 x 45 at 189,41 of the page control at 14,262.
            x, y = main[1] + 14 + 189, main[2] + 262 + 41
            check(near(pixel(shot, x + 140, y + 40), ORANGE, 30),
                  "the uninstall button shows its picture up to 150 x 45")
            check(near(pixel(shot, x + 156, y + 20), WHITE) and
                  near(pixel(shot, x + 75, y + 47), WHITE), "the uninstall button ends at 150 x 45")
            check(not near(pixel(shot, main[1] + 14 + 200 + 75, main[2] + 262 + 45 + 22), ORANGE,
                           30), "the install button is not shown")
            inst.click(main, CLOSE_BUTTON)
            code = inst.wait_exit(30)
            check(code == EXIT_USER_CANCELLED,
                  "the close button ends the uninstaller at once, cancelled (%s)" % (code,))
            check("install_end" not in server.events() and "preinstall" not in server.events(),
                  "the uninstaller sends no install reports (%s)" % (server.events(),))
        finally:
            inst.kill()
    finally:
        server.stop()


def scenario_already_installed(args, work, artifacts, server_script):
    """An uninstall entry names an installed copy: the question opens it, unquoted."""
    server = Server(args.server, work, server_script)
    try:
        product, config = make_product(args, work, "product-installed", server.port, False)
        exe = brand(args, work, product, "DemoAgain.exe")
        marker = os.path.join(work, "opened.txt")
        key = ("HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\"
               "Uninstall\\" + config["SoftId"])
        setup = (
            "printf '@echo opened> \"%s\"\\r\\n' > \"$WINEPREFIX/drive_c/installed copy.bat\"\n"
            % windows_path(marker).replace("\\", "\\\\") +
            "\"$WINE64\" reg add '%s' /v DisplayIcon /d '\"C:\\installed copy.bat\"' /f "
            ">/dev/null 2>&1\n" % key +
            # The opened copy runs on after the installer ended: let it finish
            # before the harness ends the prefix.
            "cleanup_hooks+=(\"for i in \\$(seq 50); do [ -e '%s' ] && break; sleep 0.2; done\")\n"
            % marker)
        inst = Installer(args, exe, artifacts, "installed", [], setup)
        try:
            inst.find_display()
            box = inst.window("FrmCheckIfInstall", 60)
            time.sleep(0.5)
            inst.move(box[1] + 30, box[2] + 170)
            inst.shot("already-installed-question")
            check(not inst.visible("DemoApp"), "the main window waits behind the question")
            inst.click(box, CONFIRM_YES)
            code = inst.wait_exit(60)
            check(code == EXIT_SUCCESS, "opening the installed copy ends the run with 0 (%s)"
                  % (code,))
            check(os.path.exists(marker), "the installed copy was opened by its unquoted path")
            check(server.events() == [],
                  "nothing is reported when the installed copy is opened (%s)" % (server.events(),))
        finally:
            inst.kill()
    finally:
        server.stop()


def main():
    parser = argparse.ArgumentParser()
    for name in ("installer", "brand", "demo-dir", "artifacts", "run-sh", "server"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--only", default="")
    args = parser.parse_args()
    os.makedirs(args.artifacts, exist_ok=True)
    for old in os.listdir(args.artifacts):
        if old.endswith(".png") or old.endswith(".log"):
            os.remove(os.path.join(args.artifacts, old))
    # Every report succeeds; the package comes from the installer itself.
    script = {"/api/report/preinstall": {"json": {"code": 0}},
              "/api/report/install": {"json": {"code": 0}},
              "/api/report/event": {"json": {"code": 0}}}
    scenarios = [("close", scenario_close), ("finish", scenario_finish),
                 ("astart", scenario_astart), ("uninstall", scenario_uninstall_page),
                 ("installed", scenario_already_installed)]
    for name, run in scenarios:
        if args.only and name not in args.only.split(","):
            continue
        work = tempfile.mkdtemp(prefix="main-window-%s-" % name)
        try:
            run(args, work, args.artifacts, script)
        except Exception as error:  # a hang or a missing window is a failure too
            check(False, "%s: driver: %r" % (name, error))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
