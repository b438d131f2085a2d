#!/usr/bin/env python3
"""Makes the demo music and sound effects under data/Music and data/Sound.

Needs sox and oggenc (Debian packages "sox" and "vorbis-tools"); the
outputs are committed, so building and running the game never needs them.
Everything is mono at 22050 Hz and modest quality, to stay small.

Music pieces are sequences of notes that each fade in and out, so the
last frame of a piece meets its first without a click when it loops. The
kitchen has a waltz of its own: a plucked tune over a bass note on each
bar's first beat and soft chords on the other two. The ambient sound for
cyclic playback swells from silence and dies away.

Usage: tools/make_demo_audio.py [data folder]   (default: data/ beside tools/)
"""
import os
import shutil
import subprocess
import sys
import tempfile

RATE = 22050
SOX = ["sox", "-R", "-q"]  # -R: repeatable noise, the same files each run

# Semitones above A4 (440 Hz) to Hz.
def hz(semitones):
    return 440.0 * 2.0 ** (semitones / 12.0)

# Scales as semitone offsets from a root.
MAJOR = [0, 2, 4, 5, 7, 9, 11, 12, 14, 16]
MINOR = [0, 2, 3, 5, 7, 8, 10, 12, 14, 15]
DORIAN = [0, 2, 3, 5, 7, 9, 10, 12, 14, 15]

# name, root (semitones from A4), scale, step seconds, melody voice,
# bass voice, melody degrees (None = rest), bass degrees (one per bar of 4)
PIECES = [
    ("introStory", -9, MINOR, 0.42, "pluck", "sine",
     [0, 2, 4, 2, 3, 1, None, 0, 4, 5, 4, 2, 3, 2, 1, None,
      0, 2, 4, 7, 6, 4, None, 3, 2, 1, 0, 1, 2, None, 0, None],
     [0, 3, 5, 4, 0, 5, 3, 4]),
    ("introAnimation", -5, MAJOR, 0.36, "triangle", "sine",
     [0, 4, 7, 4, 5, 4, 2, 0, 1, 3, 5, 3, 4, 2, 1, None,
      0, 4, 7, 9, 8, 7, 5, 4, 3, 2, 1, 2, 0, None, 0, None,
      4, 5, 7, 5, 4, 2, 1, None],
     [0, 3, 4, 0, 5, 3, 4, 0, 4, 0]),
    ("music_1", -2, MAJOR, 0.4, "pluck", "triangle",
     [4, None, 2, 0, 1, 2, 4, None, 5, 4, 2, None, 1, 0, 1, None,
      4, 5, 7, 5, 4, 2, 0, None, 1, 2, 1, 0, None, 0, None, None],
     [0, 4, 5, 3, 0, 4, 3, 0]),
    ("music_2", -7, DORIAN, 0.45, "sine", "triangle",
     [0, 2, 3, 5, 4, 2, 3, None, 0, 2, 3, 7, 6, 4, 5, None,
      7, 6, 4, 3, 2, 3, 1, None, 0, 1, 2, 1, 0, None, None, None],
     [0, 3, 0, 4, 0, 3, 4, 0]),
    ("music_3", 0, MINOR, 0.33, "pluck", "sine",
     [0, 0, 4, None, 3, 2, 1, 2, 0, 0, 4, None, 5, 4, 3, None,
      2, 2, 5, None, 4, 3, 2, 3, 1, 2, 0, None, 4, 3, 2, None,
      0, 2, 1, None, 0, None, None, None],
     [0, 3, 0, 4, 2, 5, 1, 4, 0, 0]),
    ("music_4", -4, MAJOR, 0.5, "triangle", "sine",
     [0, 2, 4, 7, 4, 2, 5, None, 4, 2, 1, 2, 0, None, 4, 5,
      7, 9, 7, 5, 4, 2, 1, None, 0, None, None, None],
     [0, 5, 3, 4, 0, 5, 0]),
]

# The kitchen's waltz in B flat major (root B flat 3), three beats a bar.
# Melody: one entry a beat, a scale degree, None for a rest or "-" to hold
# the note before it. Harmony: the chord's root degree for each bar.
KITCHEN_WALTZ = {
    "name": "kitchen", "root": -11, "scale": MAJOR, "beat": 0.40,
    "melody": [2, "-", 4,   7, "-", 4,   6, "-", 4,   5, 4, 3,
               1, "-", 3,   6, "-", 4,   2, 4, 7,     7, "-", None,
               5, "-", 3,   7, "-", 5,   4, "-", 2,   5, "-", 0,
               1, 3, 5,     4, "-", 6,   7, "-", 4,   0, "-", None],
    "harmony": [0, 0, 4, 4, 4, 4, 0, 0, 3, 3, 0, 5, 1, 4, 0, 0],
}


def run(args):
    subprocess.run(args, check=True)


def note(path, freq, seconds, voice, gain):
    """One note that fades in over 5 ms and out over its last 40%."""
    fade_out = seconds * 0.4
    if freq is None:
        run(SOX + ["-n", "-r", str(RATE), "-c", "1", "-b", "16", path,
                   "trim", "0", "%.4f" % seconds])
        return
    run(SOX + ["-n", "-r", str(RATE), "-c", "1", "-b", "16", path,
               "synth", "%.4f" % seconds, voice, "%.3f" % freq,
               "fade", "q", "0.005", "%.4f" % seconds, "%.4f" % fade_out,
               "vol", str(gain)])


def sequence(tmp, tag, freqs, seconds, voice, gain):
    parts = []
    for i, f in enumerate(freqs):
        p = os.path.join(tmp, "%s_%03d.wav" % (tag, i))
        note(p, f, seconds, voice, gain)
        parts.append(p)
    out = os.path.join(tmp, tag + ".wav")
    run(SOX + parts + [out])
    return out


def encode(wav, ogg, serial, quality="0"):
    run(["oggenc", "-Q", "-q", quality, "-s", str(serial), "-o", ogg, wav])


def make_piece(tmp, music, serial, spec):
    name, root, scale, step, lead, low, melody, bass = spec
    mel = [None if d is None else hz(root + 12 + scale[d]) for d in melody]
    bas = [hz(root - 12 + scale[d]) for d in bass]
    a = sequence(tmp, name + "_lead", mel, step, lead, 0.5)
    b = sequence(tmp, name + "_bass", bas, step * 4, low, 0.35)
    mixed = os.path.join(tmp, name + ".wav")
    # A few milliseconds of silence at both ends keep the encoder's edge
    # effects out of the loop seam.
    run(SOX + ["-m", a, b, mixed, "gain", "-n", "-3", "pad", "0.02", "0.02"])
    encode(mixed, os.path.join(music, name + ".ogg"), serial)


def held_notes(melody):
    """(degree or None, beats) for each note of a melody with holds."""
    notes = []
    for entry in melody:
        if entry == "-" and notes:
            notes[-1][1] += 1
        else:
            notes.append([entry, 1])
    return notes


def chord_tone(scale, degree):
    """Semitones of a scale degree, an octave higher past the scale's end."""
    return scale[degree] if degree < len(scale) else scale[degree - 7] + 12


def make_waltz(tmp, music, serial, spec):
    root, scale, beat, name = spec["root"], spec["scale"], spec["beat"], spec["name"]
    parts = []
    for i, (degree, beats) in enumerate(held_notes(spec["melody"])):
        p = os.path.join(tmp, "%s_lead_%03d.wav" % (name, i))
        note(p, None if degree is None else hz(root + 12 + scale[degree]), beat * beats, "pluck", 0.7)
        parts.append(p)
    lead = os.path.join(tmp, name + "_lead.wav")
    run(SOX + parts + [lead])
    # Each bar: the bass note rings through it; the chord (root, third and
    # fifth, an octave below the tune) is plucked softly on beats two and
    # three, after a beat of silence.
    basses, chords = [], []
    for bar, h in enumerate(spec["harmony"]):
        p = os.path.join(tmp, "%s_bass_%03d.wav" % (name, bar))
        note(p, hz(root - 12 + scale[h]), beat * 3, "triangle", 0.15)
        basses.append(p)
        rest = os.path.join(tmp, "%s_chord_%03d_0.wav" % (name, bar))
        note(rest, None, beat, None, 0)
        chords.append(rest)
        for beat_no in (1, 2):
            tones = []
            for k in range(3):
                t = os.path.join(tmp, "%s_tone_%03d_%d_%d.wav" % (name, bar, beat_no, k))
                note(t, hz(root + chord_tone(scale, h + 2 * k)), beat, "pluck", 0.3)
                tones.append(t)
            p = os.path.join(tmp, "%s_chord_%03d_%d.wav" % (name, bar, beat_no))
            run(SOX + ["-m"] + tones + [p])
            chords.append(p)
    low = os.path.join(tmp, name + "_bass.wav")
    run(SOX + basses + [low])
    comp = os.path.join(tmp, name + "_chords.wav")
    run(SOX + chords + [comp])
    mixed = os.path.join(tmp, name + ".wav")
    run(SOX + ["-m", lead, low, comp, mixed, "gain", "-n", "-3", "pad", "0.02", "0.02"])
    encode(mixed, os.path.join(music, name + ".ogg"), serial)


def make_effect(tmp, sound, serial, name, synth, wav=False):
    raw = os.path.join(tmp, name + ".wav")
    run(SOX + ["-n", "-r", str(RATE), "-c", "1", "-b", "16", raw] + synth)
    if wav:
        shutil.copyfile(raw, os.path.join(sound, name + ".wav"))
    else:
        encode(raw, os.path.join(sound, name + ".ogg"), serial, "1")


def make_ambient(tmp, sound, serial):
    """Six seconds of wind that swells from silence and dies away again, so
    that restarting it after its end (as cyclic playback does) is seamless."""
    raw = os.path.join(tmp, "AmbientWind.wav")
    run(SOX + ["-n", "-r", str(RATE), "-c", "1", "-b", "16", raw,
               "synth", "6", "brownnoise", "lowpass", "500", "tremolo", "0.5", "40",
               "gain", "-n", "-6", "fade", "h", "1.5", "6", "1.5", "pad", "0.02", "0.02"])
    encode(raw, os.path.join(sound, "AmbientWind.ogg"), serial)


def main():
    missing = [t for t in ("sox", "oggenc") if shutil.which(t) is None]
    if missing:
        sys.stderr.write("make_demo_audio: missing %s; install the Debian packages "
                         "'sox' and 'vorbis-tools' (apt-get install sox vorbis-tools)\n"
                         % " and ".join(missing))
        return 1
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    music = os.path.join(data, "Music")
    sound = os.path.join(data, "Sound")
    os.makedirs(music, exist_ok=True)
    os.makedirs(sound, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for serial, spec in enumerate(PIECES, start=1):
            make_piece(tmp, music, serial, spec)
        make_waltz(tmp, music, len(PIECES) + 1, KITCHEN_WALTZ)
        effects = [
            ("OnButtonPress", ["synth", "0.07", "sine", "1400", "fade", "q", "0.002", "0.07", "0.06"], False),
            ("MouseOver", ["synth", "0.05", "sine", "2200", "fade", "q", "0.003", "0.05", "0.04",
                           "vol", "0.4"], True),
            ("OnWindow", ["synth", "0.5", "pinknoise", "sinc", "400-2500",
                          "fade", "q", "0.2", "0.5", "0.3", "vol", "0.6"], False),
            ("L99S12", ["synth", "0.45", "brownnoise", "synth", "0.45", "square", "amod", "90-30",
                        "fade", "q", "0.005", "0.45", "0.35", "gain", "-n", "-4"], False),
            ("L99S13", ["synth", "0.3", "sine", "500-1100", "fade", "q", "0.03", "0.3", "0.15",
                        "vol", "0.6"], False),
            ("OnTitleLetterAppear", ["synth", "0.4", "pluck", "1318.5", "fade", "q", "0.002", "0.4", "0.3"],
             False),
        ]
        for serial, (name, synth, wav) in enumerate(effects, start=20):
            make_effect(tmp, sound, serial, name, synth, wav)
        make_ambient(tmp, sound, 40)
    return 0


if __name__ == "__main__":
    sys.exit(main())
