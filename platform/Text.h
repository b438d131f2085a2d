// Conversions between the program's 8-bit text (Windows-1252) and UTF-8,
// used at the edges that speak UTF-8: window title, message boxes,
// clipboard and text input.
#pragma once
#include <string>

namespace plat {

// Every byte maps to one code point; the five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the
// same value, so any byte string survives a round trip.
std::string Cp1252ToUtf8(const std::string& text);

// Characters without a Windows-1252 byte, and malformed UTF-8 sequences
// (one per offending byte), become '?'.
std::string Utf8ToCp1252(const std::string& text);

}  // namespace plat
