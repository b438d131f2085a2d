#!/usr/bin/python3
"""Draws the demo textures named by data/Resource/main.res.

Writes into data/Textures/ (relative to the repository root):
  demo_sheet.png  256x256 sprite sheet:
                    button   0,   0, 128, 48
                    star   128,   0,  64, 64
                    spark  192,   0,  32, 32  (soft white dot for particles)
                    gem    224,   0,  32, 32
                    arrow    0,  64,  32, 32
  demo_anim.png   256x128: eight 64x64 frames of a turning, pulsing ball,
                  four on each row.
  demo_scene.png  256x256: a small landscape under a distortion mesh.
  demo_banner.png 256x64: a striped cloth banner with a lettered band, for
                  the banners that wave and shimmer through a mesh.

The output is deterministic; run it again after changing a drawing and
commit the PNGs.
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "Textures")


def lerp(a, b, t):
    return int(round(a + (b - a) * t))


def mix(c1, c2, t):
    return tuple(lerp(x, y, t) for x, y in zip(c1, c2))


def save(image, name):
    path = os.path.join(OUT, name)
    image.save(path, optimize=False)
    print("wrote", os.path.relpath(path, ROOT))


def button(sheet):
    w, h = 128, 48
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    px = img.load()
    for y in range(h):
        top = mix((90, 150, 230), (20, 50, 120), y / (h - 1))
        for x in range(w):
            # rounded corners of radius 10
            dx = max(10 - x, x - (w - 11), 0)
            dy = max(10 - y, y - (h - 11), 0)
            d = math.hypot(dx, dy)
            if d > 10:
                continue
            alpha = 255 if d <= 9 else int(255 * (10 - d))
            border = d > 7.5 or x < 2 or x > w - 3 or y < 2 or y > h - 3
            colour = (230, 240, 255) if border else top
            px[x, y] = colour + (alpha,)
    sheet.paste(img, (0, 0), img)


def star(sheet):
    size = 64
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    cx = cy = size / 2
    points = []
    for i in range(10):
        r = 30 if i % 2 == 0 else 12
        a = -math.pi / 2 + i * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    draw.polygon(points, fill=(255, 210, 40, 255), outline=(160, 100, 0, 255))
    sheet.paste(img, (128, 0), img)


def spark(sheet):
    size = 32
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = img.load()
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
            a = max(0.0, 1.0 - d) ** 1.5
            px[x, y] = (255, 255, 255, int(round(255 * a)))
    sheet.paste(img, (192, 0))


def gem(sheet):
    size = 32
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.polygon([(16, 2), (29, 12), (16, 30), (3, 12)], fill=(40, 200, 120, 255), outline=(10, 90, 50, 255))
    draw.polygon([(16, 2), (22, 12), (16, 12), (10, 12)], fill=(150, 250, 200, 255))
    sheet.paste(img, (224, 0), img)


def arrow(sheet):
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.polygon([(1, 1), (1, 24), (7, 18), (12, 29), (16, 27), (11, 17), (19, 17)],
                 fill=(255, 255, 255, 255), outline=(0, 0, 0, 255))
    sheet.paste(img, (0, 64), img)


def make_sheet():
    sheet = Image.new("RGBA", (256, 256), (0, 0, 0, 0))
    button(sheet)
    star(sheet)
    spark(sheet)
    gem(sheet)
    arrow(sheet)
    save(sheet, "demo_sheet.png")


def make_anim():
    frames, size = 8, 64
    strip = Image.new("RGBA", (256, 128), (0, 0, 0, 0))
    for f in range(frames):
        img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
        draw = ImageDraw.Draw(img)
        t = f / frames
        r = 20 + 6 * math.sin(2 * math.pi * t)
        c = size / 2
        colour = mix((230, 60, 60), (250, 180, 40), 0.5 + 0.5 * math.cos(2 * math.pi * t))
        draw.ellipse([c - r, c - r, c + r, c + r], fill=colour + (255,), outline=(60, 20, 20, 255))
        a = 2 * math.pi * t
        mx, my = c + (r - 6) * math.cos(a), c + (r - 6) * math.sin(a)
        draw.ellipse([mx - 4, my - 4, mx + 4, my + 4], fill=(255, 255, 255, 255))
        strip.paste(img, ((f % 4) * size, (f // 4) * size))
    save(strip, "demo_anim.png")


def make_scene():
    w = h = 256
    img = Image.new("RGBA", (w, h), (0, 0, 0, 255))
    px = img.load()
    for y in range(h):
        for x in range(w):
            if y < 150:
                colour = mix((70, 120, 200), (200, 220, 240), y / 149)
            else:
                colour = mix((30, 80, 140), (10, 30, 70), (y - 150) / 105)
            px[x, y] = colour + (255,)
    draw = ImageDraw.Draw(img)
    draw.ellipse([170, 30, 220, 80], fill=(255, 230, 120, 255))
    hills = [(0, 150)] + [(x, 150 - 30 * math.sin(x / 40.0) - 20) for x in range(0, 257, 8)] + [(256, 150)]
    draw.polygon(hills, fill=(60, 130, 70, 255))
    for y in range(160, 250, 12):
        draw.line([(20 + (y * 7) % 60, y), (120 + (y * 5) % 90, y)], fill=(120, 170, 220, 255))
    save(img, "demo_scene.png")


def make_banner():
    w, h = 256, 64
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    px = img.load()
    for y in range(h):
        for x in range(w):
            # Vertical stripes show how the cloth bends; the edges fray into
            # transparency so the outline moves with the mesh.
            stripe = (x // 16) % 2
            base = (200, 40, 50) if stripe else (230, 180, 40)
            shade = 0.75 + 0.25 * math.sin(y / (h - 1) * math.pi)
            colour = tuple(int(c * shade) for c in base)
            edge = min(x, w - 1 - x, y, h - 1 - y)
            alpha = 255 if edge >= 3 else 90 + 55 * edge
            px[x, y] = colour + (alpha,)
    draw = ImageDraw.Draw(img)
    draw.rectangle([0, 20, w - 1, 43], fill=(250, 245, 230, 255))
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 18)
    draw.text((w // 2, 32), "NELA TARROW", font=font, fill=(90, 20, 30, 255), anchor="mm")
    save(img, "demo_banner.png")


def main():
    os.makedirs(OUT, exist_ok=True)
    make_sheet()
    make_anim()
    make_scene()
    make_banner()
    return 0


if __name__ == "__main__":
    sys.exit(main())
