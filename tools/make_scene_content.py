#!/usr/bin/python3
"""Draws the pictures and particle descriptions of the scene effects, and
the pictures of the test scene under tests/fixtures/scene.

Shipped (data/, named by data/Resource/main.res):
  Textures/Effects/highlight_blink.png      64x64  the "HighlightBlink" star
  Textures/Effects/highlight_particles.png  64x32  two particle images:
      HintPointerParticle        0, 0, 32, 32  a four-pointed golden glint
      FoundObjectTrailParticle  32, 0, 32, 32  a soft warm dot
  ParticleSystem/highlightMistery.psi        the sparkle that hops over an
                                             object's opaque pixels
  ParticleSystem/FoundObjectTrail.psi        the trail behind a found object

Test scene (tests/fixtures/scene/data/Textures/Scene/):
  room.png    256x192  a room (wall, window, floor), drawn at scale 4
  ring.png    128x128  a golden ring: band from radius 30 to 60, the hole
                       and the corners fully transparent
  apple.png    64x64   a red apple with a stem and a leaf
  key.png     128x48   a key: a bow (hole of radius 8) at the left, the
                       shaft at y 20..27 from x 36 to 124, teeth below it
                       from x 100 to 124 down to y 39
  card_red.png, card_blue.png  64x96  playing cards, opaque to the edge
  coin.png     48x48   a coin
  ghost.png    64x64   every texel fully transparent

The output is deterministic; run it again after changing a drawing and
commit what it writes.
"""
import math
import os
import sys

from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import make_psi  # noqa: E402

DATA = os.path.join(ROOT, "data")
SCENE = os.path.join(ROOT, "tests", "fixtures", "scene", "data", "Textures", "Scene")


def save(image, folder, name):
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    image.save(path, optimize=False)
    print("wrote", os.path.relpath(path, ROOT))


def lerp(a, b, t):
    return int(round(a + (b - a) * t))


def mix(c1, c2, t):
    t = min(max(t, 0.0), 1.0)
    return tuple(lerp(x, y, t) for x, y in zip(c1, c2))


def coverage(d, edge):
    """Alpha of a disc edge: 1 inside edge - 0.5, 0 outside edge + 0.5."""
    return min(max(edge + 0.5 - d, 0.0), 1.0)


# ---------------------------------------------------------------- effects

def blink_star():
    size = 64
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = img.load()
    c = size / 2
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - c, y + 0.5 - c
            r = math.hypot(dx, dy) / c
            # four long rays and four short ones over a round glow
            a = math.atan2(dy, dx)
            ray = abs(math.cos(2 * a)) ** 24 * max(0.0, 1.0 - r)
            ray2 = abs(math.sin(2 * a)) ** 40 * max(0.0, 1.0 - 1.6 * r)
            glow = max(0.0, 1.0 - 2.2 * r) ** 1.5
            v = min(1.0, ray * 1.4 + ray2 + glow)
            colour = mix((255, 214, 90), (255, 255, 240), glow * 1.5)
            px[x, y] = colour + (int(round(255 * v)),)
    save(img, os.path.join(DATA, "Textures", "Effects"), "highlight_blink.png")


def particles():
    img = Image.new("RGBA", (64, 32), (0, 0, 0, 0))
    px = img.load()
    for y in range(32):
        for x in range(32):
            dx, dy = x + 0.5 - 16, y + 0.5 - 16
            r = math.hypot(dx, dy) / 16
            # glint: a cross of thin rays over a small core
            cross = max(max(0.0, 1.0 - abs(dx) / 1.6) * max(0.0, 1.0 - abs(dy) / 16),
                        max(0.0, 1.0 - abs(dy) / 1.6) * max(0.0, 1.0 - abs(dx) / 16))
            core = max(0.0, 1.0 - 2.5 * r)
            v = min(1.0, cross + core)
            px[x, y] = mix((255, 200, 60), (255, 255, 255), core * 2) + (int(round(255 * v)),)
            # trail dot: soft and warm
            d = max(0.0, 1.0 - r) ** 2
            px[32 + x, y] = (255, 230, 160, int(round(255 * d)))
    save(img, os.path.join(DATA, "Textures", "Effects"), "highlight_particles.png")


PSI = {
    # Golden glints that rise a little and fade; the emitter hops over the
    # object, so they dust its whole shape.
    "highlightMistery.psi": dict(emission=60, lifetime=-1, life_min=0.4, life_max=0.8, direction=0,
                                 spread=6.2832, speed_min=5, speed_max=25, gravity_min=-20, gravity_max=-5,
                                 size_start=0.8, size_end=0.1, size_var=0.3, spin_start=0, spin_end=3,
                                 spin_var=0.5, color_start=(1.0, 0.95, 0.7, 1.0),
                                 color_end=(1.0, 0.7, 0.3, 0.0), color_var=0.1, alpha_var=0.1),
    # A soft warm wake behind a flying object.
    "FoundObjectTrail.psi": dict(emission=50, lifetime=-1, life_min=0.3, life_max=0.6, direction=0,
                                 spread=6.2832, speed_min=0, speed_max=10, size_start=0.9, size_end=0.2,
                                 size_var=0.2, color_start=(1.0, 0.9, 0.6, 0.8),
                                 color_end=(1.0, 0.6, 0.2, 0.0), alpha_var=0.1),
}


def psi_files():
    folder = os.path.join(DATA, "ParticleSystem")
    for name, preset in PSI.items():
        values = {field: default for field, _, default in make_psi.FIELDS}
        values.update(preset)
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(make_psi.pack(values))
        print("wrote", os.path.relpath(path, ROOT))


# ------------------------------------------------------------- test scene

def room():
    w, h = 256, 192
    img = Image.new("RGBA", (w, h), (0, 0, 0, 255))
    draw = ImageDraw.Draw(img)
    for y in range(130):
        draw.line([(0, y), (w, y)], fill=mix((196, 170, 130), (150, 122, 90), y / 130) + (255,))
    for y in range(130, h):
        draw.line([(0, y), (w, y)], fill=mix((110, 72, 44), (70, 44, 26), (y - 130) / 62) + (255,))
    for x in range(0, w, 32):  # floor boards
        draw.line([(x, 130), (x - 20, h)], fill=(60, 38, 22, 255))
    draw.rectangle([96, 24, 160, 88], fill=(140, 190, 230, 255), outline=(90, 60, 40, 255), width=4)
    draw.line([(128, 24), (128, 88)], fill=(90, 60, 40, 255), width=3)
    draw.line([(96, 56), (160, 56)], fill=(90, 60, 40, 255), width=3)
    draw.rectangle([0, 126, w, 130], fill=(90, 60, 40, 255))  # skirting
    save(img, SCENE, "room.png")


def ring():
    size = 128
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = img.load()
    c = size / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            if d <= 30.0 or d >= 60.0:
                continue  # the hole and the corners stay fully transparent
            a = min(coverage(d, 59.5), min(max(d - 30.0, 0.0), 1.0))
            shade = 0.5 + 0.5 * math.cos((d - 45) / 15 * math.pi / 2) * (1 - 0.4 * (y / size))
            px[x, y] = mix((140, 90, 10), (255, 220, 90), shade) + (max(1, int(round(255 * a))),)
    save(img, SCENE, "ring.png")


def apple():
    size = 64
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = img.load()
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - 32, y + 0.5 - 36
            d = math.hypot(dx * 0.95, dy)
            a = coverage(d, 25)
            if a <= 0:
                continue
            light = max(0.0, 1.0 - math.hypot(dx + 9, dy + 9) / 30)
            px[x, y] = mix((120, 10, 15), (240, 70, 60), light * 1.3) + (int(round(255 * a)),)
    draw = ImageDraw.Draw(img)
    draw.line([(32, 14), (34, 4)], fill=(90, 55, 25, 255), width=3)  # stem
    draw.ellipse([35, 4, 50, 12], fill=(60, 150, 50, 255))  # leaf
    save(img, SCENE, "apple.png")


def key():
    img = Image.new("RGBA", (128, 48), (0, 0, 0, 0))
    px = img.load()
    brass_dark, brass = (120, 85, 20), (225, 185, 80)
    for y in range(48):
        for x in range(128):
            d = math.hypot(x + 0.5 - 20, y + 0.5 - 24)
            if 8 <= d <= 19:  # the bow with its hole
                px[x, y] = mix(brass_dark, brass, 1 - abs(d - 13.5) / 6) + (255,)
            elif 36 <= x < 124 and 20 <= y < 28:  # the shaft
                px[x, y] = mix(brass, brass_dark, (y - 20) / 8) + (255,)
            elif 100 <= x < 124 and 28 <= y < 40 and (x - 100) % 8 < 5:  # the teeth
                px[x, y] = mix(brass, brass_dark, (y - 28) / 12) + (255,)
    save(img, SCENE, "key.png")


def card(name, colour):
    w, h = 64, 96
    img = Image.new("RGBA", (w, h), (250, 248, 240, 255))
    draw = ImageDraw.Draw(img)
    draw.rectangle([0, 0, w - 1, h - 1], outline=(40, 40, 40, 255), width=2)
    draw.polygon([(32, 30), (46, 48), (32, 66), (18, 48)], fill=colour + (255,))  # a diamond
    draw.polygon([(8, 8), (13, 14), (8, 20), (3, 14)], fill=colour + (255,))
    draw.polygon([(56, 76), (61, 82), (56, 88), (51, 82)], fill=colour + (255,))
    save(img, SCENE, name)


def coin():
    size = 48
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = img.load()
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - 24, y + 0.5 - 24)
            a = coverage(d, 22)
            if a > 0:
                rim = 1.0 if d > 18 else 0.0
                px[x, y] = mix((230, 200, 90), (150, 110, 30), rim) + (int(round(255 * a)),)
    save(img, SCENE, "coin.png")


def ghost():
    save(Image.new("RGBA", (64, 64), (255, 255, 255, 0)), SCENE, "ghost.png")


def main():
    blink_star()
    particles()
    psi_files()
    room()
    ring()
    apple()
    key()
    card("card_red.png", (200, 30, 40))
    card("card_blue.png", (30, 60, 200))
    coin()
    ghost()
    return 0


if __name__ == "__main__":
    sys.exit(main())
