#!/usr/bin/env bash
# Makes the demo intro movie and its soundtrack (committed, so the game
# needs no generator):
#   data/Movies/intro.ogv        1024x768, 25 fps, 8 s, Ogg Theora, no sound
#   data/Movies/intro_sound.ogg  8 s of Ogg Vorbis, 44.1 kHz stereo
# The picture is a slow zoom into a fractal behind the title, faded in and
# out; the sound a soft chord that swells and fades with it.
set -euo pipefail
need() { command -v "$1" >/dev/null || { echo "make_intro_movie: needs $1 (Debian package $2)" >&2; exit 1; }; }
need ffmpeg ffmpeg
need sox sox
encoders=$(ffmpeg -hide_banner -encoders 2>/dev/null)
[[ $encoders == *libtheora* ]] || { echo "make_intro_movie: this ffmpeg has no libtheora encoder" >&2; exit 1; }
formats=$(sox -h 2>&1 || true)
[[ $formats == *vorbis* ]] || { echo "make_intro_movie: sox lacks Ogg Vorbis (Debian package libsox-fmt-all)" >&2; exit 1; }

out=${1:-$(cd "$(dirname "$0")/.." && pwd)/data/Movies}
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
[ -f "$font" ] || { echo "make_intro_movie: needs $font (Debian package fonts-dejavu-core)" >&2; exit 1; }
# data/Scripts/Screens/IntroScreen.lua states the same length (MOVIE_SECONDS):
# the intro screen ends after it. A test keeps the two equal.
seconds=8

ffmpeg -loglevel error -y \
  -f lavfi -i "mandelbrot=size=1024x768:rate=25:start_scale=3:end_scale=0.02:end_pts=400:inner=black" \
  -t "$seconds" \
  -vf "drawtext=fontfile=$font:text='Nela Tarrow':fontsize=96:fontcolor=white@0.9:x=(w-text_w)/2:y=(h-text_h)/2:shadowx=4:shadowy=4,fade=in:0:25,fade=out:175:25,format=yuv420p" \
  -an -c:v libtheora -b:v 2200k "$out/intro.ogv"

sox -n -r 44100 -c 2 "$out/intro_sound.ogg" synth "$seconds" sine 220 sine 277.18 sine 329.63 \
  tremolo 0.5 30 vol 0.35 fade q 1.5 "$seconds" 2

ls -l "$out/intro.ogv" "$out/intro_sound.ogg"
