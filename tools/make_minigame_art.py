#!/usr/bin/python3
"""Draws the puzzle box of the study and the pictures of its mini-game.

Writes (relative to the repository root):
  data/Textures/Levels/Objects/puzzle_box.png        150x110 closed wooden
                                                     box with four stone
                                                     tiles on its front
  data/Textures/Levels/Objects/puzzle_box_open.png   the same box, lid up
  data/Textures/MiniGames/MiniGame1/board.png        1024x768: the study
                                                     dimmed, the box's front
                                                     close up in the middle
  data/Textures/MiniGames/MiniGame1/tile_<n>.png     112x112 slate tile with
                                                     n ivory dots (n = 1..4)
  data/Textures/MiniGames/MiniGame1/tile_lit.png     112x112 golden glow laid
                                                     over a pressed tile
  data/Textures/MiniGames/MiniGame1/hint.png         140x200 ring with an
                                                     arrow above it: the next
                                                     tile to press

The puzzle reads without words: the tiles carry one to four dots, pressed
ones glow, and they must glow in counting order. Drawn with the level art's
supersampled canvas; the output is deterministic.
"""
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_level_art import Canvas, mix, save, shadow  # noqa: E402

WOOD, WOOD_DARK, WOOD_LIGHT = (150, 95, 45), (85, 50, 22), (185, 130, 70)
SLATE, SLATE_DARK = (96, 104, 118), (48, 52, 62)
IVORY = (245, 238, 215)
GOLD = (255, 205, 80)

# The dots of each tile, in a 3x3 grid of cells (column, row).
PIPS = {
    1: [(1, 1)],
    2: [(0, 0), (2, 2)],
    3: [(0, 0), (1, 1), (2, 2)],
    4: [(0, 0), (2, 0), (0, 2), (2, 2)],
}


def wood_grain(c, box, step=9):
    x0, y0, x1, y1 = box
    y = y0 + step / 2
    i = 0
    while y < y1:
        c.line([(x0 + 3, y), (x1 - 3, y + (2 if i % 2 else -1))], mix(WOOD, WOOD_DARK, 0.35), 1)
        y += step
        i += 1


def small_tiles(c, x, y, size, gap):
    """The four little tiles on the box's front, left edge x, top y."""
    for i in range(4):
        tx = x + i * (size + gap)
        c.rect((tx, y, tx + size, y + size), SLATE, SLATE_DARK, 1, 2)
        c.ellipse((tx + size / 2 - 2, y + size / 2 - 2, tx + size / 2 + 2, y + size / 2 + 2), IVORY)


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
    # Four recessed slots for the tiles.
    for i in range(4):
        cx = (pw + 20) / 2 + (i - 1.5) * 130
        cy = 190
        c.rect((cx - 62, cy - 62, cx + 62, cy + 62), (40, 26, 14), mix(WOOD_DARK, (0, 0, 0), 0.3), 2, 10)
    # A brass keyhole plate below the slots.
    c.rect(((pw + 20) / 2 - 22, 292, (pw + 20) / 2 + 22, 336), (220, 175, 70), (140, 100, 30), 2, 8)
    c.ellipse(((pw + 20) / 2 - 6, 302, (pw + 20) / 2 + 6, 314), (40, 28, 10))
    c.poly([((pw + 20) / 2 - 3, 310), ((pw + 20) / 2 + 3, 310), ((pw + 20) / 2 + 5, 328),
            ((pw + 20) / 2 - 5, 328)], (40, 28, 10))
    plate = shadow(c.done(), (6, 8), 8, 150)
    img.alpha_composite(plate, (512 - (pw + 20) // 2, 360 - (ph + 20) // 2 + 20))
    return img


def tile(n):
    size = 112
    c = Canvas(size, size)
    c.rect((4, 4, size - 4, size - 4), SLATE_DARK, None, 0, 12)
    c.rect((4, 4, size - 8, size - 8), mix(SLATE, (255, 255, 255), 0.15), None, 0, 12)
    c.rect((8, 8, size - 6, size - 6), SLATE, SLATE_DARK, 2, 10)
    for col, row in PIPS[n]:
        x = 30 + col * 26
        y = 30 + row * 26
        c.ellipse((x - 10, y - 9, x + 10, y + 11), SLATE_DARK)
        c.shaded_ellipse((x - 10, y - 10, x + 10, y + 10), IVORY, mix(IVORY, SLATE_DARK, 0.45), 12)
    return shadow(c.done(), (2, 3), 2, 110)


def tile_lit():
    size = 112
    c = Canvas(size, size)
    for i in range(6):
        a = 40 + i * 30
        c.rect((2 + i, 2 + i, size - 2 - i, size - 2 - i), None, GOLD + (a,), 2, 14)
    c.rect((12, 12, size - 12, size - 12), (255, 230, 150, 60), None, 0, 8)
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
    for n in PIPS:
        save(tile(n), "data", "Textures", "MiniGames", "MiniGame1", "tile_%d.png" % n)
    save(tile_lit(), "data", "Textures", "MiniGames", "MiniGame1", "tile_lit.png")
    save(hint(), "data", "Textures", "MiniGames", "MiniGame1", "hint.png")


if __name__ == "__main__":
    main()
