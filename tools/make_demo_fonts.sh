#!/bin/sh
# Remakes the game's bitmap fonts in data/Font from Debian's DejaVu fonts
# (fonts-dejavu-core and fonts-dejavu-extra). Each font's --post-extra is
# the size of the tracking the program draws it with, so that its letters
# keep their natural spacing on screen.
set -e
cd "$(dirname "$0")/.."
D=/usr/share/fonts/truetype/dejavu
# A fifth argument passes further options to the generator.
make() { /usr/bin/python3 tools/make_bitmap_font.py --ttf "$D/$1" --size "$2" --post-extra "$3" --out "data/Font/$4.fnt" $5; }
make DejaVuSansCondensed-Bold.ttf 22 14 ComicsTextFont
make DejaVuSerif-Bold.ttf         28  8 GUICaptionFont
make DejaVuSans-Bold.ttf          20  8 GUIFont
make DejaVuSans.ttf               20  5 GUITextFont
make DejaVuSans-Bold.ttf          32  8 GamePanelCounterFont
make DejaVuSansCondensed.ttf      16  2 GamePanelCubeItemCaptionFont
# The list box draws "Main" from 4 pixels above the top of each line's bar,
# whose height is half the cell's plus 15: six empty rows above the glyphs
# put the letters in the middle of the bar.
make DejaVuSans.ttf               24  0 Main "--top-padding 6"
make DejaVuSerif.ttf              28 18 TextFont
make DejaVuSerif.ttf              36 18 TextFontBig
make DejaVuSerif-Bold.ttf         40  8 TitleFont
