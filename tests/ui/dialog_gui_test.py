#!/usr/bin/env python3
"""Drives the message dialogs under Wine on a virtual display: starts the demo
program through the Wine harness, clicks and types with xdotool, takes
screenshots with ImageMagick's import and probes their pixels.

    dialog_gui_test.py DEMO_EXE ARTIFACT_DIR RUN_SH

Screenshots stay in ARTIFACT_DIR for inspection. Exit status 0 when every
check passed.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DEMO, ARTIFACTS, RUN_SH = sys.argv[1:4]

BLUE = (15, 135, 255)
BLUE_LIGHT = (64, 160, 255)
WHITE = (255, 255, 255)

# Steps of the demo, in order, each with the checks that drive it.
STEPS = ["confirm:1", "confirm:1", "confirm:0", "confirm:0", "msgbox:long", "check", "check",
         "check", "check", "drag", "msgbox:short", "msgbox:short"]

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


class Session:
    def __init__(self, status_path):
        self.status_path = status_path
        self.display = None
        self.shot_index = 0

    def lines(self):
        try:
            with open(self.status_path, encoding="utf-8", errors="replace") as f:
                return [line.rstrip("\r\n") for line in f]
        except FileNotFoundError:
            return []

    def wait_for(self, predicate, timeout=60, what="status"):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for line in self.lines():
                found = predicate(line)
                if found:
                    return found
            time.sleep(0.1)
        raise TimeoutError("timed out waiting for " + what)

    def wait_display(self):
        self.display = self.wait_for(
            lambda l: l.split(" ", 1)[1] if l.startswith("display ") else None, 120, "display")

    def rect(self, step, timeout=30):
        """The latest reported window rectangle of the step's dialog."""
        self.wait_for(lambda l: l.startswith("shown %d " % step), timeout, "dialog %d" % step)
        time.sleep(0.3)
        last = None
        for line in self.lines():
            if line.startswith("shown %d " % step):
                last = tuple(int(v) for v in line.split()[2:6])
        return last

    def result(self, step, timeout=15):
        return self.wait_for(
            lambda l: l.split(" ", 2)[2] if l.startswith("result %d " % step) else None,
            timeout, "result of step %d" % step)

    def xdo(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True,
                       env=dict(os.environ, DISPLAY=self.display))

    def move(self, x, y):
        self.xdo("mousemove", x, y)
        time.sleep(0.15)
        # A second, small move makes sure the program sees motion inside it.
        self.xdo("mousemove", x + 1, y)
        time.sleep(0.35)

    def click(self, x, y):
        self.move(x, y)
        self.xdo("click", 1)
        time.sleep(0.3)

    def drag(self, x, y, dx, dy):
        self.move(x, y)
        self.xdo("mousemove", x, y)
        time.sleep(0.2)
        self.xdo("mousedown", 1)
        time.sleep(0.3)
        for i in range(1, 6):
            self.xdo("mousemove", x + dx * i // 5, y + dy * i // 5)
            time.sleep(0.1)
        time.sleep(0.2)
        self.xdo("mouseup", 1)
        time.sleep(0.5)

    def key(self, name, x, y):
        # No window manager: keys go to the window under the pointer.
        self.move(x, y)
        self.xdo("key", name)
        time.sleep(0.3)

    def shot(self, name):
        self.shot_index += 1
        path = os.path.join(ARTIFACTS, "%02d-%s.png" % (self.shot_index, name))
        subprocess.run(["import", "-display", self.display, "-window", "root", path], check=True)
        return path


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


def near(colour, wanted, tolerance=12):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def dark_count(colours):
    return sum(1 for c in colours if max(c) < 110)


def white_count(colours):
    return sum(1 for c in colours if min(c) > 235)


def caption_area(rect, left, top):
    """The middle of a 100 x 30 button, where its caption is drawn."""
    return rect[0] + left + 25, rect[1] + top + 5, 50, 20


def button_colours(shot, rect, left, top):
    background = pixel(shot, rect[0] + left + 6, rect[1] + top + 4)
    caption = pixels(shot, *caption_area(rect, left, top))
    return background, dark_count(caption), white_count(caption)


def run_checks(s):
    # Step 0: "yes" highlighted; the hover swaps its caption colour; "yes" is True.
    r = s.rect(0)
    check((r[2] - r[0], r[3] - r[1]) == (442, 192), "confirm box is 442 x 192 (%s)" % (r,))
    s.move(r[0] + 60, r[1] + 150)
    shot = s.shot("confirm-yes-default")
    bg, dark, white = button_colours(shot, r, 181, 148)
    check(near(bg, BLUE), "yes-default: 是 is blue (%s)" % (bg,))
    check(dark == 0 and white > 5, "yes-default: 是 has a white caption (%d dark)" % dark)
    bg, dark, white = button_colours(shot, r, 314, 148)
    check(near(bg, WHITE), "yes-default: 否 is white (%s)" % (bg,))
    check(near(pixel(shot, r[0] + 314, r[1] + 160), BLUE), "yes-default: 否 has a blue border")
    check(dark > 5, "yes-default: 否 has a black caption (%d dark)" % dark)
    check(near(pixel(shot, r[0] + 60, r[1] + 86), BLUE), "question icon is drawn")
    s.move(r[0] + 181 + 85, r[1] + 148 + 25)
    shot = s.shot("confirm-yes-default-hover")
    bg, dark, _ = button_colours(shot, r, 181, 148)
    check(near(bg, BLUE_LIGHT), "yes-default: hovered 是 turns lighter blue (%s)" % (bg,))
    check(dark > 5, "yes-default: hovered 是 has a black caption (%d dark)" % dark)
    s.move(r[0] + 60, r[1] + 150)
    shot = s.shot("confirm-yes-default-left")
    bg, dark, white = button_colours(shot, r, 181, 148)
    check(near(bg, BLUE) and dark == 0 and white > 5,
          "yes-default: leaving 是 makes its caption white again")
    s.click(r[0] + 181 + 50, r[1] + 148 + 15)
    check(s.result(0) == "true", "ShowConfirmBox is true for 是")

    # Step 1: "no" gives False.
    r = s.rect(1)
    s.click(r[0] + 314 + 50, r[1] + 148 + 15)
    check(s.result(1) == "false", "ShowConfirmBox is false for 否")

    # Step 2: "no" highlighted; hovering "yes" turns it blue with a white caption.
    r = s.rect(2)
    s.move(r[0] + 60, r[1] + 150)
    shot = s.shot("confirm-no-default")
    bg, dark, _ = button_colours(shot, r, 181, 148)
    check(near(bg, WHITE) and dark > 5, "no-default: 是 is white with a black caption (%s)" % (bg,))
    bg, dark, white = button_colours(shot, r, 314, 148)
    check(near(bg, BLUE) and dark == 0 and white > 5,
          "no-default: 否 is blue with a white caption (%s)" % (bg,))
    s.move(r[0] + 181 + 85, r[1] + 148 + 25)
    shot = s.shot("confirm-no-default-hover")
    bg, dark, white = button_colours(shot, r, 181, 148)
    check(near(bg, BLUE) and dark == 0 and white > 5,
          "no-default: hovered 是 is blue with a white caption (%s)" % (bg,))
    s.click(r[0] + 402 + 20, r[1] + 14)
    check(s.result(2) == "false", "ShowConfirmBox is false for the close button")

    # Step 3: Esc gives False.
    r = s.rect(3)
    s.key("Escape", r[0] + 60, r[1] + 150)
    check(s.result(3) == "false", "ShowConfirmBox is false for Esc")

    # Step 4: a long message wraps inside the label; the dialog keeps its size.
    r = s.rect(4)
    s.move(r[0] + 30, r[1] + 170)
    shot = s.shot("msgbox-long")
    check((r[2] - r[0], r[3] - r[1]) == (442, 192), "message box stays 442 x 192 (%s)" % (r,))
    lines = [pixels(shot, r[0] + 92, r[1] + 67 + 21 * i, 320, 21) for i in range(3)]
    right_of_label = pixels(shot, r[0] + 413, r[1] + 60, 25, 80)
    check(dark_count(lines[0]) > 20 and dark_count(lines[1]) > 20 and dark_count(lines[2]) > 3,
          "the long message wraps onto three whole lines")
    check(dark_count(right_of_label) == 0, "no text right of the 320 px label")
    check(near(pixel(shot, r[0] + 58, r[1] + 72), BLUE), "warning icon is drawn")
    bg, dark, white = button_colours(shot, r, 178, 149)
    check(near(bg, BLUE) and white > 5, "确定 is blue with a white caption")
    s.click(r[0] + 178 + 50, r[1] + 149 + 15)
    check(s.result(4) == "closed", "ShowMsgBox returns after 确定")

    # Steps 5-8: the already-installed question.
    r = s.rect(5)
    s.move(r[0] + 400 + 20, r[1] + 14)
    shot = s.shot("check-close-hover")
    check(near(pixel(shot, r[0] + 400 + 3, r[1] + 3), (232, 17, 35)),
          "close strip shows its red hover frame")
    s.click(r[0] + 400 + 20, r[1] + 14)
    check(s.result(5) == "2", "already-installed: close button gives mrCancel")
    r = s.rect(6)
    s.key("Escape", r[0] + 60, r[1] + 150)
    check(s.result(6) == "2", "already-installed: Esc gives mrCancel")
    r = s.rect(7)
    s.click(r[0] + 312 + 50, r[1] + 148 + 15)
    check(s.result(7) == "2", "already-installed: 重新安装软件 gives mrCancel")
    r = s.rect(8)
    s.move(r[0] + 181 + 50, r[1] + 148 + 25)
    shot = s.shot("check-open-hover")
    bg, dark, white = button_colours(shot, r, 181, 148)
    check(near(bg, BLUE) and white > 5 and dark == 0,
          "already-installed: hovered 打开软件 is blue with a white caption")
    s.click(r[0] + 181 + 50, r[1] + 148 + 15)
    check(s.result(8) == "1", "already-installed: 打开软件 gives mrOk")

    # Step 9: dragging a plain picture or the background moves the window, a
    # clickable picture does not.
    r = s.rect(9)
    s.drag(r[0] + 200, r[1] + 50, 70, 40)
    after = s.rect(9)
    check(after == r, "a picture with a click handler is no drag handle (%s -> %s)" % (r, after))
    s.drag(r[0] + 60, r[1] + 50, 60, 40)
    time.sleep(0.5)
    moved = s.rect(9)
    check(moved == (r[0] + 60, r[1] + 40, r[2] + 60, r[3] + 40),
          "dragging a plain picture moves the window (%s -> %s)" % (r, moved))
    s.drag(moved[0] + 150, moved[1] + 150, -30, -20)
    time.sleep(0.5)
    moved2 = s.rect(9)
    check(moved2 == (moved[0] - 30, moved[1] - 20, moved[2] - 30, moved[3] - 20),
          "dragging the background moves the window (%s -> %s)" % (moved, moved2))
    s.shot("drag-moved")
    s.key("Escape", moved2[0] + 150, moved2[1] + 150)
    check(s.result(9) == "2 clicks 0", "drag form: Esc closes it and nothing was clicked")

    # Step 10: the message box is dragged by its title picture; step 11 by a label.
    r = s.rect(10)
    s.drag(r[0] + 200, r[1] + 15, 50, 30)
    time.sleep(0.5)
    moved = s.rect(10)
    check(moved == (r[0] + 50, r[1] + 30, r[2] + 50, r[3] + 30),
          "the message box moves by its title picture (%s -> %s)" % (r, moved))
    s.click(moved[0] + 402 + 20, moved[1] + 14)
    check(s.result(10) == "closed", "ShowMsgBox returns after the close button")
    r = s.rect(11)
    s.key("Escape", r[0] + 60, r[1] + 150)
    check(s.result(11) == "closed", "ShowMsgBox returns after Esc")


def check_high_dpi(s):
    # At 144 pixels per inch the dialog's places, sizes and fonts grow by half.
    r = s.rect(0)
    check((r[2] - r[0], r[3] - r[1]) == (663, 288),
          "at 144 dpi the message box is 663 x 288 (%s)" % (r,))
    s.move(r[0] + 45, r[1] + 255)
    shot = s.shot("msgbox-144dpi")
    check(near(pixel(shot, r[0] + 69, r[1] + 132), BLUE),
          "at 144 dpi the icon is scaled at its scaled place")
    check(near(pixel(shot, r[0] + 600, r[1] + 20), (242, 242, 242)),
          "at 144 dpi the panel picture spans the dialog")
    check(near(pixel(shot, r[0] + 267 + 140, r[1] + 224 + 40), BLUE),
          "at 144 dpi the button is 150 x 45")
    s.key("Escape", r[0] + 45, r[1] + 255)
    check(s.result(0) == "closed", "at 144 dpi Esc closes the message box")


def run_session(name, steps, checks, extra_env=None):
    work = tempfile.mkdtemp(prefix="ui-dialogs-")
    status = os.path.join(work, "status.txt")
    windows_status = "Z:" + status.replace("/", "\\")
    log = open(os.path.join(ARTIFACTS, name + "-wine.log"), "w")
    proc = subprocess.Popen(["bash", RUN_SH, DEMO, windows_status] + steps, stdout=log,
                            stderr=subprocess.STDOUT, start_new_session=True,
                            env=dict(os.environ, **(extra_env or {})))
    s = Session(status)
    try:
        s.wait_display()
        checks(s)
        s.wait_for(lambda l: l == "done", 15, "the demo to finish")
        proc.wait(timeout=60)
        check(proc.returncode == 0, "%s: demo program exit code 0 (%s)" % (name, proc.returncode))
    except Exception as error:  # a hang or a missing window is a failure too
        check(False, "%s: driver: %r" % (name, error))
        try:
            s.shot(name + "-failure")
        except Exception:
            pass
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGTERM)
            try:
                proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
        if os.path.exists(status):
            shutil.copy(status, os.path.join(ARTIFACTS, name + "-status.txt"))
        shutil.rmtree(work, ignore_errors=True)


def main():
    os.makedirs(ARTIFACTS, exist_ok=True)
    for old in os.listdir(ARTIFACTS):
        if old.endswith(".png"):
            os.remove(os.path.join(ARTIFACTS, old))
    run_session("dialogs", STEPS, run_checks)
    setup = os.path.join(os.path.dirname(os.path.abspath(__file__)), "high_dpi_setup.sh")
    run_session("high-dpi", ["msgbox:short"], check_high_dpi, {"WINE_TEST_SETUP": setup})
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
