#!/usr/bin/python3
"""Draws the pictures of the start sequence and the dialogs named by
data/Resource/main.res, in the menus' hand (tools/make_menu_pictures.py):
the night palette, the serif titles with their shadow, the vale with its
lighthouse; the logos are painted four times as large and scaled down, so
their edges are smooth.

Writes into data/Textures/Screens/ (relative to the repository root):
  logo_glimfin.png  512x384  the distributor's logo ("Glimfin"): a gold
                             fish leaping from a curl of water on a night
                             sky; drawn stretched over the whole 1024x768
                             screen
  logo_tavik.png    512x384  the maker's logo ("Tavik Works"): a brass cog
                             with the lighthouse in its eye, likewise
  load_background.png 1024x768 the loading screen's background: the vale
                             at night, the lamp dark, and the title
  load_bar.png      1024x64  sheet of the loading bar:
                               border    0,  0, 864, 40  (open middle)
                               line      0, 44, 824, 12
                               ball    880,  0,  32, 32
  dialog_window.png 560x300  the window of the dialogs
  input_field.png   320x44   the input dialog's field
  dialog_buttons.png 512x64  sheet of the dialogs' buttons:
                               up              0,   0, 160,  48
                               over          160,   0, 160,  48
                               down          320,   0, 160,  48
  info_window.png   480x240  the info screen's window
  pause_panel.png   400x160  the panel under the pause screen's texts
  pause_shade.png   1024x768 a half-transparent dark veil
The pictures the screen scripts place themselves are files of their own:
a script's sprite shows a whole texture, centred on its position.
  intro_skip.png    32x32    fully transparent: the intro's skip button
                             covers the screen without showing anything
  credits_logos.png 256x128  sheet of small logos:
                               maker's logo    0,  0, 128, 64
                               game's logo     0, 64, 256, 64

The output is deterministic; run it again after changing a drawing and
commit the pictures.
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_menu_pictures as menu  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "Textures", "Screens")
FONT_DIR = "/usr/share/fonts/truetype/dejavu"

# The sheet rectangles, shared with main.res (x, y, w, h).
BORDER = (0, 0, 864, 40)
LINE = (0, 44, 824, 12)
BALL = (880, 0, 32, 32)
DIALOG = (0, 0, 560, 300)
FIELD = (0, 0, 320, 44)
BUTTONS = [(0, 0, 160, 48), (160, 0, 160, 48), (320, 0, 160, 48)]
INFO = (0, 0, 480, 240)
PAUSE_PANEL = (0, 0, 400, 160)

INK = (250, 236, 200)
NIGHT = (18, 28, 48)
TEAL = (32, 96, 110)
GOLD = (222, 170, 70)


def font(size, bold=True):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


def save(image, name):
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name)
    image.save(path, optimize=True)
    print("wrote", os.path.relpath(path, ROOT), os.path.getsize(path), "bytes")


def centred_text(draw, centre, text, size, fill, bold=True):
    f = font(size, bold)
    draw.text(centre, text, font=f, fill=fill, anchor="mm")


def box(x, y, w, h):
    """The inclusive corner list of a rectangle, as ImageDraw takes it."""
    return [x, y, x + w - 1, y + h - 1]


def panel(draw, rect, fill, edge, radius=18, width=4):
    draw.rounded_rectangle(box(*rect), radius=radius, fill=fill, outline=edge, width=width)


def night_card(size, seed):
    """A small night sky in the menus' palette: darker at the top, a few
    stars, a faint gold frame a little inside the edge."""
    w, h = size
    img = Image.new("RGB", size, NIGHT)
    draw = ImageDraw.Draw(img)
    menu.vertical_gradient(draw, (0, 0, w, h), (8, 12, 30), (34, 52, 84))
    menu.stars(draw, (0, 0, w, h * 2 // 3), 60, seed)
    draw.rounded_rectangle([12, 12, w - 13, h - 13], radius=16, outline=GOLD, width=2)
    return img


def serif_title(draw, centre, text, size, fill=INK):
    """A title as the menus write it: serif, with a dark shadow."""
    x, y = centre
    f = menu.font(size)
    draw.text((x + 3, y + 3), text, font=f, fill=(6, 10, 20), anchor="mm")
    draw.text((x, y), text, font=f, fill=fill, anchor="mm")


def supersampled(size, paint):
    """Paints with paint(draw, scale) on a transparent canvas four times as
    large and answers it scaled down, for smooth edges."""
    k = 4
    big = Image.new("RGBA", (size[0] * k, size[1] * k), (0, 0, 0, 0))
    paint(ImageDraw.Draw(big), k)
    return big.resize(size, Image.Resampling.LANCZOS)


def logo_glimfin():
    img = night_card((512, 384), 3)

    def fish(draw, k):
        # A golden fish leaping out of a curl of water, lit from the
        # upper left: body, tail, fin, eye and three bubbles.
        def p(pts):
            return [(x * k, y * k) for x, y in pts]
        draw.ellipse([150 * k, 164 * k, 362 * k, 214 * k], fill=(32, 96, 110, 255))
        draw.ellipse([170 * k, 170 * k, 342 * k, 214 * k], fill=(22, 60, 80, 255))
        draw.polygon(p([(196, 150), (236, 104), (300, 92), (330, 110), (310, 140), (250, 160)]),
                     fill=(222, 170, 70, 255))
        draw.polygon(p([(214, 146), (244, 112), (296, 102), (314, 114), (298, 132), (248, 148)]),
                     fill=(246, 206, 110, 255))
        draw.polygon(p([(200, 148), (160, 124), (170, 168)]), fill=(200, 140, 50, 255))
        draw.polygon(p([(262, 100), (276, 74), (292, 98)]), fill=(200, 140, 50, 255))
        draw.ellipse([302 * k, 106 * k, 312 * k, 116 * k], fill=(18, 28, 48, 255))
        for x, y, r in ((346, 86, 6), (360, 64, 4), (350, 46, 3)):
            draw.ellipse([(x - r) * k, (y - r) * k, (x + r) * k, (y + r) * k], outline=INK + (255,), width=2 * k)

    img.paste(supersampled((512, 384), fish), (0, 0), supersampled((512, 384), fish))
    draw = ImageDraw.Draw(img)
    serif_title(draw, (256, 262), "Glimfin", 64)
    draw.line([(176, 300), (336, 300)], fill=GOLD, width=2)
    centred_text(draw, (256, 326), "presents", 20, (170, 186, 214), bold=False)
    save(img, "logo_glimfin.png")


def tavik_cog(draw, centre, scale):
    """The Tavik Works cog: a brass cog with twelve teeth around a small
    lighthouse window, its lamp a warm spot; centre and scale in the
    canvas's pixels (scale 1 is 74 pixels to the tips of the teeth)."""
    cx, cy = centre
    k = scale
    teeth = []
    for i in range(48):
        a = i * math.pi / 24
        r = (74 if (i // 2) % 2 == 0 else 60) * k
        teeth.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    draw.polygon(teeth, fill=(150, 104, 40, 255))
    draw.ellipse([cx - 58 * k, cy - 58 * k, cx + 58 * k, cy + 58 * k], fill=(214, 168, 72, 255))
    draw.ellipse([cx - 50 * k, cy - 56 * k, cx + 46 * k, cy + 40 * k], fill=(236, 196, 110, 255))
    draw.ellipse([cx - 34 * k, cy - 34 * k, cx + 34 * k, cy + 34 * k], fill=(18, 28, 48, 255))
    draw.polygon([(cx - 12 * k, cy + 28 * k), (cx - 7 * k, cy - 14 * k), (cx + 7 * k, cy - 14 * k),
                  (cx + 12 * k, cy + 28 * k)], fill=(196, 200, 208, 255))
    draw.rectangle([cx - 11 * k, cy + 2 * k, cx + 11 * k, cy + 10 * k], fill=(150, 50, 46, 255))
    draw.rectangle([cx - 7 * k, cy - 24 * k, cx + 7 * k, cy - 14 * k], fill=(255, 226, 140, 255))
    draw.polygon([(cx - 10 * k, cy - 24 * k), (cx, cy - 32 * k), (cx + 10 * k, cy - 24 * k)],
                 fill=(150, 50, 46, 255))


def logo_tavik():
    img = night_card((512, 384), 5)
    layer = supersampled((512, 384), lambda draw, k: tavik_cog(draw, (256 * k, 132 * k), k))
    img.paste(layer, (0, 0), layer)
    draw = ImageDraw.Draw(img)
    serif_title(draw, (256, 264), "Tavik Works", 52)
    draw.line([(150, 302), (362, 302)], fill=GOLD, width=2)
    centred_text(draw, (256, 326), "makers of small games", 18, (170, 186, 214), bold=False)
    save(img, "logo_tavik.png")


def load_background():
    # The vale at night as the menu shows it, the lamp still dark, the title
    # above it and a darker band at the bottom for the loading bar.
    img = Image.new("RGB", (1024, 768), NIGHT)
    img = menu.scenery(ImageDraw.Draw(img), img, (10, 16, 40), (46, 70, 110), False)
    shade = Image.new("RGBA", (1024, 768), (0, 0, 0, 0))
    sdraw = ImageDraw.Draw(shade)
    for row in range(160):
        sdraw.line([(0, 608 + row), (1023, 608 + row)], fill=(6, 10, 22, min(200, row * 4)))
    img = Image.alpha_composite(img.convert("RGBA"), shade).convert("RGB")
    draw = ImageDraw.Draw(img)
    serif_title(draw, (600, 230), "Nela Tarrow", 72)
    draw.text((600, 296), "and The Sunken Vale", font=font(32, bold=False), fill=(200, 212, 235), anchor="mm")
    save(img, "load_background.png")


def load_bar():
    img = Image.new("RGBA", (1024, 64), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    # The border: a frame whose middle stays open, so the line shows. It
    # keeps 6 pixels of its cell free above and below: the prompt under
    # the bar would touch a frame as high as the cell.
    x, y, w, h = BORDER
    draw.rounded_rectangle(box(x, y + 6, w, h - 12), radius=14, outline=GOLD + (255,), width=4)
    # The line: one flat colour with a lighter top edge.
    x, y, w, h = LINE
    draw.rectangle(box(x, y, w, h), fill=(90, 200, 220, 255))
    draw.rectangle(box(x, y, w, 3), fill=(190, 240, 250, 255))
    # The ball.
    x, y, w, h = BALL
    draw.ellipse(box(x + 1, y + 1, w - 2, h - 2), fill=(250, 236, 200, 255), outline=GOLD + (255,), width=3)
    save(img, "load_bar.png")


def dialogs():
    img = Image.new("RGBA", DIALOG[2:], (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    # Opaque: a dialog often opens over a window with texts and buttons of
    # its own, which must not show through the question.
    panel(draw, DIALOG, (30, 52, 80, 255), GOLD + (255,))
    x, y, w, h = DIALOG
    draw.line([(x + 30, y + 64), (x + w - 31, y + 64)], fill=GOLD + (255,), width=2)
    save(img, "dialog_window.png")

    img = Image.new("RGBA", FIELD[2:], (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle(box(*FIELD), radius=8, fill=(10, 20, 36, 255), outline=(150, 170, 200, 255), width=2)
    save(img, "input_field.png")

    img = Image.new("RGBA", (512, 64), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    looks = [((40, 110, 120), INK), ((70, 160, 170), (255, 255, 255)), ((20, 70, 80), GOLD)]
    for rect, (fill, edge) in zip(BUTTONS, looks):
        draw.rounded_rectangle(box(*rect), radius=14, fill=fill + (255,), outline=edge + (255,), width=3)
    save(img, "dialog_buttons.png")


def info():
    # Drawn as the dialogs' window is, and as opaque: the level or the
    # window under it does not show through the message.
    img = Image.new("RGBA", INFO[2:], (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    panel(draw, INFO, (30, 52, 80, 255), GOLD + (255,))
    x, y, w, h = INFO
    draw.rounded_rectangle(box(x + 10, y + 10, w - 20, h - 20), radius=12, outline=(90, 120, 150, 255), width=1)
    save(img, "info_window.png")
    img = Image.new("RGBA", PAUSE_PANEL[2:], (0, 0, 0, 0))
    panel(ImageDraw.Draw(img), PAUSE_PANEL, (20, 30, 50, 230), GOLD + (255,))
    save(img, "pause_panel.png")


def pause_shade():
    save(Image.new("RGBA", (1024, 768), (0, 0, 0, 150)), "pause_shade.png")


def intro_skip():
    save(Image.new("RGBA", (32, 32), (0, 0, 0, 0)), "intro_skip.png")


def credits_logos():
    # The makers' cog and name as the logo screen draws them, and the
    # game's title as the menu writes it, on a clear ground: the credits
    # box behind them is the ground.
    img = Image.new("RGBA", (256, 128), (0, 0, 0, 0))
    cog = supersampled((128, 64), lambda draw, k: tavik_cog(draw, (28 * k, 32 * k), 0.36 * k))
    img.alpha_composite(cog, (0, 0))
    draw = ImageDraw.Draw(img)
    serif_title(draw, (90, 24), "Tavik", 19)
    serif_title(draw, (90, 45), "Works", 19)
    serif_title(draw, (128, 86), "Nela Tarrow", 30)
    draw.text((128, 114), "and The Sunken Vale", font=font(13, bold=False), fill=(200, 212, 235, 255), anchor="mm")
    save(img, "credits_logos.png")


if __name__ == "__main__":
    logo_glimfin()
    logo_tavik()
    load_background()
    load_bar()
    dialogs()
    info()
    pause_shade()
    intro_skip()
    credits_logos()
