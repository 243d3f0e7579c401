#!/usr/bin/env python3
"""Draws the pictures every build carries (dialog panel, icons, button and
close-button states, default branding) as PNG files, plus a resource script
that names each one as a resource of type "file".

    make_pictures.py OUTPUT_DIR

Standard library only: shapes are rasterised with 4 x 4 supersampling and
written as 8-bit RGBA PNGs through zlib.
"""
import math
import os
import struct
import sys
import zlib

SS = 4  # supersampling per axis

BLUE = (15, 135, 255)
BLUE_LIGHT = (64, 160, 255)
BLUE_DARK = (8, 100, 205)
WHITE = (255, 255, 255)
GREY_BORDER = (204, 204, 204)
GREY_TITLE = (242, 242, 242)
RED = (232, 17, 35)
RED_DARK = (168, 12, 26)


class Canvas:
    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.px = [list(fill) for _ in range(width * height)]

    def blend(self, x, y, rgb, coverage):
        if coverage <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        p = self.px[y * self.w + x]
        a_src = coverage
        a_dst = p[3] / 255.0
        a_out = a_src + a_dst * (1 - a_src)
        if a_out <= 0:
            return
        for i in range(3):
            p[i] = round((rgb[i] * a_src + p[i] * a_dst * (1 - a_src)) / a_out)
        p[3] = round(a_out * 255)

    def fill_rect(self, x0, y0, x1, y1, rgb):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.blend(x, y, rgb, 1.0)

    def frame_rect(self, x0, y0, x1, y1, rgb, width=1):
        self.fill_rect(x0, y0, x1, y0 + width, rgb)
        self.fill_rect(x0, y1 - width, x1, y1, rgb)
        self.fill_rect(x0, y0, x0 + width, y1, rgb)
        self.fill_rect(x1 - width, y0, x1, y1, rgb)

    def shape(self, inside, rgb, box=None):
        """Paints every pixel by the share of its subsamples for which
        inside(x, y) holds (coordinates in pixels, floating point)."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                self.blend(x, y, rgb, hits / (SS * SS))

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                raw.extend(self.px[y * self.w + x])

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def segment(ax, ay, bx, by, half_width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half_width ** 2
    return inside


def arc(cx, cy, r, half_width, start_deg, end_deg):
    """A stroke along the circle, angles clockwise from 12 o'clock."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > half_width:
            return False
        angle = math.degrees(math.atan2(x - cx, -(y - cy))) % 360
        return start_deg <= angle <= end_deg or start_deg <= angle + 360 <= end_deg
    return inside


def msgbox(width=442, height=194):
    c = Canvas(width, height, (255, 255, 255, 255))
    c.fill_rect(0, 0, width, 32, GREY_TITLE)
    c.fill_rect(0, 32, width, 33, (228, 228, 228))
    c.frame_rect(0, 0, width, height, GREY_BORDER)
    return c


def icon(kind):
    c = Canvas(40, 40)
    c.shape(disc(20, 20, 19.5), BLUE)
    if kind == "warn":
        c.shape(segment(20, 9, 20, 24, 2.6), WHITE)
        c.shape(disc(20, 30.5, 2.8), WHITE)
    else:
        c.shape(arc(20, 15, 6.5, 2.4, 270, 450), WHITE)
        c.shape(segment(26.5, 15, 20, 21, 2.4), WHITE)
        c.shape(segment(20, 21, 20, 25, 2.4), WHITE)
        c.shape(disc(20, 31, 2.7), WHITE)
    return c


def button(width, height, fill, border=None):
    c = Canvas(width, height, fill + (255,))
    if border:
        c.frame_rect(0, 0, width, height, border)
    return c


def cross(c, x0, rgb, background=None):
    if background:
        c.fill_rect(x0, 0, x0 + 40, 28, background)
    for (ax, ay, bx, by) in ((15, 9, 25, 19), (25, 9, 15, 19)):
        c.shape(segment(x0 + ax, ay, x0 + bx, by, 0.9), rgb, (x0, 0, x0 + 40, 28))


def close_strip():
    c = Canvas(160, 28)
    cross(c, 0, (120, 120, 120))
    cross(c, 40, WHITE, RED)
    cross(c, 80, WHITE, RED_DARK)
    cross(c, 120, (200, 200, 200))
    return c


def close_plain():
    c = Canvas(40, 28)
    cross(c, 0, (120, 120, 120))
    return c


def background():
    c = Canvas(620, 400)
    for y in range(400):
        t = y / 399
        rgb = tuple(round(a + (b - a) * t) for a, b in zip((20, 110, 230), (60, 170, 255)))
        for x in range(620):
            c.px[y * 620 + x] = list(rgb) + [255]
    return c


def logo(size):
    c = Canvas(size, size)
    r = size / 2
    c.shape(disc(r, r, r - 0.5), WHITE)
    c.shape(disc(r, r, r * 0.62), BLUE)
    c.shape(segment(r, r * 0.55, r, r * 1.2, r * 0.11), WHITE)
    c.shape(segment(r * 0.7, r * 0.95, r, r * 1.3, r * 0.11), WHITE)
    c.shape(segment(r * 1.3, r * 0.95, r, r * 1.3, r * 0.11), WHITE)
    return c


PICTURES = {
    "msgbox": lambda: msgbox(),
    "icon_warn": lambda: icon("warn"),
    "icon_ques": lambda: icon("ques"),
    "btn_msg_normal": lambda: button(100, 30, BLUE),
    "btn_msg_over": lambda: button(200, 48, BLUE_LIGHT),
    "btn_msg_down": lambda: button(100, 30, BLUE_DARK),
    "btn_empty_normal": lambda: button(100, 30, WHITE, BLUE),
    "btn_empty_over": lambda: button(100, 30, BLUE),
    "btn_empty_down": lambda: button(100, 30, BLUE_DARK),
    "btn_close_strip": close_strip,
    "btn_close": close_plain,
    "bgpic": background,
    "logo": lambda: logo(102),
    "minilogo": lambda: logo(25),
    "btninst01": lambda: button(200, 48, (255, 140, 20)),
    "btninst02": lambda: button(200, 48, (255, 165, 60)),
    "btninst03": lambda: button(200, 48, (225, 115, 10)),
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    lines = ["// Generated by tools/make_pictures.py; do not edit."]
    for name, draw in PICTURES.items():
        path = os.path.join(out, name + ".png")
        data = draw().png()
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old != data:
            with open(path, "wb") as f:
                f.write(data)
        lines.append('%s FILE "%s"' % (name, path))
    script = "\n".join(lines) + "\n"
    rc = os.path.join(out, "pictures.rc")
    if not os.path.exists(rc) or open(rc).read() != script:
        with open(rc, "w") as f:
            f.write(script)


if __name__ == "__main__":
    main()
