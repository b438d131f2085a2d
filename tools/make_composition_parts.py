#!/usr/bin/python3
"""Draws the parts of the demo's cut-out compositions.

Writes into data/Textures/ (relative to the repository root):
  demo_part_base.png     96x40  the crane's foot (hot spot 48, 20)
  demo_part_arm.png     100x20  the upper arm, a joint at each end
                                (hot spot 10, 10; the elbow at 90, 10)
  demo_part_forearm.png  80x16  the forearm (hot spot 8, 8; the hand at 72, 8)
  demo_part_lamp.png     24x24  a glowing lamp (hot spot 12, 12)
  demo_part_ribbon.png  200x36  a ribbon that slides in once

The output is deterministic; run it again after changing a drawing and
commit the PNGs.
"""
import math
import os

from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "Textures")


def save(image, name):
    path = os.path.join(OUT, name)
    image.save(path, optimize=False)
    print("wrote", os.path.relpath(path, ROOT))


def rounded_bar(w, h, fill, outline, joints=()):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    r = h // 2
    draw.rounded_rectangle((0, 0, w - 1, h - 1), radius=r, fill=fill, outline=outline, width=2)
    for (x, y) in joints:
        draw.ellipse((x - r + 3, y - r + 3, x + r - 3, y + r - 3), fill=outline)
        draw.ellipse((x - 2, y - 2, x + 2, y + 2), fill=(240, 240, 240, 255))
    return img


def base():
    w, h = 96, 40
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.polygon([(10, h - 1), (w - 11, h - 1), (w - 27, 6), (26, 6)], fill=(70, 90, 120, 255),
                 outline=(200, 210, 230, 255))
    for i in range(4):
        x = 18 + i * 20
        draw.line((x, h - 8, x + 8, h - 8), fill=(230, 200, 60, 255), width=3)
    draw.ellipse((38, 0, 58, 20), fill=(200, 210, 230, 255))
    save(img, "demo_part_base.png")


def arm():
    save(rounded_bar(100, 20, (220, 120, 40, 255), (120, 60, 20, 255), joints=((10, 10), (90, 10))),
         "demo_part_arm.png")


def forearm():
    save(rounded_bar(80, 16, (60, 170, 90, 255), (20, 90, 40, 255), joints=((8, 8), (72, 8))),
         "demo_part_forearm.png")


def lamp():
    size = 24
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = img.load()
    c = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c) / (size / 2.0)
            if d >= 1.0:
                continue
            glow = 1.0 - d
            core = d < 0.45
            colour = (255, 255, 200) if core else (255, int(200 + 55 * glow), int(60 * glow))
            alpha = 255 if d < 0.8 else int(255 * (1.0 - d) / 0.2)
            px[x, y] = colour + (alpha,)
    save(img, "demo_part_lamp.png")


def ribbon():
    w, h = 200, 36
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.polygon([(0, 0), (w - 1, 0), (w - 15, h // 2), (w - 1, h - 1), (0, h - 1), (14, h // 2)],
                 fill=(170, 40, 90, 255), outline=(255, 200, 220, 255))
    for i in range(5):
        x = 40 + i * 28
        draw.regular_polygon((x, h // 2, 7), 5, rotation=i * 9, fill=(255, 230, 120, 255))
    save(img, "demo_part_ribbon.png")


def main():
    os.makedirs(OUT, exist_ok=True)
    base()
    arm()
    forearm()
    lamp()
    ribbon()


if __name__ == "__main__":
    main()
