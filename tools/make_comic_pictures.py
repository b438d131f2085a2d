#!/usr/bin/python3
"""Paints the pictures of the comic cut-scenes.

Writes into data/Textures/Comics/ (relative to the repository root):
  nela.png          240x520  the heroine, Nela, facing right: auburn hair in
                             a ponytail, a teal travelling jacket with a
                             satchel, dark trousers and brown boots
  orrin.png         260x520  the guide, old Orrin the lighthouse keeper,
                             facing right: a navy coat, a peaked cap, a
                             white beard and a lit lantern in his front hand
                             (the comics show him mirrored, at the right)
  speech_panel.png  640x150  the panel the comic's lines are written on:
                             night blue, half transparent, a gold border
  speech_tail.png    96x110  the panel's tail, pointing down to the left
                             from the panel's lower edge (mirrored for a
                             speaker at the right)
  go_on.png           24x24  a small gold arrow: a click goes on
  lamp_lit.png      400x400  the closing comic's picture in a comic's
                             frame: the lighthouse's lamp lit at night,
                             its beams out over the sea
  comic_veil.png    16x768   the backdrop over the level: night blue,
                             darker towards a faintly lit floor, mostly
                             opaque; one colour a row, stretched across
                             the screen by the comic screen
Each figure stands on its picture's bottom edge, its feet centred
horizontally, so its hot spot is the bottom centre; outside the figure the
picture is fully transparent.

The figures are painted at twice the size and scaled down, so their edges
are smooth. The output is deterministic; run it again after changing a
drawing and commit the pictures.
"""
import os

from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "Textures", "Comics")
SS = 2  # supersampling factor


def scaled(box):
    return [v * SS for v in box]


class Painter:
    """Paints shapes filled with a lit-from-the-upper-left shading."""

    def __init__(self, w, h):
        self.w, self.h = w * SS, h * SS
        self.image = Image.new("RGBA", (self.w, self.h), (0, 0, 0, 0))

    def _shade(self, color, box, strength):
        # A diagonal ramp over the shape's box: lighter at the upper left,
        # darker at the lower right.
        x0, y0, x1, y1 = box
        w, h = max(1, x1 - x0), max(1, y1 - y0)
        r, g, b = color
        lo = tuple(max(0, int(c * (1.0 - strength))) for c in (r, g, b))
        hi = tuple(min(255, int(c + (255 - c) * strength * 0.6)) for c in (r, g, b))
        layer = Image.new("RGB", (w, h))
        px = layer.load()
        for y in range(h):
            for x in range(w):
                t = (x / w + y / h) * 0.5
                px[x, y] = tuple(int(hi[i] + (lo[i] - hi[i]) * t) for i in range(3))
        return layer

    def fill(self, draw_shape, color, box, strength=0.35):
        box = [int(v) for v in scaled(box)]
        mask = Image.new("L", (self.w, self.h), 0)
        draw_shape(ImageDraw.Draw(mask), 255)
        shade = self._shade(color, box, strength)
        full = Image.new("RGBA", (self.w, self.h), (0, 0, 0, 0))
        full.paste(shade, (box[0], box[1]))
        self.image.paste(full, (0, 0), mask)

    def ellipse(self, box, color, strength=0.35):
        self.fill(lambda d, v: d.ellipse(scaled(box), fill=v), color, box, strength)

    def polygon(self, points, color, strength=0.35):
        pts = [(x * SS, y * SS) for x, y in points]
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill(lambda d, v: d.polygon(pts, fill=v), color, (min(xs), min(ys), max(xs), max(ys)), strength)

    def rounded(self, box, radius, color, strength=0.35):
        self.fill(lambda d, v: d.rounded_rectangle(scaled(box), radius * SS, fill=v), color, box, strength)

    def line(self, points, color, width):
        d = ImageDraw.Draw(self.image)
        d.line([(x * SS, y * SS) for x, y in points], fill=color + (255,), width=width * SS, joint="curve")

    def dot(self, x, y, r, color):
        d = ImageDraw.Draw(self.image)
        d.ellipse([(x - r) * SS, (y - r) * SS, (x + r) * SS, (y + r) * SS], fill=color + (255,))

    def glow(self, x, y, r, color):
        # A soft halo: rings of falling opacity composited over the picture.
        halo = Image.new("RGBA", (self.w, self.h), (0, 0, 0, 0))
        d = ImageDraw.Draw(halo)
        steps = 12
        for i in range(steps, 0, -1):
            rr = r * i / steps
            a = int(90 * (1.0 - i / steps) + 10)
            d.ellipse([(x - rr) * SS, (y - rr) * SS, (x + rr) * SS, (y + rr) * SS], fill=color + (a,))
        self.image = Image.alpha_composite(self.image, halo)

    def save(self, name):
        out = self.image.resize((self.w // SS, self.h // SS), Image.Resampling.LANCZOS)
        out.save(os.path.join(OUT, name), optimize=True)


SKIN = (236, 196, 160)
OUTLINE = (40, 28, 24)


def paint_nela():
    w, h = 240, 520
    p = Painter(w, h)
    cx = w // 2
    # Ponytail behind the head.
    p.polygon([(cx - 30, 70), (cx - 78, 120), (cx - 84, 190), (cx - 60, 170), (cx - 44, 110)], (150, 62, 34))
    # Legs: dark trousers.
    p.polygon([(cx - 44, 300), (cx - 4, 300), (cx - 10, 480), (cx - 40, 480)], (58, 52, 70))
    p.polygon([(cx + 4, 300), (cx + 44, 300), (cx + 40, 480), (cx + 10, 480)], (50, 44, 62))
    # Boots, their soles on the bottom edge.
    p.rounded((cx - 46, 440, cx - 4, 520), 10, (112, 70, 40))
    p.rounded((cx + 6, 440, cx + 58, 520), 10, (100, 62, 36))
    # Body: the teal jacket, flared at the hips.
    p.polygon([(cx - 52, 150), (cx + 52, 150), (cx + 64, 320), (cx - 64, 320)], (34, 128, 130))
    # Collar and the shirt underneath.
    p.polygon([(cx - 18, 150), (cx + 18, 150), (cx, 196)], (238, 230, 210), 0.15)
    # Belt with a brass buckle.
    p.polygon([(cx - 60, 262), (cx + 60, 262), (cx + 61, 280), (cx - 61, 280)], (70, 44, 28), 0.2)
    p.rounded((cx - 10, 260, cx + 10, 282), 3, (214, 172, 70), 0.3)
    # Satchel strap across the chest and the bag at the hip.
    p.line([(cx - 40, 152), (cx + 44, 270)], (96, 60, 34), 9)
    p.rounded((cx + 30, 262, cx + 82, 318), 8, (128, 82, 44))
    # Arms: the back one hangs, the front one reaches forward.
    p.polygon([(cx - 52, 156), (cx - 30, 160), (cx - 40, 300), (cx - 64, 296)], (28, 112, 114))
    p.ellipse((cx - 66, 288, cx - 38, 316), SKIN, 0.25)
    p.polygon([(cx + 36, 158), (cx + 58, 160), (cx + 100, 236), (cx + 84, 250)], (30, 120, 122))
    p.ellipse((cx + 86, 228, cx + 112, 254), SKIN, 0.25)
    # Neck and head.
    p.rounded((cx - 12, 118, cx + 14, 156), 6, SKIN, 0.25)
    p.ellipse((cx - 40, 40, cx + 44, 132), SKIN, 0.3)
    # Hair: a cap of auburn with a fringe swept to the front.
    p.polygon([(cx - 44, 84), (cx - 40, 46), (cx - 8, 28), (cx + 30, 32), (cx + 50, 60), (cx + 40, 70),
               (cx + 10, 56), (cx - 20, 70), (cx - 30, 100)], (168, 72, 38))
    # Face, looking to the right.
    p.dot(cx + 24, 86, 5, (50, 80, 60))
    p.dot(cx + 25, 85, 2, (255, 255, 255))
    p.line([(cx + 14, 74), (cx + 34, 72)], (120, 60, 30), 3)
    p.line([(cx + 20, 112), (cx + 30, 114), (cx + 36, 108)], (170, 70, 70), 3)
    p.dot(cx + 40, 96, 3, (214, 160, 130))
    p.save("nela.png")


def paint_orrin():
    w, h = 260, 520
    p = Painter(w, h)
    cx = w // 2
    # Legs and boots.
    p.polygon([(cx - 42, 330), (cx - 6, 330), (cx - 10, 470), (cx - 38, 470)], (60, 60, 66))
    p.polygon([(cx + 6, 330), (cx + 42, 330), (cx + 38, 470), (cx + 10, 470)], (52, 52, 58))
    p.rounded((cx - 48, 450, cx - 4, 520), 10, (40, 34, 30))
    p.rounded((cx + 6, 450, cx + 58, 520), 10, (36, 30, 26))
    # The long navy coat with two rows of brass buttons.
    p.polygon([(cx - 56, 150), (cx + 56, 150), (cx + 72, 380), (cx - 72, 380)], (34, 48, 92))
    p.line([(cx, 160), (cx, 376)], (24, 34, 70), 3)
    for y in range(190, 360, 40):
        p.dot(cx - 14, y, 5, (220, 180, 80))
        p.dot(cx + 14, y, 5, (220, 180, 80))
    # The back arm.
    p.polygon([(cx - 56, 156), (cx - 34, 160), (cx - 44, 320), (cx - 68, 316)], (30, 42, 84))
    p.ellipse((cx - 70, 308, cx - 40, 338), SKIN, 0.25)
    # The front arm holds the lantern out.
    p.polygon([(cx + 38, 158), (cx + 60, 162), (cx + 100, 250), (cx + 82, 262)], (36, 52, 98))
    p.ellipse((cx + 84, 242, cx + 110, 268), SKIN, 0.25)
    # The lantern: a ring, a brass frame and warm glass with its glow.
    p.line([(cx + 97, 256), (cx + 97, 274)], (60, 50, 40), 3)
    p.glow(cx + 98, 304, 52, (255, 200, 90))
    p.rounded((cx + 80, 272, cx + 116, 282), 3, (150, 110, 50), 0.3)
    p.rounded((cx + 82, 282, cx + 114, 328), 6, (255, 214, 120), 0.2)
    p.dot(cx + 98, 304, 7, (255, 250, 220))
    p.rounded((cx + 78, 326, cx + 118, 336), 3, (150, 110, 50), 0.3)
    # Neck, head, white hair at the back and the beard.
    p.rounded((cx - 12, 118, cx + 14, 156), 6, SKIN, 0.25)
    p.ellipse((cx - 42, 46, cx + 42, 134), SKIN, 0.3)
    p.polygon([(cx - 42, 80), (cx - 30, 70), (cx - 20, 110), (cx - 40, 116)], (226, 226, 230), 0.2)
    p.polygon([(cx - 6, 104), (cx + 44, 100), (cx + 40, 150), (cx + 14, 180), (cx - 10, 150)],
              (236, 236, 240), 0.25)
    # The peaked cap with its brim to the front and a gold badge.
    p.polygon([(cx - 46, 72), (cx - 40, 40), (cx + 34, 36), (cx + 46, 70)], (30, 40, 80))
    p.polygon([(cx + 4, 66), (cx + 66, 70), (cx + 60, 80), (cx + 4, 78)], (20, 22, 30), 0.2)
    p.dot(cx + 4, 54, 6, (226, 186, 80))
    # The face: a kind eye, a bushy brow and a nose.
    p.dot(cx + 22, 92, 4, (40, 50, 70))
    p.line([(cx + 12, 82), (cx + 34, 80)], (230, 230, 236), 5)
    p.ellipse((cx + 32, 92, cx + 50, 110), (226, 176, 146), 0.3)
    p.save("orrin.png")


def paint_panel():
    w, h = 640, 150
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w * SS - 1, h * SS - 1], 22 * SS, fill=(222, 176, 80, 255))
    d.rounded_rectangle([4 * SS, 4 * SS, (w - 4) * SS - 1, (h - 4) * SS - 1], 18 * SS, fill=(80, 56, 30, 255))
    d.rounded_rectangle([7 * SS, 7 * SS, (w - 7) * SS - 1, (h - 7) * SS - 1], 16 * SS, fill=(16, 26, 50, 225))
    out = img.resize((w, h), Image.Resampling.LANCZOS)
    out.save(os.path.join(OUT, "speech_panel.png"), optimize=True)


def paint_tail():
    # The panel's tail: a tapering wedge in the panel's colours that leaves
    # the panel's lower edge and points down to the left, at the speaker's
    # head. Its top row overlaps the panel's border, so the two read as one
    # shape; mirrored, it points to the right.
    w, h = 96, 110
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    outer = [(30, 0), (90, 0), (4, 106)]
    inner = [(38, 0), (80, 0), (12, 92)]
    d.polygon([(x * SS, y * SS) for x, y in outer], fill=(222, 176, 80, 255))
    d.polygon([(x * SS, y * SS) for x, y in inner], fill=(16, 26, 50, 235))
    out = img.resize((w, h), Image.Resampling.LANCZOS)
    out.save(os.path.join(OUT, "speech_tail.png"), optimize=True)


def paint_go_on():
    # The cue that a click goes on: a small gold arrow pointing right, with
    # a darker edge, drawn beside the words that say so.
    w, h = 24, 24
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(4 * SS, 2 * SS), (22 * SS, 12 * SS), (4 * SS, 22 * SS)], fill=(120, 84, 30, 255))
    d.polygon([(6 * SS, 6 * SS), (18 * SS, 12 * SS), (6 * SS, 18 * SS)], fill=(250, 206, 110, 255))
    out = img.resize((w, h), Image.Resampling.LANCZOS)
    out.save(os.path.join(OUT, "go_on.png"), optimize=True)


def paint_veil():
    # Night blue, darker towards the floor, with a faint lighter floor band
    # where the figures stand; mostly opaque, so the stopped level behind
    # shows only as a shadow. Every row is one colour, so the picture is a
    # narrow strip that the comic screen stretches across the screen: the
    # same look for a sixty-fourth of the memory.
    w, h = 16, 768
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    top, bottom = (22, 32, 62), (8, 12, 26)
    for y in range(h):
        t = y / (h - 1)
        color = [int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)]
        if y >= 690:
            lift = min(1.0, (y - 690) / 20.0) * 14
            color = [min(255, int(c + lift)) for c in color]
        d.line([(0, y), (w - 1, y)], fill=tuple(color) + (225,))
    img.save(os.path.join(OUT, "comic_veil.png"), optimize=True)


def paint_lamp_lit():
    # The closing comic's picture, framed like a comic's panel: the top of
    # the lighthouse at night seen from the gallery, the great lamp lit
    # behind its glass, its beams reaching out over a dark sea.
    w, h = 400, 400
    p = Painter(w, h)
    frame = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(frame)
    d.rounded_rectangle([0, 0, w * SS - 1, h * SS - 1], 22 * SS, fill=(222, 176, 80, 255))
    d.rounded_rectangle([5 * SS, 5 * SS, (w - 5) * SS - 1, (h - 5) * SS - 1], 18 * SS, fill=(80, 56, 30, 255))
    # The night inside the frame: the sky darker at the top, the sea below.
    scene = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    sd = ImageDraw.Draw(scene)
    for y in range(0, 280 * SS):
        t = y / (280 * SS)
        c = (int(12 + 30 * t), int(18 + 40 * t), int(40 + 60 * t), 255)
        sd.line([(0, y), (w * SS, y)], fill=c)
    for y in range(280 * SS, h * SS):
        t = (y - 280 * SS) / ((h - 280) * SS)
        c = (int(16 - 8 * t), int(40 - 16 * t), int(64 - 24 * t), 255)
        sd.line([(0, y), (w * SS, y)], fill=c)
    state = 11
    for _ in range(70):
        state = (state * 1103515245 + 12345) % (1 << 31)
        x = state % w
        state = (state * 1103515245 + 12345) % (1 << 31)
        y = state % 240
        sd.ellipse([(x - 1) * SS, (y - 1) * SS, (x + 1) * SS, (y + 1) * SS], fill=(230, 230, 250, 255))
    # Far hills and the moon's glitter on the sea.
    sd.polygon([(0, 280 * SS), (90 * SS, 250 * SS), (180 * SS, 272 * SS), (300 * SS, 244 * SS), (w * SS, 270 * SS),
                (w * SS, 280 * SS)], fill=(22, 44, 56, 255))
    for k in range(9):
        y = (296 + k * 11) * SS
        x = (60 + (k * 71) % 260) * SS
        sd.line([(x, y), (x + 50 * SS, y)], fill=(90, 120, 150, 255), width=SS)
    mask = Image.new("L", (w * SS, h * SS), 0)
    ImageDraw.Draw(mask).rounded_rectangle([9 * SS, 9 * SS, (w - 9) * SS - 1, (h - 9) * SS - 1], 15 * SS, fill=255)
    frame.paste(scene, (0, 0), mask)
    p.image = frame
    cx = w // 2
    # The beams: wedges of warm light to both sides, fading outwards.
    beams = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    bd = ImageDraw.Draw(beams)
    for i in range(30, 0, -1):
        reach = 230 * i / 30
        a = int(70 * (1 - i / 30) + 8)
        spread = 28 * i / 30
        for side in (-1, 1):
            bd.polygon([(cx * SS, 150 * SS), ((cx + side * reach) * SS, (150 - spread - 10 * i / 30) * SS),
                        ((cx + side * reach) * SS, (150 + spread - 10 * i / 30) * SS)], fill=(255, 232, 160, a))
    beams.putalpha(Image.composite(beams.getchannel("A"), Image.new("L", beams.size, 0), mask))
    p.image = Image.alpha_composite(p.image, beams)
    # The lantern room: its floor, the glazing bars, the cap and the vane.
    p.glow(cx, 150, 120, (255, 214, 120))
    p.rounded((cx - 80, 212, cx + 80, 236), 4, (60, 62, 74), 0.3)
    p.rounded((cx - 64, 90, cx + 64, 212), 6, (255, 226, 150), 0.25)
    p.polygon([(cx - 84, 92), (cx, 36), (cx + 84, 92)], (150, 50, 46), 0.35)
    p.dot(cx, 32, 7, (60, 62, 74))
    p.line([(cx, 24), (cx, 6 + 18)], (60, 62, 74), 3)
    # The lamp: a brass base, the great lens and its white-hot heart.
    p.rounded((cx - 26, 184, cx + 26, 210), 4, (190, 140, 60), 0.3)
    p.ellipse((cx - 38, 112, cx + 38, 188), (255, 240, 190), 0.2)
    p.dot(cx, 150, 20, (255, 255, 236))
    for k in (-64, -32, 0, 32, 64):
        p.line([(cx + k, 92), (cx + k, 212)], (40, 42, 52), 4)
    # The gallery's rail in front.
    p.line([(cx - 120, 262), (cx + 120, 262)], (40, 42, 52), 5)
    for k in range(-120, 121, 20):
        p.line([(cx + k, 262), (cx + k, 236)], (40, 42, 52), 3)
    p.line([(cx - 120, 236), (cx + 120, 236)], (40, 42, 52), 4)
    p.save("lamp_lit.png")


def main():
    os.makedirs(OUT, exist_ok=True)
    paint_nela()
    paint_orrin()
    paint_lamp_lit()
    paint_panel()
    paint_tail()
    paint_go_on()
    paint_veil()


if __name__ == "__main__":
    main()
