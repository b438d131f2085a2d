// The built-in font "SystemFont": its description and its PNG image,
// compiled into the program (SystemFontData.cpp is written by
// tools/make_bitmap_font.py).
#pragma once
#include <cstddef>

extern const char kSystemFontDescription[];
extern const size_t kSystemFontDescriptionSize;
extern const unsigned char kSystemFontImage[];
extern const size_t kSystemFontImageSize;
