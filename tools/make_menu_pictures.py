#!/usr/bin/python3
"""Draws the pictures of the menus named by data/Resource/main.res: the main
menu's background and buttons, the window of the options, players, help and
in-game menu screens, the options' controls, the players' list frame, the
help pages' pictures and the credits' background. Flat colours and simple
shapes; the words on the buttons and windows come from the string table,
so only the game's title is drawn into a picture.

Writes into data/Textures/Menu/ (relative to the repository root):
  menu_background.png    1024x768 the main menu: a moonlit lake with the
                                  lighthouse on its rock, its lamp dark, the
                                  title, and a panel behind the buttons
  menu_background_done.png        the same once the story is finished: the
                                  lamp lit, shining out over the lake
  ending_background.png  1024x768 the ending: the vale with the lamp lit and
                                  a dark band at the bottom for the texts
  menu_buttons.png        256x192 sheet of the menu buttons:
                                    up     0,   0, 240, 56
                                    over   0,  64, 240, 56
                                    down   0, 128, 240, 56
  menu_window.png         640x520 the window of the options, players and
                                  help screens
  ingame_window.png       400x300 the in-game menu's window: no larger than
                                  the yes/no dialog's (560x300), so that the
                                  quit question hides it whole
  controls.png            512x64  sheet of the options' controls:
                                    track       0,  0, 320, 20
                                    knob up   320,  0,  32, 40
                                    knob over 352,  0,  32, 40
                                    knob down 384,  0,  32, 40
                                    box up      0, 24,  40, 40
                                    box over   40, 24,  40, 40
                                    box down   80, 24,  40, 40
                                    tick      120, 24,  40, 40
  slider_track.png        320x20  the track, cut from the sheet
  check_tick.png           40x40  the tick, cut from the sheet
  list_frame.png          360x300 the inset behind the players' list
  selection_bar.png       320x32  the bar behind the selected player, drawn
                                  as the windows are; the list centres it
                                  on the row (32.5 pixels high)
  help_find.png           280x180 help page 1: a shelf with objects, one
                                  of them ringed
  help_hint.png           280x180 help page 2: the hint button's glow
  credits_background.png 1024x768 the credits: a dark vale and the panel
                                  the credits scroll over

The output is deterministic; run it again after changing a drawing and
commit the pictures.
"""
import math
import os

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "Textures", "Menu")
FONT_DIR = "/usr/share/fonts/truetype/dejavu"

INK = (250, 236, 200)
NIGHT = (18, 28, 48)
TEAL = (32, 96, 110)
GOLD = (222, 170, 70)
DEEP = (10, 18, 34)

BUTTON = (240, 56)
BUTTON_ROWS = [0, 64, 128]
TRACK = (0, 0, 320, 20)
KNOBS = [(320, 0, 32, 40), (352, 0, 32, 40), (384, 0, 32, 40)]
BOXES = [(0, 24, 40, 40), (40, 24, 40, 40), (80, 24, 40, 40)]
TICK = (120, 24, 40, 40)


def font(size, bold=True):
    name = "DejaVuSerif-Bold.ttf" if bold else "DejaVuSans.ttf"
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


def save(image, name):
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name)
    image.save(path, optimize=True)
    print("wrote", os.path.relpath(path, ROOT), os.path.getsize(path), "bytes")


def box(x, y, w, h):
    """The inclusive corner list of a rectangle, as ImageDraw takes it."""
    return [x, y, x + w - 1, y + h - 1]


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def vertical_gradient(draw, rect, top, bottom):
    x, y, w, h = rect
    for row in range(h):
        draw.line([(x, y + row), (x + w - 1, y + row)], fill=mix(top, bottom, row / max(1, h - 1)))


def stars(draw, area, count, seed):
    # A fixed pseudo-random scatter (a linear congruential sequence), so the
    # picture is the same on every run.
    x0, y0, w, h = area
    state = seed
    for _ in range(count):
        state = (state * 1103515245 + 12345) % (1 << 31)
        sx = x0 + state % w
        state = (state * 1103515245 + 12345) % (1 << 31)
        sy = y0 + state % h
        bright = 150 + state % 100
        draw.point((sx, sy), fill=(bright, bright, min(255, bright + 30)))


def hills(draw, points, fill):
    draw.polygon(points, fill=fill)


def glow(img, centre, radius, colour, strength):
    """A soft round light composited over the picture: rings of falling
    opacity, strongest in the middle."""
    x, y = centre
    halo = Image.new("RGBA", img.size, (0, 0, 0, 0))
    hdraw = ImageDraw.Draw(halo)
    steps = 24
    for i in range(steps, 0, -1):
        r = radius * i / steps
        a = int(strength * (1.0 - i / steps) ** 1.6)
        hdraw.ellipse([x - r, y - r, x + r, y + r], fill=colour + (a,))
    return Image.alpha_composite(img.convert("RGBA"), halo).convert("RGB")


def beams(img, lamp, length, spread, angles, colour, strength):
    """The lamp's beams: long translucent wedges from the lamp, fading
    along their length."""
    x, y = lamp
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ldraw = ImageDraw.Draw(layer)
    steps = 48
    for angle in angles:
        for i in range(steps, 0, -1):
            reach = length * i / steps
            a = int(strength * (1.0 - i / steps) / 3 + 2)
            half = math.radians(spread) * i / steps
            p1 = (x + reach * math.cos(math.radians(angle) - half), y + reach * math.sin(math.radians(angle) - half))
            p2 = (x + reach * math.cos(math.radians(angle) + half), y + reach * math.sin(math.radians(angle) + half))
            ldraw.polygon([(x, y), p1, p2], fill=colour + (a,))
    return Image.alpha_composite(img.convert("RGBA"), layer).convert("RGB")


def lighthouse(img, cx, base, height, lit):
    """The lighthouse of the vale on its rock: a tapered white tower with two
    red bands, a gallery, the lantern room and its cap. Dark, its glass is a
    cold blue; lit, the lamp shines gold, glows and sends two beams out.
    Answers the picture (it may be a new one) and the lamp's centre."""
    draw = ImageDraw.Draw(img)
    top = base - height
    # The rock it stands on.
    draw.polygon([(cx - 90, base + 6), (cx - 60, base - 26), (cx - 20, base - 34), (cx + 34, base - 30),
                  (cx + 76, base - 14), (cx + 104, base + 6)], fill=(26, 34, 40))
    draw.polygon([(cx - 60, base - 26), (cx - 20, base - 34), (cx + 10, base - 20), (cx - 40, base - 12)],
                 fill=(40, 50, 58))
    # The tapered tower: light on the left, shade on the right.
    body_base = base - 24
    half_bottom, half_top = 34, 22
    wall = [(cx - half_bottom, body_base), (cx - half_top, top + 40), (cx + half_top, top + 40),
            (cx + half_bottom, body_base)]
    draw.polygon(wall, fill=(196, 200, 208))
    draw.polygon([(cx + 4, body_base), (cx + 2, top + 40), (cx + half_top, top + 40), (cx + half_bottom, body_base)],
                 fill=(150, 156, 170))
    # Two red bands, following the taper.
    for k in (0.28, 0.62):
        y0 = body_base - (body_base - top - 40) * k
        y1 = y0 - 26
        hb0 = half_bottom + (half_top - half_bottom) * ((body_base - y0) / (body_base - top - 40))
        hb1 = half_bottom + (half_top - half_bottom) * ((body_base - y1) / (body_base - top - 40))
        draw.polygon([(cx - hb0, y0), (cx - hb1, y1), (cx + hb1, y1), (cx + hb0, y0)], fill=(150, 50, 46))
        draw.polygon([(cx + 4, y0), (cx + 3, y1), (cx + hb1, y1), (cx + hb0, y0)], fill=(112, 36, 36))
    # A door and a small window.
    draw.rounded_rectangle([cx - 8, body_base - 26, cx + 8, body_base], radius=6, fill=(60, 40, 30))
    draw.rounded_rectangle([cx - 5, top + 90, cx + 5, top + 106], radius=4,
                           fill=(250, 210, 120) if lit else (40, 56, 80))
    # The gallery, the lantern room and the cap.
    draw.rectangle([cx - 32, top + 32, cx + 32, top + 40], fill=(40, 44, 52))
    for k in range(-28, 32, 8):
        draw.line([(cx + k, top + 24), (cx + k, top + 32)], fill=(40, 44, 52), width=2)
    draw.line([(cx - 30, top + 24), (cx + 30, top + 24)], fill=(40, 44, 52), width=2)
    glass = (255, 226, 140) if lit else (52, 72, 100)
    draw.rectangle([cx - 18, top + 2, cx + 18, top + 32], fill=glass)
    for k in (-18, -6, 6, 18):
        draw.line([(cx + k, top + 2), (cx + k, top + 32)], fill=(30, 32, 40), width=2)
    draw.polygon([(cx - 24, top + 2), (cx, top - 22), (cx + 24, top + 2)], fill=(150, 50, 46))
    draw.polygon([(cx, top - 22), (cx + 24, top + 2), (cx + 4, top + 2)], fill=(112, 36, 36))
    draw.ellipse([cx - 4, top - 30, cx + 4, top - 22], fill=(40, 44, 52))
    lamp = (cx, top + 17)
    if lit:
        img = beams(img, lamp, 620, 4, (-3, 186), (255, 236, 170), 90)
        img = glow(img, lamp, 90, (255, 220, 130), 210)
        draw = ImageDraw.Draw(img)
        draw.ellipse([cx - 7, top + 10, cx + 7, top + 24], fill=(255, 252, 230))
    return img, lamp


def reflection(img, area):
    # The strip above the water line mirrored into the water, darkened and
    # broken into ripples.
    x, y, w, h = area
    strip = img.crop((x, y - h, x + w, y)).transpose(Image.FLIP_TOP_BOTTOM)
    ripple = strip.copy()
    for row in range(h):
        shift = int(round(4 * math.sin(row / 3.0)))
        line = strip.crop((0, row, w, row + 1))
        ripple.paste(line, (shift, row))
    dark = Image.new("RGB", strip.size, (8, 22, 40))
    img.paste(Image.blend(ripple, dark, 0.55), (x, y))


def crescent(img, disc, bite, colour):
    # The moon's disc with the bite taken out of the shape itself: painting
    # the bite in a sky colour would show as a darker disc on the gradient.
    mask = Image.new("L", img.size, 0)
    mdraw = ImageDraw.Draw(mask)
    mdraw.ellipse(list(disc), fill=255)
    mdraw.ellipse(list(bite), fill=0)
    img.paste(Image.new("RGB", img.size, colour), (0, 0), mask)


def scenery(draw, img, sky_top, sky_bottom, lit=False):
    """The vale at night: stars, the moon, two rows of hills, the lighthouse
    on its rock at the left and the lake that mirrors them. Answers the
    picture (a new one when the lamp is lit)."""
    vertical_gradient(draw, (0, 0, 1024, 470), sky_top, sky_bottom)
    stars(draw, (0, 0, 1024, 300), 220, 7)
    crescent(img, (780, 60, 880, 160), (806, 52, 896, 142), (246, 232, 190))
    hills(draw, [(0, 400), (140, 330), (300, 380), (460, 300), (640, 390), (820, 320), (1023, 380), (1023, 470),
                 (0, 470)], (30, 56, 70))
    hills(draw, [(0, 440), (200, 400), (380, 450), (560, 410), (760, 455), (940, 420), (1023, 440), (1023, 470),
                 (0, 470)], (22, 44, 56))
    img, _ = lighthouse(img, 180, 476, 250, lit)
    draw = ImageDraw.Draw(img)
    draw.rectangle([0, 470, 1023, 767], fill=(12, 30, 52))
    reflection(img, (0, 470, 1024, 200))
    for k in range(12):
        y = 500 + k * 22
        draw.line([(60 + (k * 97) % 700, y), (160 + (k * 97) % 700, y)], fill=(60, 90, 120), width=1)
    return img


def menu_background(lit=False, name="menu_background.png"):
    img = Image.new("RGB", (1024, 768), NIGHT)
    img = scenery(ImageDraw.Draw(img), img, (10, 16, 40), (46, 70, 110), lit)
    draw = ImageDraw.Draw(img)
    title = font(64)
    draw.text((514, 94), "Nela Tarrow", font=title, fill=(8, 12, 24), anchor="mm")
    draw.text((512, 90), "Nela Tarrow", font=title, fill=INK, anchor="mm")
    draw.text((512, 148), "and The Sunken Vale", font=font(28, bold=False), fill=(200, 212, 235), anchor="mm")
    # The panel behind the six buttons, translucent over the scene.
    panel = Image.new("RGBA", (1024, 768), (0, 0, 0, 0))
    pdraw = ImageDraw.Draw(panel)
    pdraw.rounded_rectangle([372, 232, 651, 700], radius=24, fill=(12, 22, 40, 190), outline=GOLD + (255,),
                            width=3)
    img = Image.alpha_composite(img.convert("RGBA"), panel).convert("RGB")
    save(img, name)


def ending_background():
    # The story done: the vale with the lamp lit, a dark band at the bottom
    # where the ending screen writes "The End" and its line.
    img = Image.new("RGB", (1024, 768), NIGHT)
    img = scenery(ImageDraw.Draw(img), img, (10, 16, 40), (46, 70, 110), True)
    shade = Image.new("RGBA", (1024, 768), (0, 0, 0, 0))
    sdraw = ImageDraw.Draw(shade)
    for row in range(240):
        sdraw.line([(0, 528 + row), (1023, 528 + row)], fill=(6, 10, 22, min(215, row * 3)))
    img = Image.alpha_composite(img.convert("RGBA"), shade).convert("RGB")
    save(img, "ending_background.png")


def menu_buttons():
    img = Image.new("RGBA", (256, 192), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    looks = [((34, 84, 100), (18, 52, 66), INK), ((60, 140, 156), (30, 90, 104), (255, 255, 255)),
             ((16, 56, 68), (26, 80, 92), GOLD)]
    w, h = BUTTON
    for row, (top, bottom, edge) in zip(BUTTON_ROWS, looks):
        face = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        fdraw = ImageDraw.Draw(face)
        vertical_gradient(fdraw, (0, 0, w, h), top, bottom)
        mask = Image.new("L", (w, h), 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=18, fill=255)
        img.paste(face, (0, row), mask)
        draw.rounded_rectangle([0, row, w - 1, row + h - 1], radius=18, outline=edge + (255,), width=3)
        draw.line([(22, row + 8), (w - 23, row + 8)], fill=(255, 255, 255, 60), width=2)
    save(img, "menu_buttons.png")


def window(size, name, title_line):
    w, h = size
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    # Opaque: the buttons and texts of the screen underneath must not show
    # through the window's own texts.
    draw.rounded_rectangle([0, 0, w - 1, h - 1], radius=22, fill=(24, 40, 64, 255), outline=GOLD + (255,), width=4)
    draw.rounded_rectangle([10, 10, w - 11, h - 11], radius=16, outline=(90, 120, 150, 255), width=1)
    draw.line([(40, title_line), (w - 41, title_line)], fill=GOLD + (255,), width=2)
    save(img, name)


def controls():
    img = Image.new("RGBA", (512, 64), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    x, y, w, h = TRACK
    draw.rounded_rectangle(box(x, y + 4, w, h - 8), radius=6, fill=(8, 16, 30, 255), outline=(120, 150, 180, 255),
                           width=2)
    for k in range(11):
        tx = x + 10 + k * (w - 20) // 10
        draw.line([(tx, y), (tx, y + 3)], fill=(150, 170, 200, 255))
    looks = [(GOLD, INK), ((250, 206, 110), (255, 255, 255)), ((170, 120, 40), INK)]
    for (kx, ky, kw, kh), (fill, edge) in zip(KNOBS, looks):
        draw.rounded_rectangle(box(kx + 2, ky + 2, kw - 4, kh - 4), radius=8, fill=fill + (255,),
                               outline=edge + (255,), width=2)
        for k in range(3):
            gx = kx + 11 + k * 5
            draw.line([(gx, ky + 12), (gx, ky + kh - 13)], fill=(90, 60, 20, 255), width=1)
    looks = [((8, 16, 30), (150, 170, 200)), ((20, 40, 60), (255, 255, 255)), ((4, 8, 16), GOLD)]
    for (bx, by, bw, bh), (fill, edge) in zip(BOXES, looks):
        draw.rounded_rectangle(box(bx + 4, by + 4, bw - 8, bh - 8), radius=6, fill=fill + (255,),
                               outline=edge + (255,), width=3)
    x, y, w, h = TICK
    draw.line([(x + 10, y + 21), (x + 17, y + 29), (x + 31, y + 10)], fill=GOLD + (255,), width=5)
    save(img, "controls.png")
    # A script's sprite shows a whole texture: the track and the tick are
    # files of their own as well.
    x, y, w, h = TRACK
    save(img.crop((x, y, x + w, y + h)), "slider_track.png")
    x, y, w, h = TICK
    save(img.crop((x, y, x + w, y + h)), "check_tick.png")


def list_frame():
    img = Image.new("RGBA", (360, 300), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle([0, 0, 359, 299], radius=12, fill=(8, 14, 28, 235), outline=(120, 150, 180, 255), width=2)
    save(img, "list_frame.png")


def selection_bar():
    # The windows' look at a row's size: opaque navy, a gold edge and the
    # inner line, so that nothing of the list's frame shows through it.
    w, h = 320, 32
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle([0, 0, w - 1, h - 1], radius=9, fill=(24, 40, 64, 255), outline=GOLD + (255,), width=2)
    draw.rounded_rectangle([4, 4, w - 5, h - 5], radius=6, outline=(90, 120, 150, 255), width=1)
    save(img, "selection_bar.png")


def help_find():
    img = Image.new("RGBA", (280, 180), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle([0, 0, 279, 179], radius=12, fill=(60, 44, 34, 255), outline=GOLD + (255,), width=3)
    draw.rectangle([20, 120, 259, 132], fill=(110, 74, 44, 255))
    # An apple, a key and a cup on a shelf; the key is ringed.
    draw.ellipse([40, 84, 76, 120], fill=(200, 40, 40, 255))
    draw.line([(58, 86), (60, 74)], fill=(90, 60, 30, 255), width=3)
    draw.ellipse([60, 72, 74, 80], fill=(70, 150, 60, 255))
    draw.ellipse([116, 94, 136, 114], outline=(230, 190, 80, 255), width=5)
    draw.rectangle([134, 101, 168, 107], fill=(230, 190, 80, 255))
    draw.rectangle([156, 107, 160, 116], fill=(230, 190, 80, 255))
    draw.rectangle([164, 107, 168, 113], fill=(230, 190, 80, 255))
    draw.ellipse([104, 74, 180, 134], outline=(120, 230, 250, 255), width=3)
    draw.rounded_rectangle([196, 88, 230, 120], radius=6, fill=(220, 224, 236, 255))
    draw.arc([224, 94, 244, 114], start=270, end=90, fill=(220, 224, 236, 255), width=4)
    save(img, "help_find.png")


def help_hint():
    img = Image.new("RGBA", (280, 180), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle([0, 0, 279, 179], radius=12, fill=(24, 34, 60, 255), outline=GOLD + (255,), width=3)
    # A round hint button with rays, and a sparkle where it points.
    cx, cy = 90, 90
    for k in range(12):
        a = k * math.pi / 6
        draw.line([(cx + 40 * math.cos(a), cy + 40 * math.sin(a)), (cx + 56 * math.cos(a), cy + 56 * math.sin(a))],
                  fill=(250, 220, 120, 255), width=3)
    draw.ellipse([cx - 34, cy - 34, cx + 34, cy + 34], fill=(60, 140, 156, 255), outline=INK + (255,), width=3)
    draw.ellipse([cx - 10, cy - 22, cx + 10, cy + 2], fill=(250, 236, 160, 255))
    draw.rectangle([cx - 6, cy + 2, cx + 6, cy + 14], fill=(200, 200, 210, 255))
    sx, sy = 210, 80
    draw.polygon([(sx, sy - 26), (sx + 7, sy - 7), (sx + 26, sy), (sx + 7, sy + 7), (sx, sy + 26), (sx - 7, sy + 7),
                  (sx - 26, sy), (sx - 7, sy - 7)], fill=(255, 240, 170, 255))
    draw.line([(140, 100), (180, 88)], fill=(250, 220, 120, 255), width=2)
    save(img, "help_hint.png")


def credits_background():
    img = Image.new("RGB", (1024, 768), NIGHT)
    img = scenery(ImageDraw.Draw(img), img, (6, 10, 26), (26, 40, 70))
    shade = Image.new("RGBA", (1024, 768), (0, 0, 0, 0))
    sdraw = ImageDraw.Draw(shade)
    # The window over which the credits scroll, drawn as every other window
    # is (opaque, the gold edge and the inner line) and centred on the
    # screen: the node draws into the rectangle from (171, 232), 682 x 321,
    # clear of the inner line; the column is centred on x 512.
    sdraw.rounded_rectangle([152, 213, 871, 571], radius=22, fill=(24, 40, 64, 255), outline=GOLD + (255,), width=4)
    sdraw.rounded_rectangle([162, 223, 861, 561], radius=16, outline=(90, 120, 150, 255), width=1)
    img = Image.alpha_composite(img.convert("RGBA"), shade).convert("RGB")
    save(img, "credits_background.png")


if __name__ == "__main__":
    menu_background()
    menu_background(lit=True, name="menu_background_done.png")
    ending_background()
    menu_buttons()
    window((640, 520), "menu_window.png", 76)
    window((400, 300), "ingame_window.png", 66)
    controls()
    list_frame()
    selection_bar()
    help_find()
    help_hint()
    credits_background()
