#!/usr/bin/python3
"""Draws the game panel's pictures and writes its particle description.

Writes (relative to the repository root; named by data/Resource/main.res,
group 253, the game's interface):
  data/Textures/GUI/Panel/panel_bar.png       180x176 the bar at the bottom
                                              of the panel (counter, hint,
                                              menu and toolbar buttons)
  data/Textures/GUI/Panel/panel_buttons.png   256x192 button looks, rows:
      hint      0..63   three 64x64 round gems (up, over, down)
      menu      64..95  three 80x32 plates
      toolbar   96..191 open (up, over, down) then close, 64x48 each
  data/Textures/GUI/Panel/toolbar_highlight.png 136x96 soft glow
  data/Textures/GUI/Panel/cube.png            576x288 the task cube turning
                                              a quarter in six 96x96 frames;
                                              one row per quarter
  data/Textures/GUI/Panel/cubes_top.png       100x112 the crown over a column
  data/Textures/GUI/Panel/fragment<1..6>.png  the six pieces of a broken cube
  data/Textures/GUI/Panel/toolbar.png         130x620 the toolbar drawer
                                              with its six sockets
  data/Textures/GUI/Panel/hint_progress.png   64x64 the recharging gem
  data/Textures/GUI/Panel/hint_progress_text.png 64x64 its ring
  data/Textures/GUI/Panel/hint_activation.png 768x96 eight frames of a ring
                                              flashing open
  data/ParticleSystem/HintPoint.psi           the spark's burst

The output is deterministic; run it again after changing a drawing and
commit what it writes.
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import make_psi  # noqa: E402

PANEL = os.path.join(ROOT, "data", "Textures", "GUI", "Panel")
S = 3  # supersampling factor

WOOD = (92, 58, 34, 255)
WOOD_LIGHT = (150, 104, 62, 255)
GOLD = (222, 184, 92, 255)
GOLD_DARK = (140, 104, 40, 255)


def save(image, name):
    os.makedirs(PANEL, exist_ok=True)
    path = os.path.join(PANEL, name)
    image.save(path, optimize=False)
    print("wrote", os.path.relpath(path, ROOT))


def big(w, h):
    return Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))


def small(image, w, h):
    return image.resize((w, h), Image.LANCZOS)


def box(d, x0, y0, x1, y1, fill, outline=None, width=1, radius=0):
    d.rounded_rectangle([x0 * S, y0 * S, x1 * S - 1, y1 * S - 1], radius=radius * S, fill=fill,
                        outline=outline, width=width * S)


def panel_bar():
    img = big(180, 176)
    d = ImageDraw.Draw(img)
    box(d, 2, 2, 178, 174, WOOD, GOLD_DARK, 3, 18)
    box(d, 10, 10, 170, 166, None, WOOD_LIGHT, 1, 14)
    # The counter's plate at the left, the hint button's socket at the right.
    box(d, 14, 84, 62, 124, (40, 26, 16, 255), GOLD_DARK, 2, 8)
    d.ellipse([(137 - 36) * S, (95 - 36) * S, (137 + 36) * S, (95 + 36) * S], fill=(40, 26, 16, 255),
              outline=GOLD_DARK, width=2 * S)
    save(small(img, 180, 176), "panel_bar.png")


def gem(d, cx, cy, r, colour, shine):
    d.ellipse([(cx - r) * S, (cy - r) * S, (cx + r) * S, (cy + r) * S], fill=colour, outline=GOLD, width=2 * S)
    d.ellipse([(cx - r * 0.5) * S, (cy - r * 0.6) * S, (cx + r * 0.1) * S, (cy - r * 0.1) * S], fill=shine)


def plate(d, x, y, w, h, fill, label):
    box(d, x + 2, y + 2, x + w - 2, y + h - 2, fill, GOLD, 2, 8)
    # Three lines: the menu sign.
    for i in range(3):
        ly = y + h / 2 - 7 + 7 * i
        d.line([(x + w / 2 - 14) * S, ly * S, (x + w / 2 + 14) * S, ly * S], fill=label, width=3 * S)


def arrow(d, cx, cy, up, colour):
    k = -1 if up else 1
    d.polygon([((cx - 14) * S, (cy - 6 * k) * S), ((cx + 14) * S, (cy - 6 * k) * S), (cx * S, (cy + 10 * k) * S)],
              fill=colour)


def buttons():
    img = big(256, 192)
    d = ImageDraw.Draw(img)
    looks = [((60, 150, 90, 255), (190, 255, 200, 180)), ((90, 200, 120, 255), (220, 255, 230, 200)),
             ((40, 110, 60, 255), (160, 220, 170, 140))]
    for i, (colour, shine) in enumerate(looks):
        gem(d, 32 + 64 * i, 32, 28, colour, shine)
    plates = [(120, 80, 50, 255), (160, 112, 70, 255), (90, 60, 36, 255)]
    for i, colour in enumerate(plates):
        plate(d, 80 * i, 64, 80, 32, colour, GOLD)
    for row, up in ((0, True), (1, False)):
        for i, colour in enumerate(plates):
            x, y = 64 * i, 96 + 48 * row
            box(d, x + 2, y + 2, x + 62, y + 46, colour, GOLD, 2, 10)
            arrow(d, x + 32, y + 24, up, GOLD)
    save(small(img, 256, 192), "panel_buttons.png")


def glow(w, h, colour):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    px = img.load()
    for y in range(h):
        for x in range(w):
            dx, dy = (x - w / 2) / (w / 2), (y - h / 2) / (h / 2)
            a = max(0.0, 1.0 - math.sqrt(dx * dx + dy * dy)) ** 1.5
            px[x, y] = colour + (int(round(255 * a)),)
    return img


def cube_frame(angle, faces):
    """A cube seen from the front turned by `angle` degrees about its
    vertical axis: the two faces in view shrink and grow with the turn.
    The panel puts a cube's icon 10 pixels left of the cube's hot spot (the
    frame's centre), so the faces turn about x 38 and the cube's depth
    shows as a darker side to the right of them."""
    img = big(96, 96)
    d = ImageDraw.Draw(img)
    a = math.radians(angle % 90)
    first, second = faces
    size, top, centre, depth = 70, 14, 38, 12
    w1 = size * math.cos(a)
    w2 = size * math.sin(a)
    total = w1 + w2
    # Half way through the turn the two faces are wider than the frame
    # leaves room for beside the side: they narrow to fit.
    room = 96 - 2 - depth
    if total > room:
        w1, w2, total = w1 * room / total, w2 * room / total, room
    x0 = max(1.0, centre - total / 2)
    right = x0 + total
    # The side, seen slightly from the right, then the lid seen from above.
    shade = tuple(int(c * 0.7) for c in second[:3]) + (255,)
    d.polygon([(right * S, top * S), ((right + depth) * S, (top - 8) * S), ((right + depth) * S, (top + size - 8) * S),
               (right * S, (top + size) * S)], fill=shade, outline=GOLD_DARK)
    d.polygon([(x0 * S, top * S), (right * S, top * S), ((right + depth) * S, (top - 8) * S),
               ((x0 + depth) * S, (top - 8) * S)], fill=(200, 170, 120, 255), outline=GOLD_DARK)
    if w1 > 0.5:
        box(d, x0, top, x0 + w1, top + size, first, GOLD_DARK, 2, 4)
    if w2 > 0.5:
        box(d, x0 + w1, top, right, top + size, second, GOLD_DARK, 2, 4)
    return small(img, 96, 96)


def cube():
    faces = [(178, 140, 92, 255), (150, 116, 74, 255), (178, 140, 92, 255), (150, 116, 74, 255)]
    sheet = Image.new("RGBA", (576, 288), (0, 0, 0, 0))
    for row in range(3):
        for frame in range(6):
            angle = 90 * frame / 5 if frame < 5 else 90
            pair = (faces[row % 4], faces[(row + 1) % 4]) if frame < 5 else (faces[(row + 1) % 4], faces[row % 4])
            image = cube_frame(0 if frame == 5 else angle, pair)
            sheet.paste(image, (96 * frame, 96 * row), image)
    save(sheet, "cube.png")


def cubes_top():
    """The crown over a column of cubes. The panel centres it 90 pixels
    above the column's top cube, whose lid then begins 48 pixels below the
    picture's middle: the plinth's foot (50 below the middle) rests on
    that lid, the arch begins 10 above the middle, and the picture's upper
    part stays clear. A plinth in the panel bar's wood and trim carries an
    arch with the hint button's green gem."""
    w, h = 100, 112
    img = big(w, h)
    d = ImageDraw.Draw(img)
    # The arch, then the plinth over its foot.
    d.pieslice([22 * S, 46 * S, 78 * S, 102 * S], 180, 360, fill=WOOD, outline=GOLD_DARK, width=2 * S)
    d.arc([27 * S, 51 * S, 73 * S, 97 * S], 180, 360, fill=WOOD_LIGHT, width=1 * S)
    box(d, 6, 72, 94, 106, WOOD, GOLD_DARK, 3, 8)
    box(d, 11, 77, 89, 101, None, WOOD_LIGHT, 1, 5)
    # Two gold studs at the plinth's ends, and the gem on its middle.
    for cx in (20, 80):
        d.ellipse([(cx - 4) * S, 85 * S, (cx + 4) * S, 93 * S], fill=GOLD, outline=GOLD_DARK, width=1 * S)
    gem(d, 50, 78, 11, (60, 150, 90, 255), (190, 255, 200, 180))
    save(small(img, w, h), "cubes_top.png")


FRAGMENTS = [
    [(0, 0), (30, 4), (22, 26), (4, 30)],
    [(4, 0), (36, 8), (30, 34), (0, 20)],
    [(0, 6), (24, 0), (28, 28), (8, 36)],
    [(2, 2), (38, 0), (34, 22), (10, 30)],
    [(0, 10), (20, 0), (36, 18), (16, 38)],
    [(6, 0), (30, 6), (36, 36), (0, 28)],
]


def fragments():
    for i, shape in enumerate(FRAGMENTS, 1):
        img = big(40, 40)
        d = ImageDraw.Draw(img)
        d.polygon([(x * S, y * S) for x, y in shape], fill=(178, 140, 92, 255), outline=GOLD_DARK)
        save(small(img, 40, 40), "fragment%d.png" % i)


# The toolbar draws its drawer picture centred at (68, 100), at 0.99 of its
# size, and its six slots at (60, 97 * i - 140): the sockets lie in the
# picture where the slots fall.
TOOLBAR_PLACE, TOOLBAR_SCALE = (68, 100), 0.99
TOOLBAR_SLOT_X, TOOLBAR_SLOT_STEP, TOOLBAR_SLOT_TOP = 60, 97, -140


def toolbar():
    """The drawer with a socket for each of its six slots, where the tools'
    icons (at most 80 pixels across) show."""
    w, h = 130, 620
    img = big(w, h)
    d = ImageDraw.Draw(img)
    box(d, 2, 2, 128, 618, (70, 44, 26, 235), GOLD_DARK, 3, 16)
    box(d, 10, 10, 120, 610, None, WOOD_LIGHT, 1, 12)
    for i in range(6):
        cx = w / 2 + (TOOLBAR_SLOT_X - TOOLBAR_PLACE[0]) / TOOLBAR_SCALE
        cy = h / 2 + (TOOLBAR_SLOT_TOP + TOOLBAR_SLOT_STEP * i - TOOLBAR_PLACE[1]) / TOOLBAR_SCALE
        r = 42
        d.ellipse([(cx - r) * S, (cy - r) * S, (cx + r) * S, (cy + r) * S], fill=(46, 30, 18, 255),
                  outline=WOOD_LIGHT, width=2 * S)
    save(small(img, w, h), "toolbar.png")


def hint_progress():
    img = big(64, 64)
    d = ImageDraw.Draw(img)
    gem(d, 32, 32, 28, (40, 90, 140, 255), (170, 210, 255, 160))
    save(small(img, 64, 64), "hint_progress.png")
    img = big(64, 64)
    d = ImageDraw.Draw(img)
    d.ellipse([4 * S, 4 * S, 60 * S, 60 * S], outline=(200, 220, 255, 220), width=3 * S)
    save(small(img, 64, 64), "hint_progress_text.png")


def hint_activation():
    sheet = Image.new("RGBA", (768, 96), (0, 0, 0, 0))
    for frame in range(8):
        img = big(96, 96)
        d = ImageDraw.Draw(img)
        r = 12 + 4.5 * frame
        alpha = int(255 * (1.0 - frame / 8))
        d.ellipse([(48 - r) * S, (48 - r) * S, (48 + r) * S, (48 + r) * S], outline=(255, 240, 170, alpha),
                  width=4 * S)
        sheet.paste(small(img, 96, 96), (96 * frame, 0))
    save(sheet, "hint_activation.png")


def hint_point_psi():
    values = {field: default for field, _, default in make_psi.FIELDS}
    # A burst of golden sparks that fly out in every direction and fade.
    values.update(emission=120, lifetime=-1, life_min=0.4, life_max=0.9, direction=0, spread=6.2832,
                  speed_min=40, speed_max=120, gravity_min=20, gravity_max=60, size_start=1.0, size_end=0.2,
                  size_var=0.3, spin_start=0, spin_end=4, color_start=(1.0, 0.95, 0.6, 1.0),
                  color_end=(1.0, 0.6, 0.2, 0.0), alpha_var=0.1)
    path = os.path.join(ROOT, "data", "ParticleSystem", "HintPoint.psi")
    with open(path, "wb") as f:
        f.write(make_psi.pack(values))
    print("wrote", os.path.relpath(path, ROOT))


def main():
    panel_bar()
    buttons()
    save(glow(136, 96, (255, 230, 140)), "toolbar_highlight.png")
    cube()
    cubes_top()
    fragments()
    toolbar()
    hint_progress()
    hint_activation()
    hint_point_psi()


if __name__ == "__main__":
    main()
