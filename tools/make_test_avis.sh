#!/usr/bin/env bash
# Makes the tiny AVI files of the AVI player's tests (committed, so tests
# need no ffmpeg): three frames at 10 frames per second of 5x3 and 8x4
# pixels, stored as raw 16-bit (5-5-5), 24-bit and 32-bit frames, and one
# compressed with MPEG-4 part 2.
#
# Pixel (x, y) of frame f is red 32x + 8, green 64y + 16, blue 64f + 24
# (all multiples of 8, so 5-5-5 keeps them exactly); the 32-bit files carry
# alpha 0x40 + 0x40 f in their fourth byte.
set -euo pipefail
command -v ffmpeg >/dev/null || { echo "make_test_avis: needs ffmpeg (Debian package ffmpeg)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "make_test_avis: needs python3 (Debian package python3)" >&2; exit 1; }
out=${1:-$(cd "$(dirname "$0")/.." && pwd)/tests/fixtures/avi}
mkdir -p "$out"

# Raw frames in the pixel format they are stored in, so that ffmpeg
# converts (and dithers) nothing.
frames() {  # width height pix_fmt -> raw frames on stdout
  python3 -c '
import sys
w, h, fmt = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
out = bytearray()
for f in range(3):
    for y in range(h):
        for x in range(w):
            b, g, r, a = 64 * f + 24, 64 * y + 16, 32 * x + 8, 0x40 + 0x40 * f
            if fmt == "rgb555le":
                v = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)
                out += bytes([v & 0xFF, v >> 8])
            elif fmt == "bgr24":
                out += bytes([b, g, r])
            else:
                out += bytes([b, g, r, a])
sys.stdout.buffer.write(out)' "$1" "$2" "$3"
}

make() {  # width height input-pix_fmt name output-options...
  local w=$1 h=$2 fmt=$3 name=$4
  shift 4
  frames "$w" "$h" "$fmt" | ffmpeg -loglevel error -y -f rawvideo -pix_fmt "$fmt" -s "${w}x${h}" -r 10 -i - \
    -an "$@" "$out/$name"
}

for size in 5x3 8x4; do
  w=${size%x*}
  h=${size#*x}
  make "$w" "$h" rgb555le "raw16_$size.avi" -c:v rawvideo -pix_fmt rgb555le
  make "$w" "$h" bgr24 "raw24_$size.avi" -c:v rawvideo -pix_fmt bgr24
  make "$w" "$h" bgra "raw32_$size.avi" -c:v rawvideo -pix_fmt bgra
done
make 8 4 bgra "mpeg4_8x4.avi" -c:v mpeg4 -q:v 1 -pix_fmt yuv420p
ls -l "$out"
