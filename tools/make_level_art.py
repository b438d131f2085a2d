#!/usr/bin/python3
"""Draws the pictures of the demo levels and the level screen's own pieces.

Writes (relative to the repository root):
  data/Textures/Levels/Level1/room.png      1024x768 study: wall, window,
                                            shelf, desk and floor
  data/Textures/Levels/Level2/room.png      1024x768 kitchen corner
  data/Textures/Levels/Objects/<name>.png   one picture per scene object,
                                            true transparency around it
  data/Texture/GUI/Panel/GamePanelMask.png  186x768, alpha 1 everywhere: hit
                                            by the play field's pixel test,
                                            never seen
  data/Textures/GUI/tip_bar.png             the tip bar behind level tips

Every object is drawn at three times its size and scaled down, so edges are
smooth; each is shaded from a light source at the top left. The output is
deterministic; run it again after changing a drawing and commit the PNGs.
"""
import math
import os

from PIL import Image, ImageDraw, ImageFilter

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
S = 3  # supersampling factor


def out_path(*parts):
    path = os.path.join(ROOT, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def save(image, *parts):
    path = out_path(*parts)
    image.save(path, optimize=False)
    print("wrote", os.path.relpath(path, ROOT))


def mix(c1, c2, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c1, c2))


class Canvas:
    """A supersampled RGBA drawing of w x h final pixels."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def p(self, *xy):
        return [v * S for v in xy]

    def ellipse(self, box, fill, outline=None, width=1):
        self.d.ellipse(self.p(*box), fill=fill, outline=outline, width=width * S)

    def rect(self, box, fill, outline=None, width=1, radius=0):
        if radius:
            self.d.rounded_rectangle(self.p(*box), radius * S, fill=fill, outline=outline, width=width * S)
        else:
            self.d.rectangle(self.p(*box), fill=fill, outline=outline, width=width * S)

    def poly(self, points, fill, outline=None, width=1):
        pts = [(x * S, y * S) for x, y in points]
        self.d.polygon(pts, fill=fill)
        if outline:
            self.d.line(pts + [pts[0]], fill=outline, width=width * S, joint="curve")

    def line(self, points, fill, width=1):
        self.d.line([(x * S, y * S) for x, y in points], fill=fill, width=max(1, int(width * S)), joint="curve")

    def shaded_ellipse(self, box, light, dark, steps=24):
        """An ellipse lit from the top left: concentric layers from dark to light."""
        x0, y0, x1, y1 = box
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        rx, ry = (x1 - x0) / 2, (y1 - y0) / 2
        for i in range(steps):
            t = i / (steps - 1)
            k = 1.0 - 0.75 * t
            ox, oy = -rx * 0.3 * t, -ry * 0.3 * t
            self.ellipse((cx + ox - rx * k, cy + oy - ry * k, cx + ox + rx * k, cy + oy + ry * k),
                         mix(dark, light, t))

    def done(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def shadow(img, offset=(3, 4), blur=3, alpha=90):
    """The picture with a soft drop shadow below it (same size)."""
    a = img.split()[3]
    sh = Image.new("RGBA", img.size, (0, 0, 0, 0))
    sh.putalpha(a.point(lambda v: v * alpha // 255))
    sh = sh.filter(ImageFilter.GaussianBlur(blur))
    base = Image.new("RGBA", img.size, (0, 0, 0, 0))
    base.alpha_composite(sh, offset)
    base.alpha_composite(img)
    return base


# ---- Objects ----


def apple():
    c = Canvas(72, 80)
    c.shaded_ellipse((6, 16, 66, 76), (250, 90, 80), (150, 15, 20))
    c.ellipse((30, 14, 42, 24), (120, 20, 20))
    c.line([(36, 20), (38, 10), (41, 3)], (95, 60, 25), 4)
    c.poly([(40, 9), (52, 2), (64, 6), (54, 14)], (70, 160, 60), (40, 100, 30), 1)
    c.ellipse((18, 28, 28, 40), (255, 200, 190, 160))
    return shadow(c.done())


def pear():
    c = Canvas(64, 88)
    c.shaded_ellipse((6, 34, 58, 86), (225, 225, 90), (130, 140, 30))
    c.shaded_ellipse((16, 12, 46, 52), (225, 225, 90), (140, 150, 35))
    c.line([(32, 14), (34, 4)], (95, 60, 25), 4)
    c.poly([(34, 8), (46, 2), (50, 8), (40, 12)], (80, 160, 60), (40, 100, 30), 1)
    c.ellipse((18, 44, 26, 56), (255, 255, 210, 150))
    return shadow(c.done())


def book():
    c = Canvas(110, 76)
    c.poly([(8, 20), (92, 6), (104, 52), (20, 70)], (240, 232, 210), (120, 110, 90), 1)
    for i in range(5):
        c.line([(20 + i, 66 - i * 2), (102 - i, 50 - i * 2)], (200, 190, 165), 1)
    c.poly([(6, 14), (90, 0), (100, 46), (16, 62)], (150, 30, 35), (80, 10, 15), 2)
    c.poly([(12, 16), (88, 4), (92, 22), (16, 34)], (175, 45, 50))
    c.line([(24, 36), (84, 26)], (230, 190, 90), 3)
    c.line([(28, 46), (70, 39)], (230, 190, 90), 2)
    return shadow(c.done())


def clock():
    c = Canvas(92, 92)
    c.shaded_ellipse((2, 2, 90, 90), (200, 150, 80), (110, 65, 25))
    c.ellipse((10, 10, 82, 82), (250, 246, 232), (90, 60, 30), 2)
    for i in range(12):
        a = i * math.pi / 6
        r0, r1 = (28, 34) if i % 3 else (24, 34)
        c.line([(46 + r0 * math.sin(a), 46 - r0 * math.cos(a)), (46 + r1 * math.sin(a), 46 - r1 * math.cos(a))],
               (40, 30, 30), 2 if i % 3 else 3)
    c.line([(46, 46), (46 + 16 * math.sin(5.2), 46 - 16 * math.cos(5.2))], (30, 30, 30), 4)
    c.line([(46, 46), (46 + 26 * math.sin(2.1), 46 - 26 * math.cos(2.1))], (30, 30, 30), 3)
    c.ellipse((42, 42, 50, 50), (180, 40, 30))
    return shadow(c.done())


def cup():
    c = Canvas(96, 70)
    c.ellipse((4, 50, 92, 68), (215, 225, 240), (110, 120, 150), 1)
    c.d.arc(c.p(62, 16, 88, 44), -90, 90, fill=(70, 110, 170), width=6 * S)
    c.poly([(14, 14), (70, 14), (64, 52), (20, 52)], (90, 140, 205), (50, 80, 140), 1)
    c.poly([(18, 16), (34, 16), (32, 50), (24, 50)], (140, 185, 240))
    c.ellipse((14, 8, 70, 22), (230, 236, 248), (50, 80, 140), 1)
    c.ellipse((20, 11, 64, 19), (120, 70, 40))
    return shadow(c.done())


def hat():
    c = Canvas(116, 76)
    c.ellipse((2, 48, 114, 72), (95, 70, 50), (50, 35, 25), 1)
    c.poly([(26, 56), (30, 12), (58, 4), (86, 12), (90, 56)], (120, 90, 62), (60, 42, 30), 1)
    c.poly([(34, 50), (36, 16), (50, 10), (48, 52)], (150, 115, 82))
    c.poly([(28, 44), (88, 44), (89, 54), (27, 54)], (60, 30, 30))
    return shadow(c.done())


def feather():
    c = Canvas(48, 118)
    c.line([(10, 114), (38, 8)], (120, 100, 80), 3)
    for i in range(22):
        t = i / 21
        x, y = 10 + 28 * t, 110 - 102 * t
        spread = 16 * math.sin(math.pi * min(1, t * 1.1))
        col = mix((70, 120, 200), (230, 240, 255), t)
        c.line([(x, y), (x - spread, y - 10)], col, 3)
        c.line([(x, y), (x + spread * 0.8, y - 8)], col, 3)
    return shadow(c.done())


def key():
    c = Canvas(96, 44)
    gold, dark = (235, 190, 70), (150, 105, 25)
    c.ellipse((2, 4, 38, 40), gold, dark, 2)
    c.ellipse((12, 14, 28, 30), (0, 0, 0, 0), dark, 2)
    c.rect((34, 17, 92, 27), gold, dark, 1)
    c.rect((70, 26, 76, 38), gold, dark, 1)
    c.rect((82, 26, 90, 34), gold, dark, 1)
    c.line([(38, 19), (90, 19)], (255, 235, 160), 2)
    img = c.done()
    # The hole in the bow lets clicks through.
    return shadow(img)


def coin():
    c = Canvas(46, 46)
    c.shaded_ellipse((1, 1, 45, 45), (255, 225, 110), (170, 120, 20))
    c.ellipse((7, 7, 39, 39), None, (150, 100, 20), 2)
    pts = []
    for i in range(10):
        r = 12 if i % 2 == 0 else 5
        a = i * math.pi / 5 - math.pi / 2
        pts.append((23 + r * math.cos(a), 23 + r * math.sin(a)))
    c.poly(pts, (200, 150, 40))
    return shadow(c.done(), (2, 2), 2)


def candle(lit=False):
    c = Canvas(52, 120)
    c.ellipse((2, 100, 50, 118), (180, 140, 70), (110, 80, 30), 1)
    c.rect((16, 40, 36, 108), (245, 240, 225), (170, 160, 140), 1)
    c.rect((19, 42, 25, 106), (255, 255, 245))
    c.ellipse((16, 36, 36, 44), (255, 252, 240), (170, 160, 140), 1)
    c.line([(26, 38), (26, 30)], (40, 30, 20), 2)
    if lit:
        c.ellipse((16, 2, 36, 34), (255, 200, 80, 120))
        c.poly([(26, 6), (33, 22), (26, 32), (19, 22)], (255, 170, 40))
        c.poly([(26, 14), (30, 24), (26, 30), (22, 24)], (255, 245, 180))
    return shadow(c.done())


def lamp():
    c = Canvas(86, 116)
    c.ellipse((14, 100, 72, 114), (60, 60, 70), (30, 30, 35), 1)
    c.rect((39, 50, 47, 104), (90, 90, 100))
    c.poly([(10, 52), (24, 8), (62, 8), (76, 52)], (60, 140, 90), (30, 80, 50), 1)
    c.poly([(18, 48), (28, 12), (38, 12), (32, 48)], (110, 190, 135))
    c.ellipse((34, 46, 52, 58), (255, 235, 150))
    return shadow(c.done())


def rope():
    c = Canvas(108, 66)
    for i in range(4):
        box = (6 + i * 5, 8 + i * 4, 102 - i * 5, 62 - i * 4)
        c.ellipse(box, None, (150, 110, 60), 7)
        c.ellipse(box, None, (200, 160, 95), 3)
    c.line([(92, 40), (104, 56), (98, 64)], (170, 125, 70), 6)
    return shadow(c.done())


def matches():
    c = Canvas(66, 46)
    c.poly([(4, 16), (56, 6), (62, 30), (10, 42)], (200, 60, 40), (110, 30, 20), 1)
    c.poly([(10, 20), (54, 12), (56, 20), (12, 28)], (245, 215, 80))
    c.line([(40, 10), (60, 2)], (230, 200, 150), 3)
    c.ellipse((57, 0, 64, 6), (170, 30, 30))
    return shadow(c.done())


def chest(open_=False):
    w, h = 170, 150
    c = Canvas(w, h)
    wood, dark, band = (150, 95, 45), (90, 55, 25), (120, 120, 130)
    c.rect((8, 70, 162, 146), wood, dark, 2, 6)
    for y in (90, 110, 130):
        c.line([(12, y), (158, y)], (125, 78, 35), 1)
    c.rect((8, 96, 162, 104), band, (70, 70, 80), 1)
    if open_:
        c.rect((14, 60, 156, 80), (40, 25, 15))
        c.poly([(8, 64), (162, 64), (150, 6), (20, 6)], (130, 82, 38), dark, 2)
        c.poly([(20, 12), (150, 12), (156, 40), (14, 40)], (90, 55, 25))
    else:
        c.d.chord(c.p(8, 24, 162, 116), 180, 360, fill=wood, outline=dark, width=2 * S)
        c.rect((8, 64, 162, 72), band, (70, 70, 80), 1)
        c.rect((76, 62, 94, 88), (235, 190, 70), (150, 105, 25), 1)
        c.ellipse((82, 70, 88, 76), (40, 30, 10))
    return shadow(c.done())


def jar():
    c = Canvas(70, 96)
    c.rect((10, 20, 60, 92), (200, 225, 235, 170), (120, 150, 170), 2, 10)
    c.rect((14, 50, 56, 88), (210, 120, 40), None, 0, 8)
    c.rect((12, 8, 58, 22), (170, 60, 50), (110, 30, 25), 1, 3)
    c.rect((16, 26, 22, 84), (255, 255, 255, 110))
    return shadow(c.done())


def spoon():
    c = Canvas(40, 110)
    c.line([(20, 40), (20, 106)], (170, 175, 185), 6)
    c.shaded_ellipse((6, 2, 34, 46), (235, 238, 245), (120, 125, 140))
    return shadow(c.done())


def teapot():
    c = Canvas(110, 90)
    c.d.arc(c.p(70, 24, 104, 64), -80, 80, fill=(60, 110, 90), width=7 * S)
    c.poly([(22, 48), (2, 26), (8, 22), (28, 40)], (80, 140, 115), (40, 80, 60), 1)
    c.shaded_ellipse((18, 24, 88, 86), (130, 200, 170), (40, 90, 70))
    c.ellipse((38, 12, 68, 30), (80, 140, 115), (40, 80, 60), 1)
    c.ellipse((48, 4, 58, 14), (60, 110, 90))
    return shadow(c.done())


def bread():
    c = Canvas(116, 64)
    c.shaded_ellipse((4, 8, 112, 60), (235, 180, 100), (150, 90, 35))
    for x in (30, 52, 74, 94):
        c.line([(x, 18), (x - 10, 46)], (250, 220, 160), 3)
    return shadow(c.done())


OBJECTS = {
    "apple": apple, "pear": pear, "book": book, "clock": clock, "cup": cup, "hat": hat,
    "feather": feather, "key": key, "coin": coin, "candle": candle, "candle_lit": lambda: candle(True),
    "lamp": lamp, "rope": rope, "matches": matches, "chest": chest, "chest_open": lambda: chest(True),
    "jar": jar, "spoon": spoon, "teapot": teapot, "bread": bread,
}


# ---- Rooms ----


def vertical(draw, box, top, bottom):
    x0, y0, x1, y1 = box
    for y in range(y0, y1):
        draw.line([(x0, y), (x1, y)], fill=mix(top, bottom, (y - y0) / max(1, y1 - y0 - 1)))


def study():
    img = Image.new("RGBA", (1024, 768), (0, 0, 0, 255))
    d = ImageDraw.Draw(img)
    # Wallpaper with soft stripes.
    vertical(d, (0, 0, 1024, 560), (118, 96, 122), (86, 66, 92))
    for x in range(12, 1024, 48):
        d.line([(x, 0), (x, 560)], fill=(132, 110, 136), width=6)
    # Skirting and floor boards.
    d.rectangle([0, 548, 1024, 568], fill=(70, 45, 30))
    vertical(d, (0, 568, 1024, 768), (128, 84, 50), (88, 55, 32))
    for y in range(590, 768, 34):
        d.line([(0, y), (1024, y)], fill=(70, 44, 26), width=2)
    for i, y in enumerate(range(568, 768, 34)):
        for x in range(80 * (i % 3), 1024, 240):
            d.line([(x, y), (x, y + 34)], fill=(70, 44, 26), width=2)
    # Window with night sky.
    d.rectangle([620, 60, 900, 300], fill=(70, 45, 30))
    vertical(d, (634, 74, 886, 286), (30, 40, 90), (90, 110, 170))
    d.ellipse([820, 96, 860, 136], fill=(250, 245, 210))
    d.line([(760, 74), (760, 286)], fill=(70, 45, 30), width=10)
    d.line([(634, 180), (886, 180)], fill=(70, 45, 30), width=10)
    d.rectangle([610, 296, 910, 312], fill=(100, 66, 40))
    # Shelf on the left wall.
    d.rectangle([190, 230, 520, 246], fill=(120, 78, 44))
    d.rectangle([190, 246, 520, 252], fill=(80, 50, 28))
    for x in (220, 490):
        d.polygon([(x, 252), (x + 10, 252), (x + 10, 290)], fill=(90, 58, 32))
    # Desk.
    d.rectangle([560, 430, 1000, 452], fill=(125, 80, 45))
    d.rectangle([560, 452, 1000, 462], fill=(85, 52, 28))
    for x in (580, 960):
        d.rectangle([x, 462, x + 24, 640], fill=(100, 64, 36))
    # A rug.
    d.ellipse([170, 620, 560, 740], fill=(120, 40, 45))
    d.ellipse([190, 632, 540, 728], outline=(210, 170, 90), width=4)
    return img


def kitchen():
    img = Image.new("RGBA", (1024, 768), (0, 0, 0, 255))
    d = ImageDraw.Draw(img)
    vertical(d, (0, 0, 1024, 520), (220, 210, 170), (190, 175, 135))
    # Tiles behind the counter.
    for y in range(300, 470, 34):
        for x in range(120, 1024, 34):
            d.rectangle([x, y, x + 32, y + 32], fill=(235, 238, 240), outline=(200, 205, 210))
    d.rectangle([120, 470, 1024, 500], fill=(150, 150, 160))
    d.rectangle([120, 500, 1024, 768], fill=(140, 90, 55))
    for x in range(160, 1024, 180):
        d.rectangle([x, 530, x + 160, 740], outline=(100, 62, 36), width=4)
        d.ellipse([x + 70, 620, x + 90, 640], fill=(210, 190, 120))
    d.rectangle([0, 500, 120, 768], fill=(120, 78, 46))
    # A shelf with plates.
    d.rectangle([300, 180, 820, 196], fill=(130, 84, 48))
    for x in range(330, 800, 70):
        d.ellipse([x, 120, x + 56, 176], fill=(245, 245, 250), outline=(170, 170, 190), width=3)
    return img


def mask():
    # Alpha 1: the pixel hit test counts it, the eye never sees it.
    return Image.new("RGBA", (186, 768), (0, 0, 0, 1))


def tip_bar():
    w, h = 896, 72
    c = Canvas(w, h)
    c.rect((2, 2, w - 2, h - 2), (30, 24, 40, 235), (210, 180, 110), 2, 16)
    c.rect((8, 8, w - 8, 30), (70, 58, 86, 120), None, 0, 12)
    return c.done()


def main():
    for name, draw in OBJECTS.items():
        save(draw(), "data", "Textures", "Levels", "Objects", name + ".png")
    save(study(), "data", "Textures", "Levels", "Level1", "room.png")
    save(kitchen(), "data", "Textures", "Levels", "Level2", "room.png")
    save(mask(), "data", "Texture", "GUI", "Panel", "GamePanelMask.png")
    save(tip_bar(), "data", "Textures", "GUI", "tip_bar.png")


if __name__ == "__main__":
    main()
