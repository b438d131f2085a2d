#!/usr/bin/python3
"""Draws the demo buttons named by data/Resource/main.res.

Writes into data/Textures/ (relative to the repository root):
  demo_buttons.png  512x256 sheet with real alpha:
                      play button up, over, down   0,   0 / 48 / 96, 160 x 48
                      ring button up, over, down 160 / 256 / 352, 0,  96 x 96
                        (a ring: its middle is a transparent hole)
                      hand cursor                  448,   0,  32 x 32
                      spinning button, 8 frames    0 .. 448, 144,  64 x 64

The output is deterministic; run it again after changing a drawing and
commit the images.
"""
import math
import os

from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "Textures")


def lerp(a, b, t):
    return int(round(a + (b - a) * t))


def mix(c1, c2, t):
    return tuple(lerp(x, y, t) for x, y in zip(c1, c2))


def save(image, name, **options):
    path = os.path.join(OUT, name)
    image.save(path, **options)
    print("wrote", os.path.relpath(path, ROOT))


# Colours of the three looks: up, over (lighter), down (darker).
LOOKS = [
    ((70, 160, 90), (20, 80, 40)),
    ((120, 220, 140), (40, 130, 70)),
    ((30, 90, 50), (60, 140, 80)),
]


def rounded_button(w, h, top, bottom, radius=12):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    px = img.load()
    for y in range(h):
        colour = mix(top, bottom, y / (h - 1))
        for x in range(w):
            dx = max(radius - x, x - (w - 1 - radius), 0)
            dy = max(radius - y, y - (h - 1 - radius), 0)
            d = math.hypot(dx, dy)
            if d > radius:
                continue
            alpha = 255 if d <= radius - 1 else int(255 * (radius - d))
            border = d > radius - 2.5 or x < 2 or x > w - 3 or y < 2 or y > h - 3
            px[x, y] = ((235, 250, 235) if border else colour) + (alpha,)
    return img


def ring(size, top, bottom):
    """A ring whose middle (radius below 24) is fully transparent."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = img.load()
    c = size / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            if d < 24 or d > 46:
                continue
            t = (d - 24) / 22
            colour = mix(top, bottom, t)
            edge = min(d - 24, 46 - d)
            alpha = 255 if edge >= 1 else int(255 * edge)
            px[x, y] = colour + (alpha,)
    return img


def hand():
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    # A pointing hand: the index finger up, the fist below.
    draw.rounded_rectangle([11, 2, 17, 18], radius=3, fill=(255, 235, 200, 255), outline=(60, 40, 20, 255))
    draw.rounded_rectangle([7, 13, 25, 29], radius=5, fill=(255, 235, 200, 255), outline=(60, 40, 20, 255))
    return img


def spin_frame(f, frames):
    size = 64
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.ellipse([4, 4, 60, 60], fill=(60, 70, 160, 255), outline=(200, 210, 255, 255), width=3)
    a = 2 * math.pi * f / frames
    for k in range(3):
        b = a + k * 2 * math.pi / 3
        x, y = 32 + 18 * math.cos(b), 32 + 18 * math.sin(b)
        draw.ellipse([x - 7, y - 7, x + 7, y + 7], fill=(250, 220, 80, 255))
    return img


def make_sheet():
    sheet = Image.new("RGBA", (512, 256), (0, 0, 0, 0))
    for i, (top, bottom) in enumerate(LOOKS):
        sheet.paste(rounded_button(160, 48, top, bottom), (0, 48 * i))
    rings = [((220, 120, 60), (120, 40, 20)), ((255, 170, 100), (170, 80, 40)), ((150, 70, 30), (230, 130, 70))]
    for i, (top, bottom) in enumerate(rings):
        sheet.paste(ring(96, top, bottom), (160 + 96 * i, 0))
    sheet.paste(hand(), (448, 0))
    for f in range(8):
        sheet.paste(spin_frame(f, 8), (64 * f, 144))
    save(sheet, "demo_buttons.png", optimize=False)


if __name__ == "__main__":
    make_sheet()
