#!/usr/bin/python3
"""Draws the pictures of the demo levels and the level screen's own pieces.

Writes (relative to the repository root):
  data/Textures/Levels/Level1/room.png      1024x768 study: wall, window,
                                            bookcase, desk and floor
  data/Textures/Levels/Level2/room.png      1024x768 keeper's kitchen: cupboard,
                                            window, counter, range, table
  data/Textures/Levels/Objects/<name>.png   one picture per thing in a room
                                            (the listed objects and the many
                                            others they hide among), true
                                            transparency around it, at the
                                            room's scale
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


def cheese():
    c = Canvas(96, 72)
    # A wedge: the rind on top and at the back, the cut face in front.
    c.poly([(6, 34), (86, 10), (90, 22), (10, 48)], (250, 215, 90), (170, 120, 30), 1)
    c.poly([(10, 48), (90, 22), (90, 52), (10, 68)], (240, 195, 70), (160, 110, 25), 1)
    c.poly([(6, 34), (10, 48), (10, 68), (6, 56)], (200, 140, 40), (150, 100, 20), 1)
    for box in ((24, 50, 34, 58), (50, 40, 62, 50), (72, 34, 80, 42), (40, 56, 46, 62), (64, 48, 70, 54)):
        c.ellipse(box, (205, 150, 45))
    for box in ((30, 28, 38, 32), (60, 20, 68, 24)):
        c.ellipse(box, (215, 170, 60))
    c.line([(12, 47), (88, 23)], (255, 240, 170), 2)
    return shadow(c.done())


def mitt():
    c = Canvas(70, 100)
    red, dark = (200, 55, 50), (120, 25, 25)
    # The thumb, then the mitten's body, a quilted pattern and the cuff.
    c.poly([(8, 54), (4, 38), (12, 30), (22, 40), (24, 60)], red, dark, 2)
    c.rect((16, 8, 62, 80), red, dark, 2, 22)
    for x in (28, 40, 52):
        c.line([(x, 14), (x, 76)], (160, 40, 40), 1)
    for y in (26, 42, 58):
        c.line([(20, y), (58, y)], (160, 40, 40), 1)
    c.rect((22, 12, 30, 70), (235, 110, 100, 140))
    c.rect((12, 74, 64, 96), (245, 240, 225), (150, 140, 120), 2, 5)
    c.line([(16, 82), (60, 82)], (200, 60, 55), 3)
    c.line([(16, 89), (60, 89)], (200, 60, 55), 3)
    c.ellipse((58, 88, 68, 98), None, (150, 140, 120), 2)
    return shadow(c.done())


def lens():
    c = Canvas(76, 76)
    # A ribbed glass lens in a brass rim: lit at the top left, clear enough
    # to show the rings of its ribs.
    c.ellipse((2, 2, 74, 74), (190, 150, 60), (120, 85, 25), 2)
    c.ellipse((8, 8, 68, 68), (170, 210, 225, 235))
    for r in (24, 17, 10):
        c.ellipse((38 - r, 38 - r, 38 + r, 38 + r), None, (120, 170, 190), 2)
    c.ellipse((33, 33, 43, 43), (215, 240, 250))
    c.d.arc(c.p(12, 12, 64, 64), 200, 250, fill=(255, 255, 255), width=5 * S)
    c.ellipse((20, 18, 28, 26), (255, 255, 255, 220))
    return shadow(c.done(), (2, 3), 2)


def wick():
    c = Canvas(110, 52)
    # A flat cotton wick, loosely coiled, one end charred.
    for i in range(3):
        box = (6 + i * 9, 6 + i * 6, 70 - i * 9, 46 - i * 6)
        c.ellipse(box, None, (200, 190, 160), 8)
        c.ellipse(box, None, (250, 245, 225), 4)
    c.line([(64, 30), (80, 34), (96, 30)], (200, 190, 160), 9)
    c.line([(64, 30), (80, 34), (96, 30)], (250, 245, 225), 5)
    c.line([(96, 30), (104, 28)], (50, 40, 35), 9)
    return shadow(c.done())


def oil_can():
    c = Canvas(100, 110)
    tin, dark = (70, 120, 80), (35, 65, 40)
    # A squat tin can with a long spout and a handle.
    c.d.arc(c.p(4, 38, 44, 90), 90, 270, fill=(60, 60, 60), width=6 * S)
    c.poly([(50, 48), (94, 6), (98, 10), (60, 56)], (180, 180, 190), (90, 90, 100), 1)
    c.rect((18, 44, 72, 104), tin, dark, 2, 6)
    c.rect((24, 48, 32, 100), (110, 165, 120))
    c.rect((18, 64, 72, 80), (200, 170, 60), (130, 100, 30), 1)
    c.ellipse((18, 36, 72, 52), (150, 155, 165), (80, 80, 90), 1)
    c.rect((38, 28, 52, 44), (170, 170, 180), (90, 90, 100), 1, 3)
    return shadow(c.done())


def chimney():
    c = Canvas(60, 120)
    # A lamp's glass chimney: a bulge low down, a long neck; the glass is
    # half clear, with a white highlight along its left side.
    glass, edge = (205, 230, 240, 150), (130, 170, 190)
    c.rect((20, 4, 40, 60), glass, edge, 2, 4)
    c.ellipse((6, 50, 54, 104), glass, edge, 2)
    c.rect((14, 98, 46, 116), glass, edge, 2, 3)
    c.line([(25, 10), (25, 56)], (255, 255, 255, 230), 3)
    c.d.arc(c.p(12, 56, 48, 100), 150, 230, fill=(255, 255, 255, 230), width=3 * S)
    c.ellipse((18, 0, 42, 8), (220, 240, 248, 170), edge, 1)
    return shadow(c.done())


def cog():
    c = Canvas(70, 70)
    brass, dark = (215, 170, 70), (130, 90, 25)
    teeth = []
    for i in range(24):
        a = i * math.pi / 12
        r = 33 if i % 2 == 0 else 26
        for da in (-0.11, 0.11):
            teeth.append((35 + r * math.cos(a + da), 35 + r * math.sin(a + da)))
    c.poly(teeth, brass, dark, 2)
    c.ellipse((13, 13, 57, 57), (235, 195, 95), dark, 1)
    for i in range(4):
        a = i * math.pi / 2 + math.pi / 4
        x, y = 35 + 14 * math.cos(a), 35 + 14 * math.sin(a)
        c.ellipse((x - 5, y - 5, x + 5, y + 5), (120, 80, 20))
    c.ellipse((28, 28, 42, 42), (0, 0, 0, 0), dark, 2)
    img = c.done()
    # The axle hole is open: clicks there fall through.
    d = ImageDraw.Draw(img)
    d.ellipse((30, 30, 40, 40), fill=(0, 0, 0, 0))
    return shadow(img, (2, 3), 2)


def oven(open_=False):
    w, h = 230, 190
    c = Canvas(w, h)
    iron, dark = (55, 55, 62), (25, 25, 30)
    # The oven of the iron range: its door with a window, or the door let
    # down and the dark, glowing inside with a rack.
    c.rect((4, 4, 226, 186), iron, dark, 3, 8)
    if open_:
        c.rect((20, 18, 210, 150), (40, 22, 15), (20, 15, 12), 2, 4)
        c.rect((26, 110, 204, 146), (120, 50, 20))
        c.rect((26, 126, 204, 146), (200, 90, 30))
        c.line([(24, 104), (206, 104)], (140, 140, 150), 3)
        for x in range(40, 200, 20):
            c.line([(x, 100), (x, 108)], (140, 140, 150), 2)
        c.poly([(14, 150), (216, 150), (228, 186), (2, 186)], (75, 75, 84), dark, 2)
        c.rect((70, 162, 160, 172), (200, 200, 210), (110, 110, 120), 1, 4)
    else:
        c.rect((18, 16, 212, 174), (70, 70, 80), dark, 2, 6)
        c.rect((50, 46, 180, 120), (60, 30, 20), (150, 150, 160), 3, 4)
        c.rect((56, 90, 174, 116), (160, 70, 25))
        c.line([(60, 52), (90, 52)], (255, 255, 255, 90), 3)
        c.rect((60, 26, 170, 36), (200, 200, 210), (110, 110, 120), 1, 4)
        for x in (30, 200):
            c.ellipse((x - 6, 150, x + 6, 162), (150, 150, 160))
    return shadow(c.done())


def saucepan():
    c = Canvas(150, 84)
    # A copper pan with a long handle to the right.
    c.rect((90, 30, 146, 40), (60, 40, 30), (30, 20, 15), 1, 4)
    c.rect((6, 22, 96, 78), (190, 110, 60), (110, 55, 25), 2, 10)
    c.rect((14, 26, 30, 74), (235, 165, 110))
    c.ellipse((4, 14, 98, 32), (120, 65, 30), (110, 55, 25), 2)
    c.ellipse((10, 18, 92, 28), (80, 40, 20))
    return shadow(c.done())


def plate():
    c = Canvas(76, 76)
    c.ellipse((2, 2, 74, 74), (245, 245, 250), (160, 165, 185), 2)
    c.ellipse((14, 14, 62, 62), None, (70, 110, 180), 3)
    c.ellipse((20, 20, 56, 56), (235, 238, 245))
    c.d.arc(c.p(8, 8, 68, 68), 200, 250, fill=(255, 255, 255), width=3 * S)
    return shadow(c.done(), (2, 3), 2)


def crock():
    c = Canvas(64, 60)
    # A glazed clay crock for spoons: open at the top, a darker rim.
    c.poly([(8, 8), (56, 8), (52, 56), (12, 56)], (120, 90, 150), (70, 50, 90), 2)
    c.rect((16, 12, 24, 52), (160, 130, 190))
    c.ellipse((4, 2, 60, 16), (90, 65, 115), (60, 40, 80), 2)
    c.ellipse((10, 5, 54, 13), (45, 30, 55))
    c.line([(10, 32), (54, 32)], (230, 210, 150), 3)
    return shadow(c.done())


OBJECTS = {
    "apple": apple, "pear": pear, "book": book, "clock": clock, "cup": cup, "hat": hat,
    "feather": feather, "key": key, "coin": coin, "candle": candle, "candle_lit": lambda: candle(True),
    "lamp": lamp, "rope": rope, "matches": matches, "chest": chest, "chest_open": lambda: chest(True),
    "jar": jar, "spoon": spoon, "teapot": teapot, "bread": bread, "cheese": cheese, "mitt": mitt,
    "lens": lens, "wick": wick, "oil_can": oil_can, "chimney": chimney, "cog": cog, "oven": oven,
    "oven_open": lambda: oven(True), "saucepan": saucepan, "plate": plate, "crock": crock,
}


# ---- The rooms' other things ----
# Everything a room holds besides its listed objects: most of what a player
# sees is one of these. Each room has its own set; a few look like a listed
# object at a glance.


def scaled(img, k):
    """The picture at k times its size (smooth)."""
    if k == 1:
        return img
    w, h = max(1, int(round(img.width * k))), max(1, int(round(img.height * k)))
    return img.resize((w, h), Image.LANCZOS)


def clean(img):
    """Faint fringes left by the smoothing become fully transparent, so the
    pixel hit test answers only where something is seen."""
    r, g, b, a = img.split()
    a = a.point(lambda v: 0 if v < 10 else v)
    return Image.merge("RGBA", (r, g, b, a))


def shade(colour, k):
    return tuple(max(0, min(255, int(v * k))) for v in colour[:3]) + tuple(colour[3:])


def books_row(spines, height=64, seed=0):
    """Books standing on a shelf: (colour, width, height share) per spine,
    each with its bands and a light edge; one may lean on its neighbour."""
    w = sum(s[1] for s in spines) + 8
    c = Canvas(w, height + 4)
    x = 4
    for colour, sw, share in spines:
        h = int(height * share)
        top = height + 2 - h
        c.rect((x, top, x + sw - 1, height + 2), colour, shade(colour, 0.55), 1, 2)
        c.rect((x + 2, top + 2, x + 4, height), shade(colour, 1.35))
        for band in (top + 8, height - 8):
            c.line([(x + 2, band), (x + sw - 3, band)], (225, 190, 100), 2)
        x += sw
    return shadow(c.done(), (2, 2), 2, 70)


def book_stack(colours, width=74):
    """Books lying one on another, each a little shifted."""
    c = Canvas(width + 12, 14 * len(colours) + 8)
    y = 14 * len(colours) + 4
    for i, colour in enumerate(colours):
        dx = (i * 7) % 11 - 4
        c.rect((4 + dx, y - 13, width + dx, y), colour, shade(colour, 0.55), 1, 2)
        c.rect((6 + dx, y - 11, width - 2 + dx, y - 9), shade(colour, 1.4))
        c.rect((width - 8 + dx, y - 12, width - 2 + dx, y - 1), (240, 232, 210))
        y -= 13
    return shadow(c.done(), (2, 2), 2, 70)


def vase(colour, flowers):
    c = Canvas(60, 100)
    for i, fc in enumerate(flowers):
        x = 14 + i * 12
        c.line([(30, 60), (x, 22 + (i % 2) * 8)], (70, 120, 50), 2)
        c.ellipse((x - 7, 15 + (i % 2) * 8, x + 7, 29 + (i % 2) * 8), fc, shade(fc, 0.6), 1)
        c.ellipse((x - 2, 20 + (i % 2) * 8, x + 2, 24 + (i % 2) * 8), (250, 220, 90))
    c.shaded_ellipse((12, 58, 48, 98), shade(colour, 1.3), shade(colour, 0.5))
    c.rect((22, 50, 38, 64), colour, shade(colour, 0.6), 1, 3)
    return shadow(c.done())


def globe():
    c = Canvas(70, 96)
    c.rect((24, 84, 46, 92), (120, 80, 40), (70, 45, 20), 1, 2)
    c.line([(35, 76), (35, 86)], (120, 80, 40), 4)
    c.shaded_ellipse((7, 8, 63, 64), (120, 180, 220), (30, 70, 120))
    for blob in ((18, 18, 34, 34), (36, 30, 54, 48), (22, 40, 32, 54)):
        c.ellipse(blob, (120, 160, 80))
    c.d.arc(c.p(2, 2, 68, 72), 110, 330, fill=(180, 140, 60), width=3 * S)
    return shadow(c.done())


def candlestick():
    """A brass holder with a burnt-down stub: not the candle to light."""
    c = Canvas(40, 70)
    c.ellipse((4, 58, 36, 68), (200, 160, 70), (120, 90, 30), 1)
    c.rect((17, 30, 23, 62), (200, 160, 70), (120, 90, 30), 1)
    c.ellipse((10, 26, 30, 34), (210, 170, 80), (120, 90, 30), 1)
    c.rect((15, 14, 25, 30), (230, 220, 195), (160, 150, 130), 1)
    c.line([(20, 14), (20, 9)], (40, 30, 20), 2)
    c.d.arc(c.p(26, 38, 38, 54), -90, 90, fill=(200, 160, 70), width=3 * S)
    return shadow(c.done())


def pocket_watch():
    c = Canvas(44, 56)
    c.ellipse((17, 0, 27, 10), None, (210, 170, 70), 2)
    c.shaded_ellipse((2, 8, 42, 50), (240, 200, 100), (150, 110, 30))
    c.ellipse((7, 13, 37, 45), (250, 246, 232))
    c.line([(22, 29), (22, 18)], (30, 30, 30), 2)
    c.line([(22, 29), (30, 33)], (30, 30, 30), 2)
    return shadow(c.done(), (2, 2), 2)


def inkwell():
    c = Canvas(40, 36)
    c.shaded_ellipse((4, 12, 36, 34), (70, 80, 110), (20, 20, 35))
    c.rect((13, 4, 27, 16), (40, 45, 60), (20, 20, 30), 1, 2)
    c.ellipse((13, 2, 27, 8), (20, 20, 30))
    return shadow(c.done(), (2, 2), 2)


def quill():
    """A grey writing quill, at a glance like the blue feather."""
    c = Canvas(30, 90)
    c.line([(6, 86), (24, 6)], (200, 190, 170), 2)
    for i in range(16):
        t = i / 15
        x, y = 8 + 16 * t, 76 - 66 * t
        spread = 8 * math.sin(math.pi * min(1, t * 1.1))
        col = mix((150, 150, 150), (240, 240, 235), t)
        c.line([(x, y), (x - spread, y - 7)], col, 2)
        c.line([(x, y), (x + spread * 0.7, y - 6)], col, 2)
    return shadow(c.done(), (2, 2), 2)


def papers():
    c = Canvas(110, 64)
    for i, (dx, col) in enumerate(((0, (225, 220, 200)), (6, (240, 236, 220)), (-4, (250, 248, 240)))):
        y = 10 + i * 6
        c.poly([(10 + dx, y + 6), (96 + dx, y), (100 + dx, y + 40), (14 + dx, y + 46)], col, (170, 160, 140), 1)
    for j in range(5):
        y = 30 + j * 5
        c.line([(24, y + 1), (84, y - 4)], (120, 120, 140), 1)
    return shadow(c.done(), (2, 2), 2, 70)


def scroll():
    c = Canvas(100, 36)
    c.rect((12, 8, 88, 28), (235, 220, 180), (160, 140, 100), 1)
    for x in (8, 92):
        c.shaded_ellipse((x - 7, 4, x + 7, 32), (245, 232, 195), (170, 150, 110))
    c.line([(20, 14), (60, 14)], (150, 110, 80), 1)
    c.line([(20, 20), (76, 20)], (150, 110, 80), 1)
    c.ellipse((64, 12, 76, 26), (180, 40, 40))
    return shadow(c.done(), (2, 2), 2)


def spectacles():
    c = Canvas(70, 30)
    for x in (4, 38):
        c.ellipse((x, 6, x + 26, 26), (220, 235, 245, 90), (90, 70, 40), 2)
    c.d.arc(c.p(28, 8, 42, 20), 200, 340, fill=(90, 70, 40), width=2 * S)
    c.line([(4, 12), (0, 6)], (90, 70, 40), 2)
    c.line([(64, 12), (69, 4)], (90, 70, 40), 2)
    return c.done()


def fruit_bowl():
    """The front of a bowl: what lies in it shows above its rim."""
    c = Canvas(120, 46)
    c.d.chord(c.p(4, -34, 116, 44), 0, 180, fill=(200, 210, 225), outline=(110, 120, 150), width=2 * S)
    c.d.arc(c.p(14, -24, 106, 36), 20, 160, fill=(70, 110, 180), width=3 * S)
    c.ellipse((4, 0, 116, 12), (170, 180, 200), (110, 120, 150), 1)
    c.rect((46, 38, 74, 44), (180, 190, 205), (110, 120, 150), 1, 2)
    return shadow(c.done(), (2, 2), 2)


def round_fruit(light, dark, leaf=False, size=36):
    c = Canvas(size + 4, size + 8)
    c.shaded_ellipse((2, 6, size + 2, size + 6), light, dark)
    c.ellipse((size / 2 - 2, 4, size / 2 + 4, 10), shade(dark, 0.7))
    if leaf:
        c.poly([(size / 2 + 2, 6), (size / 2 + 12, 0), (size / 2 + 14, 6)], (80, 150, 60))
    c.ellipse((size * 0.28, size * 0.35, size * 0.42, size * 0.52), (255, 255, 230, 120))
    return shadow(c.done(), (2, 2), 2)


def lemon():
    c = Canvas(50, 38)
    c.shaded_ellipse((4, 4, 46, 34), (250, 235, 90), (190, 160, 20))
    c.ellipse((0, 15, 8, 23), (220, 200, 40))
    c.ellipse((42, 15, 50, 23), (220, 200, 40))
    return shadow(c.done(), (2, 2), 2)


def jug():
    c = Canvas(60, 64)
    c.d.arc(c.p(36, 16, 58, 46), -90, 90, fill=(200, 195, 180), width=5 * S)
    c.poly([(10, 8), (44, 8), (48, 60), (6, 60)], (235, 230, 215), (150, 140, 120), 1)
    c.poly([(4, 8), (14, 2), (14, 10)], (235, 230, 215), (150, 140, 120), 1)
    c.rect((8, 26, 46, 34), (90, 130, 80))
    c.rect((12, 10, 18, 56), (250, 250, 245))
    return shadow(c.done(), (2, 2), 2)


def frame_picture(w, h, scene):
    c = Canvas(w, h)
    c.rect((0, 0, w, h), (170, 125, 50), (100, 70, 25), 2)
    c.rect((6, 6, w - 6, h - 6), (110, 80, 30))
    if scene == "sea":
        vertical(c.d, tuple(v * S for v in (9, 9, w - 9, h // 2)), (250, 200, 150), (200, 150, 160))
        vertical(c.d, tuple(v * S for v in (9, h // 2, w - 9, h - 9)), (60, 90, 140), (30, 50, 90))
        c.poly([(w * 0.6, h * 0.5), (w * 0.66, h * 0.22), (w * 0.7, h * 0.5)], (240, 240, 235))
    else:
        c.rect((9, 9, w - 9, h - 9), (70, 60, 50))
        c.ellipse((w * 0.3, h * 0.18, w * 0.7, h * 0.55), (220, 180, 150))
        c.d.chord(c.p(w * 0.18, h * 0.5, w * 0.82, h * 1.2), 180, 360, fill=(60, 80, 110))
    return shadow(c.done())


def plant():
    c = Canvas(80, 110)
    for i in range(9):
        a = -math.pi / 2 + (i - 4) * 0.32
        x, y = 40 + 40 * math.cos(a), 70 + 66 * math.sin(a)
        c.line([(40, 72), ((40 + x) / 2 + (i - 4) * 2, (72 + y) / 2 - 6), (x, y)], (60, 130, 60), 5)
        c.line([(40, 72), (x, y)], (90, 170, 80), 2)
    c.poly([(18, 70), (62, 70), (56, 106), (24, 106)], (190, 100, 60), (120, 60, 30), 1)
    c.rect((14, 66, 66, 76), (200, 110, 70), (120, 60, 30), 1, 2)
    return shadow(c.done())


def waste_basket():
    c = Canvas(60, 70)
    c.poly([(4, 8), (56, 8), (48, 68), (12, 68)], (150, 110, 60), (90, 60, 30), 2)
    for i in range(1, 7):
        x = 4 + i * 7.4
        c.line([(x, 9), (12 + (x - 4) * 36 / 52, 67)], (110, 75, 40), 2)
    for y in (24, 44):
        c.line([(6, y), (54, y)], (120, 85, 45), 2)
    c.ellipse((2, 2, 58, 14), (120, 85, 45), (90, 60, 30), 2)
    c.ellipse((16, 0, 30, 8), (240, 236, 220))
    return shadow(c.done())


def boots():
    c = Canvas(90, 70)
    for x in (4, 44):
        c.poly([(x + 6, 4), (x + 24, 4), (x + 26, 48), (x + 40, 52), (x + 40, 66), (x + 2, 66)], (80, 50, 30),
               (40, 25, 15), 1)
        c.rect((x + 8, 6, x + 12, 46), (120, 80, 50))
        c.rect((x + 2, 62, x + 40, 66), (40, 25, 15))
    return shadow(c.done())


def cushion(colour):
    c = Canvas(90, 60)
    c.rect((4, 6, 86, 54), colour, shade(colour, 0.55), 2, 18)
    c.rect((14, 12, 50, 24), shade(colour, 1.3), None, 0, 8)
    for x, y in ((8, 8), (82, 8), (8, 52), (82, 52)):
        c.ellipse((x - 4, y - 4, x + 4, y + 4), shade(colour, 0.8))
    c.ellipse((42, 26, 48, 32), shade(colour, 0.5))
    return shadow(c.done())



def scissors():
    c = Canvas(70, 36)
    c.poly([(26, 16), (68, 6), (68, 10), (30, 20)], (190, 195, 205), (100, 100, 110), 1)
    c.poly([(26, 20), (68, 30), (66, 33), (28, 24)], (170, 175, 185), (100, 100, 110), 1)
    c.ellipse((2, 4, 22, 18), None, (40, 60, 120), 4)
    c.ellipse((4, 20, 24, 34), None, (40, 60, 120), 4)
    c.ellipse((24, 15, 30, 21), (90, 90, 100))
    return shadow(c.done(), (2, 2), 2)


def tin(colour, w=44, h=50):
    c = Canvas(w, h)
    c.rect((4, 8, w - 4, h - 2), colour, shade(colour, 0.5), 1, 3)
    c.rect((8, 10, 12, h - 4), shade(colour, 1.4))
    c.rect((4, h * 0.4, w - 4, h * 0.6), (235, 225, 190))
    c.ellipse((4, 2, w - 4, 12), shade(colour, 1.1), shade(colour, 0.5), 1)
    return shadow(c.done(), (2, 2), 2)


def bottle(colour, w=30, h=80, label=(230, 220, 190)):
    c = Canvas(w, h)
    c.rect((w / 2 - 4, 2, w / 2 + 4, 10), (150, 110, 70))
    c.rect((w / 2 - 3, 8, w / 2 + 3, 26), colour, shade(colour, 0.5), 1)
    c.rect((3, 24, w - 3, h - 2), colour, shade(colour, 0.5), 1, 6)
    c.rect((6, 30, 10, h - 6), (255, 255, 255, 110))
    if label:
        c.rect((4, h * 0.5, w - 4, h * 0.72), label)
    return shadow(c.done(), (2, 2), 2)


def telescope():
    c = Canvas(110, 40)
    c.poly([(4, 22), (60, 10), (62, 26), (6, 34)], (170, 130, 50), (100, 70, 20), 1)
    c.poly([(58, 12), (104, 4), (106, 18), (60, 26)], (130, 90, 40), (80, 50, 20), 1)
    c.rect((56, 8, 62, 28), (220, 180, 80))
    c.ellipse((100, 2, 108, 20), (60, 80, 110))
    return shadow(c.done(), (2, 2), 2)


def hourglass():
    c = Canvas(40, 64)
    c.rect((2, 2, 38, 8), (120, 80, 40))
    c.rect((2, 56, 38, 62), (120, 80, 40))
    c.poly([(8, 8), (32, 8), (21, 32), (32, 56), (8, 56), (19, 32)], (220, 235, 245, 150), (150, 170, 180), 1)
    c.poly([(12, 56), (28, 56), (20, 44)], (230, 200, 120))
    c.poly([(14, 14), (26, 14), (20, 26)], (230, 200, 120))
    for x in (4, 36):
        c.line([(x, 8), (x, 56)], (120, 80, 40), 2)
    return shadow(c.done(), (2, 2), 2)


def yarn_basket():
    c = Canvas(96, 66)
    for cx, cy, col in ((28, 20, (200, 80, 90)), (52, 16, (90, 140, 200)), (72, 22, (230, 200, 90))):
        c.shaded_ellipse((cx - 16, cy - 14, cx + 16, cy + 14), shade(col, 1.2), shade(col, 0.6))
        for k in range(3):
            c.d.arc(c.p(cx - 14, cy - 10 + k * 4, cx + 14, cy + 6 + k * 4), 200, 340, fill=shade(col, 0.7),
                    width=S)
    c.poly([(4, 24), (92, 24), (84, 64), (12, 64)], (170, 125, 70), (100, 70, 30), 2)
    for y in (34, 44, 54):
        c.line([(8, y), (88, y)], (130, 90, 45), 2)
    c.line([(64, 22), (80, 40), (76, 60)], (90, 140, 200), 2)
    return shadow(c.done())


def footstool():
    c = Canvas(110, 60)
    c.rect((6, 8, 104, 38), (120, 50, 60), (70, 25, 30), 2, 12)
    c.rect((14, 12, 60, 20), (160, 80, 90), None, 0, 5)
    for x in (14, 90):
        c.rect((x, 36, x + 8, 58), (90, 58, 32))
    return shadow(c.done())


def toy_ball():
    """A red rubber ball: at a glance the apple."""
    c = Canvas(40, 40)
    c.shaded_ellipse((2, 2, 38, 38), (240, 80, 70), (150, 20, 20))
    c.d.arc(c.p(4, 10, 36, 30), 0, 180, fill=(250, 220, 90), width=3 * S)
    return shadow(c.done(), (2, 2), 2)



def umbrella():
    c = Canvas(40, 150)
    c.poly([(20, 10), (34, 120), (6, 120)], (50, 60, 90), (25, 30, 50), 1)
    c.line([(20, 4), (20, 140)], (80, 60, 40), 3)
    c.d.arc(c.p(12, 132, 28, 148), 0, 180, fill=(80, 60, 40), width=3 * S)
    for x in (14, 26):
        c.line([(20, 14), (x, 118)], (70, 80, 110), 1)
    return shadow(c.done())


# The kitchen's own things.


def kettle():
    """A copper kettle: at a glance the teapot."""
    c = Canvas(96, 80)
    c.d.arc(c.p(24, 0, 72, 40), 180, 360, fill=(60, 40, 30), width=5 * S)
    c.poly([(18, 46), (0, 28), (6, 24), (24, 40)], (190, 110, 60), (110, 55, 25), 1)
    c.shaded_ellipse((14, 20, 82, 78), (235, 160, 100), (120, 60, 25))
    c.ellipse((36, 14, 60, 26), (170, 95, 50), (110, 55, 25), 1)
    return shadow(c.done())


def jam_jar():
    """A jar of red jam: at a glance the honey."""
    c = Canvas(52, 64)
    c.rect((6, 14, 46, 62), (220, 230, 240, 170), (120, 150, 170), 2, 8)
    c.rect((9, 28, 43, 59), (170, 30, 50), None, 0, 6)
    c.rect((4, 2, 48, 16), (240, 236, 225), (150, 140, 120), 1, 3)
    c.line([(4, 14), (48, 14)], (200, 60, 60), 2)
    c.rect((12, 18, 16, 56), (255, 255, 255, 100))
    return shadow(c.done(), (2, 2), 2)


def rolling_pin():
    c = Canvas(130, 30)
    c.rect((4, 11, 26, 19), (170, 120, 70), (110, 70, 35), 1, 3)
    c.rect((104, 11, 126, 19), (170, 120, 70), (110, 70, 35), 1, 3)
    c.rect((24, 4, 106, 26), (220, 180, 120), (140, 100, 55), 1, 8)
    c.rect((28, 7, 102, 11), (240, 210, 160))
    return shadow(c.done(), (2, 2), 2)


def board():
    c = Canvas(120, 60)
    c.rect((4, 8, 100, 56), (200, 150, 90), (120, 80, 40), 2, 8)
    c.rect((98, 24, 118, 40), (200, 150, 90), (120, 80, 40), 2, 6)
    c.ellipse((106, 28, 114, 36), (120, 80, 40))
    for y in (20, 32, 44):
        c.line([(10, y), (94, y + 2)], (180, 130, 75), 1)
    return shadow(c.done(), (2, 2), 2)


def knife():
    c = Canvas(100, 20)
    c.poly([(36, 6), (96, 8), (92, 14), (36, 14)], (215, 220, 230), (120, 125, 135), 1)
    c.line([(40, 8), (92, 9)], (250, 250, 255), 1)
    c.rect((4, 5, 38, 15), (70, 45, 30), (40, 25, 15), 1, 3)
    for x in (14, 26):
        c.ellipse((x - 2, 8, x + 2, 12), (200, 190, 170))
    return shadow(c.done(), (2, 2), 2)


def fork():
    """A fork: beside the spoon, a second look is needed."""
    c = Canvas(24, 90)
    c.line([(12, 34), (12, 86)], (170, 175, 185), 5)
    c.rect((4, 18, 20, 36), (190, 195, 205), (120, 125, 135), 1, 4)
    for x in (6, 10, 14, 18):
        c.line([(x, 2), (x, 20)], (190, 195, 205), 2)
    return shadow(c.done(), (2, 2), 2)


def onions():
    c = Canvas(70, 120)
    c.line([(35, 2), (35, 30)], (190, 160, 110), 3)
    for i, (cx, cy) in enumerate(((30, 36), (44, 54), (26, 68), (40, 86), (30, 104))):
        c.shaded_ellipse((cx - 14, cy - 12, cx + 14, cy + 14), (230, 180, 110), (150, 90, 40))
        c.line([(cx, cy - 12), (cx + 2, cy - 18)], (200, 160, 100), 2)
    return shadow(c.done())


def carrots():
    c = Canvas(90, 60)
    for i in range(3):
        y = 14 + i * 14
        c.poly([(20, y - 6), (84, y + 2), (20, y + 8)], (240, 130, 40), (170, 80, 20), 1)
        for k in range(3):
            c.line([(20, y), (4 + k * 3, y - 10 + k * 6)], (80, 160, 60), 3)
    return shadow(c.done(), (2, 2), 2)


def cabbage():
    c = Canvas(70, 64)
    c.shaded_ellipse((4, 6, 66, 62), (170, 220, 130), (70, 130, 60))
    for a in (200, 240, 300):
        c.d.arc(c.p(10, 10, 60, 60), a, a + 60, fill=(220, 245, 190), width=2 * S)
    c.line([(35, 20), (35, 56)], (210, 240, 180), 2)
    return shadow(c.done())


def eggs_bowl():
    c = Canvas(90, 60)
    for cx in (26, 46, 64):
        c.shaded_ellipse((cx - 11, 4, cx + 11, 34), (250, 240, 220), (200, 170, 130))
    c.d.chord(c.p(4, -20, 86, 56), 0, 180, fill=(120, 150, 200), outline=(60, 80, 130), width=2 * S)
    c.ellipse((4, 12, 86, 24), (150, 175, 215), (60, 80, 130), 1)
    return shadow(c.done())


def fish_plate():
    c = Canvas(110, 50)
    c.ellipse((2, 10, 108, 48), (240, 240, 245), (150, 155, 170), 2)
    c.poly([(20, 29), (80, 18), (92, 29), (80, 40)], (170, 180, 195), (100, 110, 125), 1)
    c.poly([(20, 29), (8, 19), (10, 39)], (150, 160, 175), (100, 110, 125), 1)
    c.ellipse((80, 25, 86, 31), (30, 30, 40))
    c.line([(40, 24), (70, 22)], (210, 215, 225), 2)
    return shadow(c.done(), (2, 2), 2)


def butter():
    """A block of butter on its dish: at a glance the cheese."""
    c = Canvas(80, 46)
    c.ellipse((2, 24, 78, 44), (235, 235, 240), (150, 150, 165), 1)
    c.poly([(14, 18), (52, 10), (68, 16), (68, 30), (28, 38), (14, 30)], (250, 230, 140), (190, 160, 60), 1)
    c.poly([(14, 18), (52, 10), (68, 16), (30, 24)], (255, 242, 170))
    return shadow(c.done(), (2, 2), 2)


def bun():
    """A round bun: at a glance the loaf."""
    c = Canvas(54, 40)
    c.shaded_ellipse((2, 4, 52, 38), (235, 175, 95), (150, 85, 30))
    c.line([(16, 14), (36, 12)], (250, 220, 160), 2)
    return shadow(c.done(), (2, 2), 2)


def mug(colour):
    c = Canvas(54, 50)
    c.d.arc(c.p(32, 12, 52, 38), -90, 90, fill=shade(colour, 0.8), width=5 * S)
    c.rect((6, 6, 38, 48), colour, shade(colour, 0.5), 1, 5)
    c.rect((10, 8, 15, 46), shade(colour, 1.35))
    c.rect((6, 24, 38, 28), (245, 245, 240))
    return shadow(c.done(), (2, 2), 2)


def colander():
    c = Canvas(100, 56)
    c.d.chord(c.p(6, -30, 94, 54), 0, 180, fill=(180, 185, 195), outline=(100, 105, 115), width=2 * S)
    for x in range(20, 84, 10):
        for y in (14, 24, 34):
            if abs(x - 50) < 40 - (y - 14):
                c.ellipse((x - 2, y - 2, x + 2, y + 2), (90, 95, 105))
    c.rect((0, 8, 12, 14), (150, 155, 165))
    c.rect((88, 8, 100, 14), (150, 155, 165))
    c.ellipse((6, 2, 94, 14), (200, 205, 215), (100, 105, 115), 1)
    return shadow(c.done(), (2, 2), 2)


def herbs():
    c = Canvas(60, 110)
    c.line([(30, 2), (30, 20)], (190, 160, 110), 2)
    c.rect((22, 18, 38, 28), (200, 80, 60))
    for i in range(7):
        x = 10 + i * 7
        c.line([(30, 28), (x, 100)], (80, 120, 60), 2)
        for k in range(4):
            y = 44 + k * 14
            xx = 30 + (x - 30) * (y - 28) / 72
            c.ellipse((xx - 4, y - 3, xx + 4, y + 3), (100, 150, 70))
    return shadow(c.done())


def salt_box():
    c = Canvas(50, 60)
    c.rect((4, 10, 46, 58), (240, 240, 235), (150, 150, 150), 1, 3)
    c.poly([(4, 10), (25, 2), (46, 10)], (200, 80, 60), (130, 40, 30), 1)
    c.rect((10, 28, 40, 40), (60, 90, 150))
    return shadow(c.done(), (2, 2), 2)


def twine():
    """A ball of kitchen twine: at a glance the coiled wick."""
    c = Canvas(60, 50)
    c.shaded_ellipse((6, 4, 52, 46), (230, 215, 170), (160, 140, 90))
    for k in range(5):
        c.d.arc(c.p(8, 4 + k * 3, 50, 40 + k * 2), 190 + k * 10, 350, fill=(180, 160, 110), width=S)
    c.line([(50, 30), (58, 44)], (200, 185, 140), 2)
    return shadow(c.done(), (2, 2), 2)


def trivet():
    """A round iron trivet: at a glance the cog."""
    c = Canvas(60, 60)
    c.ellipse((4, 4, 56, 56), None, (60, 60, 68), 6)
    c.line([(10, 30), (50, 30)], (60, 60, 68), 4)
    c.line([(30, 10), (30, 50)], (60, 60, 68), 4)
    c.ellipse((24, 24, 36, 36), (80, 80, 90))
    return shadow(c.done(), (2, 2), 2)


def potatoes():
    c = Canvas(100, 76)
    c.poly([(10, 20), (90, 20), (96, 74), (4, 74)], (180, 150, 100), (110, 85, 50), 2)
    c.line([(12, 30), (88, 30)], (140, 115, 70), 3)
    for cx, cy in ((28, 18), (50, 12), (72, 18), (40, 24), (62, 26)):
        c.shaded_ellipse((cx - 13, cy - 9, cx + 13, cy + 9), (200, 160, 100), (130, 95, 50))
    c.rect((30, 44, 70, 60), (230, 220, 190))
    return shadow(c.done())


def broom():
    c = Canvas(60, 220)
    c.line([(30, 4), (30, 150)], (150, 100, 55), 6)
    c.poly([(22, 146), (38, 146), (56, 216), (4, 216)], (220, 190, 110), (150, 120, 60), 1)
    for x in range(10, 52, 6):
        c.line([(30, 150), (x, 214)], (190, 160, 80), 1)
    c.rect((20, 150, 40, 160), (200, 60, 50))
    return shadow(c.done())


def bucket():
    c = Canvas(70, 70)
    c.d.arc(c.p(10, 0, 60, 40), 180, 360, fill=(110, 110, 120), width=3 * S)
    c.poly([(6, 18), (64, 18), (56, 66), (14, 66)], (150, 155, 165), (80, 85, 95), 2)
    for y in (30, 54):
        c.line([(8, y), (62, y)], (100, 105, 115), 3)
    c.ellipse((6, 12, 64, 24), (110, 115, 125), (80, 85, 95), 2)
    return shadow(c.done())


def towel():
    c = Canvas(60, 90)
    c.rect((6, 4, 54, 86), (240, 236, 225), (170, 160, 140), 1, 3)
    for y in (14, 20, 70, 76):
        c.line([(8, y), (52, y)], (200, 70, 60), 3)
    c.rect((10, 6, 16, 84), (255, 255, 250))
    return shadow(c.done(), (2, 2), 2)


def iron_pot():
    c = Canvas(100, 80)
    c.rect((6, 24, 94, 74), (60, 60, 68), (30, 30, 35), 2, 14)
    c.rect((14, 28, 24, 70), (95, 95, 105))
    c.ellipse((4, 16, 96, 32), (45, 45, 52), (30, 30, 35), 2)
    c.rect((0, 30, 8, 38), (45, 45, 52))
    c.rect((92, 30, 100, 38), (45, 45, 52))
    c.rect((40, 8, 60, 18), (45, 45, 52), (30, 30, 35), 1, 4)
    return shadow(c.done())


def sugar_bowl():
    c = Canvas(60, 50)
    c.shaded_ellipse((6, 14, 54, 48), (250, 250, 255), (170, 175, 195))
    c.ellipse((10, 8, 50, 20), (235, 238, 245), (150, 155, 175), 1)
    c.ellipse((26, 2, 34, 10), (200, 205, 220))
    c.d.arc(c.p(10, 20, 50, 44), 20, 160, fill=(200, 80, 120), width=2 * S)
    return shadow(c.done(), (2, 2), 2)


CLUTTER = {
    # The study.
    "books_a": lambda: books_row([((140, 40, 40), 12, 1.0), ((40, 70, 120), 14, 0.9), ((60, 110, 60), 10, 0.95),
                                  ((120, 80, 40), 16, 0.85), ((150, 120, 60), 12, 1.0), ((90, 40, 80), 14, 0.92),
                                  ((40, 90, 100), 11, 0.88)]),
    "books_b": lambda: books_row([((70, 60, 110), 14, 0.95), ((160, 60, 40), 12, 0.86), ((50, 50, 60), 16, 1.0),
                                  ((140, 110, 50), 12, 0.9), ((60, 100, 70), 14, 0.96)], 58),
    "books_c": lambda: books_row([((100, 40, 40), 16, 0.9), ((130, 90, 50), 12, 1.0), ((40, 60, 90), 13, 0.94),
                                  ((150, 40, 50), 11, 0.88), ((80, 110, 60), 15, 0.98), ((60, 40, 30), 12, 0.9),
                                  ((170, 130, 70), 14, 0.84), ((90, 60, 110), 12, 1.0)]),
    "books_d": lambda: books_row([((50, 80, 120), 14, 1.0), ((150, 50, 50), 14, 0.92), ((110, 80, 50), 12, 0.86),
                                  ((70, 120, 90), 15, 0.95)], 60),
    "books_e": lambda: books_row([((130, 40, 45), 13, 0.9), ((60, 60, 70), 16, 1.0), ((140, 100, 40), 12, 0.94),
                                  ((40, 80, 60), 13, 0.88), ((150, 60, 50), 15, 0.96), ((70, 50, 100), 12, 0.9)], 62),
    "book_stack": lambda: book_stack([(120, 50, 40), (50, 70, 110), (140, 110, 60), (60, 90, 60)]),
    "book_stack_b": lambda: book_stack([(150, 40, 45), (90, 60, 40), (40, 60, 90)], 64),
    "vase": lambda: vase((70, 110, 170), [(240, 200, 90), (230, 90, 100), (250, 250, 240), (200, 120, 220)]),
    "globe": globe, "candlestick": candlestick, "pocket_watch": pocket_watch, "inkwell": inkwell, "quill": quill,
    "papers": papers, "scroll": scroll, "spectacles": spectacles, "fruit_bowl": fruit_bowl,
    "orange": lambda: round_fruit((255, 170, 60), (190, 90, 10), True, 32),
    "plum": lambda: round_fruit((150, 80, 160), (60, 20, 70), False, 28),
    "lemon": lemon, "jug": jug, "seascape": lambda: frame_picture(120, 90, "sea"),
    "portrait": lambda: frame_picture(70, 90, "portrait"), "plant": plant, "waste_basket": waste_basket,
    "boots": boots, "cushion": lambda: cushion((170, 70, 60)), "scissors": scissors,
    "tea_tin": lambda: tin((60, 100, 80)), "bottle": lambda: bottle((60, 120, 70)), "telescope": telescope,
    "hourglass": hourglass, "yarn_basket": yarn_basket, "footstool": footstool, "toy_ball": toy_ball,
    "umbrella": umbrella,
    # The kitchen.
    "kettle": kettle, "jam_jar": jam_jar, "rolling_pin": rolling_pin, "board": board, "knife": knife,
    "fork": fork, "onions": onions, "carrots": carrots, "cabbage": cabbage, "eggs_bowl": eggs_bowl,
    "fish_plate": fish_plate, "butter": butter, "bun": bun, "mug_blue": lambda: mug((70, 110, 170)),
    "mug_red": lambda: mug((180, 60, 50)), "colander": colander, "herbs": herbs, "salt_box": salt_box,
    "twine": twine, "trivet": trivet, "potatoes": potatoes, "broom": broom, "bucket": bucket, "towel": towel,
    "iron_pot": iron_pot, "sugar_bowl": sugar_bowl,
    "flour_tin": lambda: tin((200, 190, 170), 50, 62), "tea_caddy": lambda: tin((150, 50, 50), 40, 48),
    "vinegar": lambda: bottle((150, 120, 60), 28, 84), "oil_bottle": lambda: bottle((200, 180, 60), 26, 70, None),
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
    # A tall bookcase against the left wall: its top, four shelves and the
    # dark back between them (the books and the rest are objects).
    d.rectangle([146, 62, 446, 566], fill=(96, 60, 34))
    d.rectangle([140, 62, 452, 74], fill=(128, 84, 48))
    for y0, y1 in ((74, 180), (190, 290), (300, 400), (410, 510)):
        vertical(d, (160, y0, 432, y1), (48, 30, 20), (70, 44, 28))
    for y in (180, 290, 400, 510):
        d.rectangle([150, y, 442, y + 10], fill=(134, 88, 50))
        d.line([(150, y + 10), (442, y + 10)], fill=(70, 44, 26), width=2)
    d.rectangle([160, 520, 432, 556], fill=(110, 70, 40))
    d.rectangle([170, 528, 422, 548], outline=(80, 50, 28), width=2)
    d.line([(146, 62), (146, 566)], fill=(150, 104, 62), width=3)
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
    """The lighthouse keeper's kitchen at dusk: a cupboard and a plate shelf
    on the left, a window on the sea, a rail of hooks, the counter with its
    cabinets, the iron range with its hood and mantel on the right, a tiled
    floor and the end of a table in front. The objects stand on these."""
    img = Image.new("RGBA", (1024, 768), (0, 0, 0, 255))
    d = ImageDraw.Draw(img)
    # Warm plaster and a ceiling beam.
    vertical(d, (0, 0, 1024, 430), (226, 206, 168), (196, 172, 130))
    for i in range(0, 1024, 7):
        d.point((i, (i * 37) % 430), fill=(210, 190, 150))
    d.rectangle([0, 0, 1024, 22], fill=(96, 62, 36))
    d.rectangle([0, 22, 1024, 28], fill=(70, 44, 26))
    # Blue and white tiles behind the counter.
    for row, y in enumerate(range(300, 420, 30)):
        for x in range(0, 720, 30):
            blue = (row + x // 30) % 2 == 0
            d.rectangle([x, y, x + 28, y + 28], fill=(232, 238, 244) if blue else (200, 216, 236))
            if blue:
                d.ellipse([x + 10, y + 10, x + 18, y + 18], outline=(90, 130, 190), width=2)
    # The upper cupboard: two panelled doors with knobs.
    d.rectangle([140, 28, 402, 204], fill=(120, 150, 130))
    d.rectangle([140, 196, 402, 206], fill=(80, 105, 88))
    for x0 in (150, 274):
        d.rectangle([x0, 38, x0 + 118, 190], fill=(140, 172, 150), outline=(90, 118, 100), width=3)
        d.rectangle([x0 + 14, 52, x0 + 104, 176], outline=(110, 140, 120), width=3)
    for x in (258, 286):
        d.ellipse([x - 6, 110, x + 6, 122], fill=(215, 180, 90), outline=(140, 105, 40))
    # The plate shelf under it.
    d.rectangle([140, 262, 402, 274], fill=(130, 84, 48))
    d.rectangle([140, 274, 402, 280], fill=(90, 56, 30))
    for x in (160, 380):
        d.polygon([(x, 280), (x + 10, 280), (x + 10, 300)], fill=(96, 60, 34))
    # The window: the sea at dusk, a far boat, curtains and the sill.
    d.rectangle([432, 36, 652, 266], fill=(236, 232, 220))
    vertical(d, (446, 50, 638, 170), (250, 180, 120), (200, 120, 140))
    vertical(d, (446, 170, 638, 252), (60, 80, 130), (30, 45, 90))
    d.ellipse([560, 140, 600, 180], fill=(255, 210, 130))
    vertical(d, (446, 170, 638, 176), (150, 120, 150), (70, 80, 130))
    for y in range(186, 252, 14):
        d.line([(456, y), (500, y)], fill=(90, 110, 160), width=1)
        d.line([(540, y + 6), (620, y + 6)], fill=(90, 110, 160), width=1)
    d.polygon([(476, 168), (500, 168), (496, 174), (480, 174)], fill=(40, 30, 40))
    d.line([(488, 168), (488, 150)], fill=(40, 30, 40), width=2)
    d.polygon([(489, 152), (489, 166), (498, 166)], fill=(240, 230, 220))
    d.line([(542, 50), (542, 252)], fill=(236, 232, 220), width=8)
    d.line([(446, 150), (638, 150)], fill=(236, 232, 220), width=8)
    for x0, x1 in ((420, 466), (618, 664)):
        for i in range(x0, x1, 12):
            d.rectangle([i, 30, i + 11, 250], fill=(200, 70, 60) if (i // 12) % 2 else (236, 200, 190))
        d.rectangle([x0, 24, x1, 34], fill=(150, 100, 60))
    d.rectangle([420, 262, 664, 276], fill=(150, 100, 60))
    d.rectangle([420, 276, 664, 282], fill=(100, 64, 36))
    # A rail of hooks with a ladle and a whisk.
    d.rectangle([430, 300, 700, 306], fill=(150, 150, 160))
    d.ellipse([438, 304, 452, 322], outline=(120, 120, 130), width=3)
    d.line([(445, 320), (445, 372)], fill=(150, 155, 165), width=5)
    d.ellipse([430, 366, 462, 392], fill=(170, 175, 185), outline=(110, 115, 125), width=2)
    d.line([(690, 306), (690, 330)], fill=(150, 150, 160), width=3)
    for dx in (-8, -3, 3, 8):
        d.arc([690 - 10 + dx // 2, 330, 690 + 10 + dx // 2, 396], 0, 360, fill=(170, 175, 185), width=2)
    # The counter with cabinets and drawers.
    d.rectangle([0, 420, 712, 438], fill=(170, 120, 80))
    d.rectangle([0, 438, 712, 444], fill=(110, 72, 44))
    d.rectangle([0, 444, 712, 600], fill=(120, 150, 130))
    for x0 in range(-2, 700, 142):
        d.rectangle([x0, 452, x0 + 132, 486], fill=(140, 172, 150), outline=(90, 118, 100), width=2)
        d.rectangle([x0 + 56, 466, x0 + 76, 472], fill=(215, 180, 90))
        d.rectangle([x0, 494, x0 + 132, 592], fill=(140, 172, 150), outline=(90, 118, 100), width=2)
        d.rectangle([x0 + 12, 506, x0 + 120, 580], outline=(110, 140, 120), width=2)
        d.ellipse([x0 + 60, 536, x0 + 72, 548], fill=(215, 180, 90))
    d.rectangle([0, 592, 712, 604], fill=(60, 44, 32))
    # The range: brick chimney breast, hood, mantel, cooktop and body (the
    # oven's door is an object of the level and stands in the body).
    d.rectangle([712, 28, 1024, 604], fill=(150, 80, 60))
    for row, y in enumerate(range(28, 604, 18)):
        d.line([(712, y), (1024, y)], fill=(120, 64, 48), width=2)
        for x in range(712 + (row % 2) * 20, 1024, 40):
            d.line([(x, y), (x, y + 18)], fill=(120, 64, 48), width=2)
    d.rectangle([730, 190, 1010, 204], fill=(110, 70, 40))
    d.rectangle([736, 204, 1004, 212], fill=(80, 50, 28))
    vertical(d, (744, 212, 996, 334), (50, 40, 40), (30, 24, 24))
    d.rectangle([724, 334, 1012, 352], fill=(70, 70, 78))
    d.rectangle([724, 352, 1012, 620], fill=(45, 45, 52))
    for x in (790, 920):
        d.ellipse([x - 44, 332, x + 44, 350], fill=(30, 30, 34), outline=(95, 95, 105), width=3)
    d.rectangle([734, 596, 1002, 612], fill=(180, 170, 150))
    for x in (740, 990):
        d.rectangle([x - 8, 612, x + 8, 640], fill=(35, 35, 40))
    # A stone floor in checks, narrowing into the room.
    for row in range(6):
        y0, y1 = 604 + row * 28, 604 + (row + 1) * 28
        size = 48 + row * 8
        for i, x in enumerate(range(-((row * 20) % size), 1024, size)):
            light = (i + row) % 2 == 0
            d.rectangle([x, y0, x + size, y1], fill=(196, 178, 150) if light else (150, 120, 96))
        d.line([(0, y0), (1024, y0)], fill=(120, 96, 76), width=1)
    # The end of a scrubbed table in front, with a cloth.
    d.polygon([(290, 620), (790, 620), (820, 690), (260, 690)], fill=(186, 140, 96))
    for y in range(628, 690, 12):
        d.line([(280, y), (805, y)], fill=(170, 124, 82), width=1)
    d.rectangle([258, 690, 822, 706], fill=(130, 90, 56))
    for x in (280, 784):
        d.rectangle([x, 706, x + 22, 768], fill=(120, 80, 48))
    d.polygon([(380, 620), (600, 620), (612, 690), (368, 690)], fill=(236, 232, 222))
    for x in range(390, 600, 24):
        d.line([(x, 620), (x - 10, 690)], fill=(200, 80, 70), width=3)
    d.line([(378, 652), (606, 652)], fill=(200, 80, 70), width=3)
    d.polygon([(368, 690), (612, 690), (612, 716), (368, 716)], fill=(222, 216, 204))
    # A soft light from the window and a shade under the hood.
    glow = Image.new("L", (1024, 768), 0)
    ImageDraw.Draw(glow).ellipse([300, 0, 780, 520], fill=40)
    glow = glow.filter(ImageFilter.GaussianBlur(60))
    img = Image.composite(Image.new("RGBA", img.size, (255, 230, 180, 255)), img, glow)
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


# Each picture's size in its room, as a share of the size it is drawn at:
# things stand at the scale of the furniture around them.
SIZES = {
    "apple": 0.45, "pear": 0.42, "book": 0.6, "clock": 0.55, "cup": 0.5, "hat": 0.65, "feather": 0.55,
    "key": 0.5, "coin": 0.6, "candle": 0.6, "candle_lit": 0.6, "lamp": 0.75, "rope": 0.55, "matches": 0.6,
    "chest": 0.8, "chest_open": 0.8, "jar": 0.5, "spoon": 0.55, "teapot": 0.6, "bread": 0.6, "cheese": 0.55,
    "mitt": 0.6, "lens": 0.5, "wick": 0.5, "oil_can": 0.55, "chimney": 0.55, "cog": 0.55, "saucepan": 0.75,
    "plate": 0.7, "crock": 0.8, "vase": 0.7, "globe": 0.7, "hourglass": 0.8, "bottle": 0.8, "telescope": 0.8,
    "plant": 0.8, "quill": 0.8, "seascape": 0.9, "portrait": 0.9, "book_stack": 0.9, "book_stack_b": 0.9,
    "onions": 0.7, "herbs": 0.7, "vinegar": 0.8, "kettle": 0.8, "iron_pot": 0.8, "towel": 0.8, "broom": 0.8,
    "butter": 0.8, "bun": 0.8, "eggs_bowl": 0.8, "cabbage": 0.8, "fish_plate": 0.8, "carrots": 0.8,
    "rolling_pin": 0.8, "potatoes": 0.8, "colander": 0.8, "board": 0.9, "oil_bottle": 0.8,
}


def main():
    pictures = dict(OBJECTS)
    pictures.update(CLUTTER)
    for name, draw in pictures.items():
        image = clean(scaled(draw(), SIZES.get(name, 1)))
        save(image, "data", "Textures", "Levels", "Objects", name + ".png")
    save(study(), "data", "Textures", "Levels", "Level1", "room.png")
    save(kitchen(), "data", "Textures", "Levels", "Level2", "room.png")
    save(mask(), "data", "Texture", "GUI", "Panel", "GamePanelMask.png")
    save(tip_bar(), "data", "Textures", "GUI", "tip_bar.png")


if __name__ == "__main__":
    main()
