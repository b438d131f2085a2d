#!/usr/bin/python3
"""Makes the intro movie and its soundtrack (committed, so the game needs no
generator):
  data/Movies/intro.ogv        1024x768, 25 fps, 8 s, Ogg Theora, no sound
  data/Movies/intro_sound.ogg  8 s of Ogg Vorbis, mono 22050 Hz

The picture is a short scene of the story, drawn in the menus' hand (the
same vale, lighthouse, palette and title as tools/make_menu_pictures.py):
night falls over the vale, the view drifts towards the lighthouse on its
rock while its lamp flickers and dies, and the title rises over the dark
tower before the picture fades out. The sound is the night wind with a
slow plucked tune in D minor over a low drone, fading in and out with the
picture.

The frames are drawn here and coded by the project's movie writer
(tools/movie, the make_movie tool of a build), at a constant quality high
enough that no blocks show at 1024x768.

Needs Pillow, sox and oggenc (Debian packages python3-pil, sox and
vorbis-tools) and a built make_movie.

Usage: tools/make_intro_movie.py [make_movie] [output folder]
  make_movie     default: the first of build/tools/make_movie and
                 build-test/tools/make_movie beside tools/
  output folder  default: data/Movies/ beside tools/
The output is the same for the same input.
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_menu_pictures as menu  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
W, H, FPS = 1024, 768, 25
# data/Scripts/Screens/IntroScreen.lua states the same length
# (MOVIE_SECONDS): the intro screen ends after it. A test keeps the two
# equal.
SECONDS = 8
FRAMES = SECONDS * FPS
# Theora's constant quality, 0..63: high enough that the night sky's
# gradients show no blocks, low enough for a file of about a megabyte.
QUALITY = 44
RATE = 22050
SOX = ["sox", "-R", "-q"]

# The lamp of the lighthouse on the scenery (menu.lighthouse at 180, 476,
# 250 high).
LAMP = (180, 243)


def smooth(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3 - 2 * t)


def scenery():
    img = Image.new("RGB", (W, H), menu.NIGHT)
    return menu.scenery(ImageDraw.Draw(img), img, (10, 16, 40), (46, 70, 110), False)


def title_layer():
    """The title as on the main menu: the name with its shadow and the
    subtitle, on a transparent layer, right of the lighthouse."""
    layer = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    title = menu.font(72)
    d.text((604, 254), "Nela Tarrow", font=title, fill=(8, 12, 24, 255), anchor="mm")
    d.text((600, 250), "Nela Tarrow", font=title, fill=menu.INK + (255,), anchor="mm")
    d.text((600, 316), "and The Sunken Vale", font=menu.font(32, bold=False), fill=(200, 212, 235, 255),
           anchor="mm")
    return layer


def lamp_light(strength):
    """A last flicker of the lamp: a warm glow of that strength (0..1)."""
    layer = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    x, y = LAMP
    steps = 16
    for i in range(steps, 0, -1):
        r = 60 * i / steps
        a = int(200 * strength * (1.0 - i / steps) ** 1.5)
        d.ellipse([x - r, y - r, x + r, y + r], fill=(255, 214, 120, a))
    d.rectangle([x - 16, y - 13, x + 16, y + 13], fill=(255, 226, 140, int(230 * strength)))
    return layer


def flicker(t):
    """The lamp's light over time (seconds): a few weak pulses that die out
    between 1.5 and 4.5 s."""
    if t < 1.5 or t > 4.5:
        return 0.0
    u = (t - 1.5) / 3.0
    pulse = 0.5 + 0.5 * math.sin(u * 9 * math.pi)
    return max(0.0, pulse * (1.0 - u) * 0.8)


def frame(base, title, n):
    t = n / FPS
    # The view: from the whole vale towards the lighthouse, closing in.
    k = smooth(t / 6.0)
    zoom = 1.0 + 0.55 * k
    cx = 512 + (420 - 512) * k
    cy = 384 + (330 - 384) * k
    w, h = W / zoom, H / zoom
    x0 = min(max(cx - w / 2, 0), W - w)
    y0 = min(max(cy - h / 2, 0), H - h)
    light = flicker(t)
    scene = base
    if light > 0:
        scene = Image.alpha_composite(base.convert("RGBA"), lamp_light(light)).convert("RGB")
    view = scene.resize((W, H), Image.Resampling.BICUBIC, box=(x0, y0, x0 + w, y0 + h))
    # The title rises in from 4.5 s.
    a = smooth((t - 4.5) / 1.2)
    if a > 0:
        shifted = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        shifted.paste(title, (0, int(round(16 * (1 - a)))))
        faded = shifted.copy()
        faded.putalpha(shifted.getchannel("A").point(lambda v: int(v * a)))
        view = Image.alpha_composite(view.convert("RGBA"), faded).convert("RGB")
    # Faded in from black over the first second, out over the last.
    level = smooth(t / 1.0) * smooth((SECONDS - t - 1.0 / FPS) / 0.8)
    if level < 1:
        view = Image.blend(Image.new("RGB", (W, H), (0, 0, 0)), view, level)
    return view


def make_movie(tool, out):
    base = scenery()
    title = title_layer()
    proc = subprocess.Popen([tool, out, "frames", str(W), str(H), str(FPS), str(QUALITY)], stdin=subprocess.PIPE)
    for n in range(FRAMES):
        proc.stdin.write(frame(base, title, n).tobytes())
    proc.stdin.close()
    if proc.wait() != 0:
        sys.exit("make_intro_movie: make_movie failed")


def run(args):
    subprocess.run(args, check=True)


def hz(semitones):
    return 440.0 * 2.0 ** (semitones / 12.0)


def make_sound(out):
    tmp = tempfile.mkdtemp()
    try:
        # The wind: filtered brown noise rising and falling.
        wind = os.path.join(tmp, "wind.wav")
        run(SOX + ["-n", "-r", str(RATE), "-c", "1", "-b", "16", wind, "synth", str(SECONDS), "brownnoise",
                   "lowpass", "500", "tremolo", "0.3", "40", "vol", "0.25"])
        # A drone on D and A, low.
        drone = os.path.join(tmp, "drone.wav")
        run(SOX + ["-n", "-r", str(RATE), "-c", "1", "-b", "16", drone, "synth", str(SECONDS),
                   "sine", "%.3f" % hz(-19), "sine", "%.3f" % hz(-12), "vol", "0.18"])
        # The tune: D minor, plucked, half a second a step; it stops as the
        # lamp dies and ends on the low D under the title.
        minor = [0, 2, 3, 5, 7, 8, 10, 12]
        tune = [4, None, 3, 2, 0, None, 2, 1, None, 0, None, None, -7, None, None, None]
        parts = []
        for i, degree in enumerate(tune):
            p = os.path.join(tmp, "n%02d.wav" % i)
            if degree is None:
                run(SOX + ["-n", "-r", str(RATE), "-c", "1", "-b", "16", p, "trim", "0", "0.5"])
            else:
                semis = -7 + (minor[degree] if degree >= 0 else -12)
                run(SOX + ["-n", "-r", str(RATE), "-c", "1", "-b", "16", p, "synth", "0.5", "pluck",
                           "%.3f" % hz(semis), "fade", "q", "0.005", "0.5", "0.2", "vol", "0.6"])
            parts.append(p)
        lead = os.path.join(tmp, "lead.wav")
        run(SOX + parts + [lead])
        mixed = os.path.join(tmp, "intro.wav")
        run(SOX + ["-m", wind, drone, lead, mixed, "trim", "0", str(SECONDS), "fade", "q", "1.0", str(SECONDS),
                   "1.2", "gain", "-n", "-3"])
        run(["oggenc", "-Q", "-q", "2", "-s", "4711", "-o", out, mixed])
    finally:
        shutil.rmtree(tmp)


def find_make_movie():
    for build in ("build", "build-test"):
        path = os.path.join(ROOT, build, "tools", "make_movie")
        if os.access(path, os.X_OK):
            return path
    sys.exit("make_intro_movie: no make_movie; build the project first or name it")


def main():
    tool = sys.argv[1] if len(sys.argv) > 1 else find_make_movie()
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "data", "Movies")
    for need, package in (("sox", "sox"), ("oggenc", "vorbis-tools")):
        if shutil.which(need) is None:
            sys.exit("make_intro_movie: needs %s (Debian package %s)" % (need, package))
    os.makedirs(out, exist_ok=True)
    make_movie(tool, os.path.join(out, "intro.ogv"))
    make_sound(os.path.join(out, "intro_sound.ogg"))
    for name in ("intro.ogv", "intro_sound.ogg"):
        path = os.path.join(out, name)
        print("wrote", path, os.path.getsize(path), "bytes")


if __name__ == "__main__":
    main()
