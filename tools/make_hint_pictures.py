#!/usr/bin/python3
"""Draws the pictures of the tutorial hint windows named by
data/Resource/main.res.

Writes into data/Textures/GUI/Hint/ (relative to the repository root):
  hint_pointer.png  218x96   the arrow, drawn at half size by the game:
                               head    0, 0,  82, 96  tip at (10, 48),
                                                      pointing left
                               shaft  82, 0, 136, 96  a band around y 48,
                                                      even along x so that
                                                      it stretches cleanly
  hint_window.png   440x240  the hint window, a parchment-coloured note
  dummy.png         4x4      fully transparent: the invisible holder each
                             arrow's head and shaft hang from

The output is deterministic; run it again after changing a drawing and
commit the pictures.
"""
import os

from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "Textures", "GUI", "Hint")

# The sheet rectangles, shared with main.res and the hint window's code
# (x, y, w, h), and the head's tip.
HEAD = (0, 0, 82, 96)
SHAFT = (82, 0, 136, 96)
TIP = (10, 48)
WINDOW = (0, 0, 440, 240)

GOLD = (246, 196, 64)
GOLD_LIGHT = (255, 236, 150)
GOLD_DARK = (196, 132, 30)
OUTLINE = (86, 48, 12)
PAPER = (250, 238, 204)
PAPER_EDGE = (150, 104, 50)
INK_LINE = (196, 160, 110)


def save(image, name):
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name)
    image.save(path, optimize=True)
    print("wrote", os.path.relpath(path, ROOT), os.path.getsize(path), "bytes")


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def shade(y, top, bottom):
    """The gold of a row between top and bottom: light above, dark below."""
    t = (y - top) / max(1, bottom - top)
    return mix(GOLD_LIGHT, GOLD, t * 2) if t < 0.5 else mix(GOLD, GOLD_DARK, (t - 0.5) * 2)


def pointer():
    # Drawn at four times the size and reduced, for smooth edges.
    k = 4
    w, h = HEAD[2] + SHAFT[2], HEAD[3]
    big = Image.new("RGBA", (w * k, h * k), (0, 0, 0, 0))
    draw = ImageDraw.Draw(big)
    # The shaft: a band 28 texels high, rounded only by its outline above
    # and below, open at both ends (the head covers the left one).
    sx, band_top, band_bottom = SHAFT[0], 34, 62
    draw.rectangle([sx * k, band_top * k, w * k - 1, band_bottom * k - 1], fill=OUTLINE + (255,))
    for y in range((band_top + 3) * k, (band_bottom - 3) * k):
        draw.line([(sx * k, y), (w * k - 1, y)], fill=shade(y / k, band_top, band_bottom) + (255,))
    # The head: a triangle from the tip to a base near its right edge, with
    # a dark outline and a lighter upper half.
    tx, ty = TIP
    base_x, half = 80, 40
    outline = [(tx * k, ty * k), (base_x * k, (ty - half) * k), (base_x * k, (ty + half) * k)]
    draw.polygon(outline, fill=OUTLINE + (255,))
    inset = [((tx + 7) * k, ty * k), ((base_x - 4) * k, (ty - half + 8) * k), ((base_x - 4) * k, (ty + half - 8) * k)]
    draw.polygon(inset, fill=GOLD + (255,))
    upper = [((tx + 7) * k, ty * k), ((base_x - 4) * k, (ty - half + 8) * k), ((base_x - 4) * k, ty * k)]
    draw.polygon(upper, fill=GOLD_LIGHT + (255,))
    img = big.resize((w, h), Image.LANCZOS)
    save(img, "hint_pointer.png")


def window():
    x, y, w, h = WINDOW
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    # A soft shadow, the note, its frame and the rule under the title.
    draw.rounded_rectangle([6, 8, w - 1, h - 1], radius=20, fill=(0, 0, 0, 90))
    draw.rounded_rectangle([0, 0, w - 7, h - 9], radius=20, fill=PAPER + (250,), outline=PAPER_EDGE + (255,), width=4)
    draw.rounded_rectangle([9, 9, w - 16, h - 18], radius=14, outline=INK_LINE + (255,), width=2)
    draw.line([(30, 50), (w - 37, 50)], fill=PAPER_EDGE + (255,), width=2)
    # A small lit bulb at the top left: this window gives a hint.
    cx, cy = 36, 30
    draw.ellipse([cx - 11, cy - 13, cx + 11, cy + 9], fill=GOLD_LIGHT + (255,), outline=OUTLINE + (255,), width=2)
    draw.rectangle([cx - 5, cy + 9, cx + 5, cy + 15], fill=(120, 120, 130, 255), outline=OUTLINE + (255,))
    save(img, "hint_window.png")


def dummy():
    save(Image.new("RGBA", (4, 4), (0, 0, 0, 0)), "dummy.png")


def main():
    pointer()
    window()
    dummy()


if __name__ == "__main__":
    main()
