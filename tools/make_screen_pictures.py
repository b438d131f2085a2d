#!/usr/bin/python3
"""Draws the pictures of the start sequence and the dialogs named by
data/Resource/main.res: flat colours, simple shapes and a few words, so the
files stay small.

Writes into data/Textures/Screens/ (relative to the repository root):
  logo_glimfin.png  512x384  the distributor's logo ("Glimfin"); drawn
                             stretched over the whole 1024x768 screen
  logo_tavik.png    512x384  the maker's logo ("Tavik Works"), likewise
  load_background.png 1024x768 the loading screen's background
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
import os

from PIL import Image, ImageDraw, ImageFont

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


def logo_glimfin():
    img = Image.new("RGB", (512, 384), NIGHT)
    draw = ImageDraw.Draw(img)
    # A fish of two shapes above the name, and three bubbles.
    draw.ellipse([176, 96, 316, 176], fill=GOLD)
    draw.polygon([(310, 136), (356, 104), (356, 168)], fill=GOLD)
    draw.ellipse([200, 124, 216, 140], fill=NIGHT)
    for x, y, r in ((150, 110, 8), (136, 84, 6), (152, 62, 4)):
        draw.ellipse([x - r, y - r, x + r, y + r], outline=INK, width=2)
    centred_text(draw, (256, 246), "Glimfin", 64, INK)
    centred_text(draw, (256, 300), "presents", 20, (150, 170, 200), bold=False)
    save(img, "logo_glimfin.png")


def logo_tavik():
    img = Image.new("RGB", (512, 384), (40, 22, 20))
    draw = ImageDraw.Draw(img)
    # A cog: a ring of teeth around a disc with a hole.
    cx, cy = 256, 130
    for k in range(8):
        dx, dy = [(0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1)][k]
        scale = 0.7071 if dx and dy else 1.0
        tx, ty = cx + dx * scale * 62, cy + dy * scale * 62
        draw.ellipse([tx - 14, ty - 14, tx + 14, ty + 14], fill=(200, 120, 60))
    draw.ellipse([cx - 56, cy - 56, cx + 56, cy + 56], fill=(200, 120, 60))
    draw.ellipse([cx - 22, cy - 22, cx + 22, cy + 22], fill=(40, 22, 20))
    centred_text(draw, (256, 262), "Tavik Works", 56, INK)
    draw.line([(120, 300), (392, 300)], fill=(200, 120, 60), width=3)
    save(img, "logo_tavik.png")


def load_background():
    img = Image.new("RGB", (1024, 768), NIGHT)
    draw = ImageDraw.Draw(img)
    # Bands of sky, a row of hills and water, then the title.
    draw.rectangle([0, 0, 1023, 180], fill=(26, 44, 72))
    draw.rectangle([0, 181, 1023, 330], fill=(34, 62, 92))
    draw.polygon([(0, 520), (180, 400), (330, 470), (520, 360), (720, 470), (880, 410), (1023, 480), (1023, 560),
                  (0, 560)], fill=(24, 70, 70))
    draw.rectangle([0, 560, 1023, 767], fill=(16, 40, 60))
    draw.ellipse([800, 70, 880, 150], fill=(240, 226, 180))
    centred_text(draw, (512, 250), "Nela Tarrow", 88, INK)
    centred_text(draw, (512, 320), "and The Sunken Vale", 36, (200, 210, 230), bold=False)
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
    img = Image.new("RGBA", (256, 128), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle([0, 0, 127, 63], radius=10, fill=(40, 22, 20, 255))
    draw.ellipse([8, 14, 44, 50], fill=(200, 120, 60, 255))
    draw.ellipse([20, 26, 32, 38], fill=(40, 22, 20, 255))
    draw.text((86, 24), "Tavik", font=font(18), fill=INK + (255,), anchor="mm")
    draw.text((86, 44), "Works", font=font(14, bold=False), fill=INK + (255,), anchor="mm")
    draw.rounded_rectangle([0, 64, 255, 127], radius=10, fill=NIGHT + (255,))
    draw.text((128, 88), "Nela Tarrow", font=font(26), fill=INK + (255,), anchor="mm")
    draw.text((128, 114), "and The Sunken Vale", font=font(13, bold=False), fill=(200, 210, 230, 255), anchor="mm")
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
