#!/usr/bin/python3
"""Writes a particle-system description (".psi"): 128 bytes, little-endian.

  make_psi.py OUT.psi [--preset NAME] [field=value ...]

Fields (in file order; angles in radians, times in seconds, colours 0..1):
  emission (particles per second, integer), lifetime (-1 endless),
  life_min, life_max, direction (0 up, clockwise), spread, relative (0/1),
  speed_min, speed_max, gravity_min, gravity_max, radial_min, radial_max,
  tangential_min, tangential_max, size_start, size_end, size_var,
  spin_start, spin_end, spin_var, color_start (r,g,b,a), color_end (r,g,b,a),
  color_var, alpha_var.
A red start colour below 0 keeps the sprite's colour and fades only alpha.
The first four bytes (a pointer slot in the format) are written as zero.
"""
import struct
import sys

FIELDS = [
    ("emission", "i", 0), ("lifetime", "f", -1.0), ("life_min", "f", 1.0), ("life_max", "f", 1.0),
    ("direction", "f", 0.0), ("spread", "f", 0.0), ("relative", "B", 0),
    ("speed_min", "f", 0.0), ("speed_max", "f", 0.0), ("gravity_min", "f", 0.0), ("gravity_max", "f", 0.0),
    ("radial_min", "f", 0.0), ("radial_max", "f", 0.0),
    ("tangential_min", "f", 0.0), ("tangential_max", "f", 0.0),
    ("size_start", "f", 1.0), ("size_end", "f", 1.0), ("size_var", "f", 0.0),
    ("spin_start", "f", 0.0), ("spin_end", "f", 0.0), ("spin_var", "f", 0.0),
    ("color_start", "4f", (1.0, 1.0, 1.0, 1.0)), ("color_end", "4f", (1.0, 1.0, 1.0, 1.0)),
    ("color_var", "f", 0.0), ("alpha_var", "f", 0.0),
]

PRESETS = {
    # Golden sparkles around a found object: a short burst in all directions.
    "sparkle": dict(emission=40, lifetime=-1, life_min=0.5, life_max=1.0, direction=0, spread=6.2832,
                    speed_min=20, speed_max=60, gravity_min=-10, gravity_max=10, radial_min=-20,
                    radial_max=0, tangential_min=-30, tangential_max=30, size_start=0.6, size_end=0.1,
                    size_var=0.3, spin_start=0, spin_end=6, spin_var=0.5,
                    color_start=(1.0, 0.9, 0.5, 1.0), color_end=(1.0, 0.6, 0.2, 0.0),
                    color_var=0.2, alpha_var=0.1),
    # Soft smoke rising and spreading, keeping the sprite's own colour.
    "smoke": dict(emission=12, lifetime=-1, life_min=1.5, life_max=2.5, direction=0, spread=0.6,
                  speed_min=15, speed_max=30, gravity_min=-8, gravity_max=-4, size_start=0.4,
                  size_end=1.4, size_var=0.2, spin_start=-0.5, spin_end=0.5, spin_var=1.0,
                  color_start=(-1.0, 1.0, 1.0, 0.7), color_end=(1.0, 1.0, 1.0, 0.0), alpha_var=0.2),
}


def pack(values):
    out = bytearray(4)  # the pointer slot
    for name, kind, _ in FIELDS:
        v = values[name]
        if kind == "i":
            out += struct.pack("<i", int(v))
        elif kind == "B":
            out += struct.pack("<B3x", 1 if v else 0)
        elif kind == "4f":
            out += struct.pack("<4f", *[float(c) for c in v])
        else:
            out += struct.pack("<f", float(v))
    assert len(out) == 128
    return bytes(out)


def main(argv):
    if not argv or argv[0] in ("-h", "--help"):
        print(__doc__)
        return 0 if argv else 2
    out = argv[0]
    values = {name: default for name, _, default in FIELDS}
    rest = argv[1:]
    if len(rest) >= 2 and rest[0] == "--preset":
        if rest[1] not in PRESETS:
            sys.exit("unknown preset %s (known: %s)" % (rest[1], ", ".join(sorted(PRESETS))))
        values.update(PRESETS[rest[1]])
        rest = rest[2:]
    kinds = {name: kind for name, kind, _ in FIELDS}
    for item in rest:
        name, sep, text = item.partition("=")
        if not sep or name not in kinds:
            sys.exit("not a field assignment: %s" % item)
        if kinds[name] == "4f":
            parts = text.split(",")
            if len(parts) != 4:
                sys.exit("%s takes four numbers r,g,b,a" % name)
            values[name] = tuple(float(p) for p in parts)
        else:
            values[name] = float(text)
    with open(out, "wb") as f:
        f.write(pack(values))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
