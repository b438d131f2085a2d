#!/usr/bin/python3
"""Draws the puzzle box of the study and the pictures of its mini-game.

Writes (relative to the repository root):
  data/Textures/Levels/Objects/puzzle_box.png        150x110 closed wooden
                                                     box with four brass
                                                     dials on its front
  data/Textures/Levels/Objects/puzzle_box_open.png   the same box, lid up
  data/Textures/MiniGames/MiniGame1/board.png        1024x768: the study
                                                     dimmed, the box's front
                                                     close up in the middle,
                                                     four sockets with a gold
                                                     star above each
  data/Textures/MiniGames/MiniGame1/dial.png         104x104 brass dial with
                                                     an ivory arrow pointing
                                                     up (the game turns it)
  data/Textures/MiniGames/MiniGame1/tile_lit.png     132x132 round golden
                                                     glow laid round a dial
                                                     whose arrow points at
                                                     its star
  data/Textures/MiniGames/MiniGame1/lid_open.png     680x240 the box's lid
                                                     sprung open above the
                                                     front: its lining, the
                                                     rope inside and light
  data/Textures/MiniGames/MiniGame1/hint.png         140x200 ring with an
                                                     arrow above it: the next
                                                     dial to turn

The puzzle: each dial turns a quarter on a click and turns its neighbours
with it; the lid opens when every arrow points up at its star. Drawn with
the level art's supersampled canvas; the output is deterministic.
"""
import math
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_level_art import Canvas, mix, save, shadow  # noqa: E402

WOOD, WOOD_DARK, WOOD_LIGHT = (150, 95, 45), (85, 50, 22), (185, 130, 70)
SLATE, SLATE_DARK = (96, 104, 118), (48, 52, 62)
IVORY = (245, 238, 215)
GOLD = (255, 205, 80)
BRASS, BRASS_DARK = (214, 168, 72), (120, 84, 30)

def wood_grain(c, box, step=9):
    x0, y0, x1, y1 = box
    y = y0 + step / 2
    i = 0
    while y < y1:
        c.line([(x0 + 3, y), (x1 - 3, y + (2 if i % 2 else -1))], mix(WOOD, WOOD_DARK, 0.35), 1)
        y += step
        i += 1


def small_tiles(c, x, y, size, gap):
    """The four little dials on the box's front, left edge x, top y."""
    for i in range(4):
        tx = x + i * (size + gap)
        c.ellipse((tx, y, tx + size, y + size), BRASS, BRASS_DARK, 1)
        c.line([(tx + size / 2, y + size / 2), (tx + size / 2, y + 3)], IVORY, 2)


def puzzle_box(open_=False):
    w, h = 150, 110
    c = Canvas(w, h)
    c.rect((6, 44, 144, 106), WOOD, WOOD_DARK, 2, 5)
    wood_grain(c, (6, 44, 144, 106))
    c.rect((6, 44, 144, 52), WOOD_LIGHT, WOOD_DARK, 1, 2)
    small_tiles(c, 35, 64, 16, 6)
    if open_:
        c.rect((10, 36, 140, 48), (35, 22, 12))
        c.poly([(6, 40), (144, 40), (134, 2), (16, 2)], mix(WOOD, WOOD_DARK, 0.2), WOOD_DARK, 2)
        c.poly([(18, 8), (132, 8), (138, 32), (12, 32)], mix(WOOD, WOOD_DARK, 0.55))
    else:
        c.poly([(2, 46), (148, 46), (140, 22), (10, 22)], WOOD_LIGHT, WOOD_DARK, 2)
        c.rect((10, 20, 140, 28), mix(WOOD_LIGHT, (255, 255, 255), 0.15), WOOD_DARK, 1, 3)
    return shadow(c.done())


def board():
    w, h = 1024, 768
    img = Image.new("RGBA", (w, h), (8, 6, 14, 190))
    pw, ph = 640, 400
    c = Canvas(pw + 20, ph + 20)
    c.rect((10, 10, pw + 10, ph + 10), WOOD, WOOD_DARK, 4, 18)
    wood_grain(c, (10, 10, pw + 10, ph + 10), 14)
    c.rect((36, 36, pw - 16, ph - 16), None, mix(WOOD, WOOD_DARK, 0.6), 3, 12)
    # Four recessed sockets for the dials, a gold star above each.
    for i in range(4):
        cx = (pw + 20) / 2 + (i - 1.5) * 130
        cy = 190
        c.ellipse((cx - 58, cy - 58, cx + 58, cy + 58), (40, 26, 14), mix(WOOD_DARK, (0, 0, 0), 0.3), 2)
        star = []
        for k in range(10):
            r = 13 if k % 2 == 0 else 5.5
            a = math.pi / 2 + k * math.pi / 5
            star.append((cx + r * math.cos(a), cy - 86 - r * math.sin(a)))
        c.poly(star, GOLD, (140, 100, 30), 1)
    # A brass keyhole plate below the slots.
    c.rect(((pw + 20) / 2 - 22, 292, (pw + 20) / 2 + 22, 336), (220, 175, 70), (140, 100, 30), 2, 8)
    c.ellipse(((pw + 20) / 2 - 6, 302, (pw + 20) / 2 + 6, 314), (40, 28, 10))
    c.poly([((pw + 20) / 2 - 3, 310), ((pw + 20) / 2 + 3, 310), ((pw + 20) / 2 + 5, 328),
            ((pw + 20) / 2 - 5, 328)], (40, 28, 10))
    plate = shadow(c.done(), (6, 8), 8, 150)
    img.alpha_composite(plate, (512 - (pw + 20) // 2, 360 - (ph + 20) // 2 + 20))
    return img


def dial():
    size = 104
    c = Canvas(size, size)
    c.ellipse((2, 2, size - 2, size - 2), BRASS_DARK)
    c.shaded_ellipse((4, 4, size - 4, size - 4), mix(BRASS, (255, 255, 255), 0.25), BRASS_DARK, 20)
    c.ellipse((14, 14, size - 14, size - 14), mix(BRASS, BRASS_DARK, 0.25), BRASS_DARK, 2)
    # Ribs round the rim, so the dial reads as a thing that turns.
    for k in range(16):
        a = k * math.pi / 8
        x0, y0 = size / 2 + 40 * math.cos(a), size / 2 + 40 * math.sin(a)
        x1, y1 = size / 2 + 48 * math.cos(a), size / 2 + 48 * math.sin(a)
        c.line([(x0, y0), (x1, y1)], BRASS_DARK, 2)
    # The arrow, pointing up.
    m = size / 2
    c.poly([(m, 16), (m + 17, 40), (m + 7, 40), (m + 7, 80), (m - 7, 80), (m - 7, 40), (m - 17, 40)], IVORY,
           (90, 70, 40), 2)
    c.ellipse((m - 6, m - 6, m + 6, m + 6), BRASS_DARK)
    return shadow(c.done(), (2, 3), 2, 110)


def lid_open():
    # The lid stands up behind the front, seen from below: its dark lining,
    # the coil of rope in the box and the light coming out of it.
    w, h = 680, 240
    c = Canvas(w, h)
    for i in range(8):
        a = 20 + i * 12
        c.ellipse((w / 2 - 300 + i * 30, 120 + i * 8, w / 2 + 300 - i * 30, 300 - i * 4), None, GOLD + (a,), 6)
    c.poly([(40, 238), (640, 238), (600, 20), (80, 20)], WOOD, WOOD_DARK, 4)
    c.poly([(66, 226), (614, 226), (582, 36), (98, 36)], (58, 30, 44), mix(WOOD_DARK, (0, 0, 0), 0.3), 2)
    for k in range(6):
        y = 60 + k * 28
        c.line([(110 - k * 4, y), (570 + k * 4, y)], (74, 40, 58), 2)
    # The rope's coil lying in the open box, lit from inside.
    for k in range(4):
        c.ellipse((250 - k * 14, 178 - k * 6, 430 + k * 14, 236 - k * 2), None, (196, 158, 96), 9)
        c.ellipse((250 - k * 14, 178 - k * 6, 430 + k * 14, 236 - k * 2), None, (150, 112, 60), 2)
    c.rect((36, 226, 644, 240), WOOD_LIGHT, WOOD_DARK, 2, 4)
    return c.done()


def tile_lit():
    # A round golden glow that fills the dial's socket and spills a little
    # over its rim: rings fading outwards from the dial's edge.
    size = 132
    m = size / 2
    c = Canvas(size, size)
    for i in range(10):
        r = 52 + i * 1.4
        c.ellipse((m - r, m - r, m + r, m + r), None, GOLD + (max(20, 210 - i * 20),), 2)
    c.ellipse((m - 52, m - 52, m + 52, m + 52), (255, 230, 150, 70))
    return c.done()


def hint():
    w, h = 140, 200
    c = Canvas(w, h)
    for i in range(5):
        a = 60 + i * 40
        c.ellipse((6 + i * 2, 66 + i * 2, w - 6 - i * 2, 194 - i * 2), None, (120, 230, 255, a), 3)
    c.poly([(52, 4), (88, 4), (88, 30), (106, 30), (70, 60), (34, 30), (52, 30)], (120, 230, 255, 235),
           (30, 90, 130), 2)
    return c.done()


def main():
    save(puzzle_box(), "data", "Textures", "Levels", "Objects", "puzzle_box.png")
    save(puzzle_box(True), "data", "Textures", "Levels", "Objects", "puzzle_box_open.png")
    save(board(), "data", "Textures", "MiniGames", "MiniGame1", "board.png")
    save(dial(), "data", "Textures", "MiniGames", "MiniGame1", "dial.png")
    save(tile_lit(), "data", "Textures", "MiniGames", "MiniGame1", "tile_lit.png")
    save(lid_open(), "data", "Textures", "MiniGames", "MiniGame1", "lid_open.png")
    save(hint(), "data", "Textures", "MiniGames", "MiniGame1", "hint.png")


if __name__ == "__main__":
    main()
