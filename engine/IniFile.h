// Reader and writer of Windows private-profile ("ini") files: sections in
// brackets, "key=value" lines, section and key names compared without
// regard to letter case, values trimmed of surrounding blanks and of one
// pair of matching quotes. Readers accept LF and CR LF; lines written end
// in CR LF and every other line of the file is kept as it was. Numbers are
// written and read in the C locale whatever the user's locale.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace kes {

// Finds the value of key in the first section named section in the file
// text. False when the section or the key is missing.
bool IniFind(std::string_view text, std::string_view section, std::string_view key, std::string* value);

// Returns the file text with key in section set to value (the section and
// key are added when missing). A null value removes the key; a null key
// removes the whole section. Line breaks in the names and the value end
// them, so a write never adds lines of its own.
std::string IniUpdate(std::string_view text, const char* section, const char* key, const char* value);

// Reads key from section of the file at path into out (size bytes, at least
// one): the value, or def (null reads as empty) when the file, the section
// or the key is missing. At most size - 1 characters are copied and the text
// is always terminated. Returns the number of characters copied.
size_t IniReadString(const std::string& path, const char* section, const char* key, const char* def,
                     char* out, size_t size);

// Writes key=value into section of the file at path, creating the file,
// the section or the key as needed and keeping the rest of the file. The
// file is replaced as a whole, so a failed write leaves the old file. A
// null value removes the key, a null key the section. False on failure.
bool IniWriteString(const std::string& path, const char* section, const char* key, const char* value);

// The leading decimal integer of text, as the C library's string-to-integer
// conversion reads it (blanks and a sign first; 0 when there is none),
// saturated to the int range.
int IniParseInt(const char* text);
// The leading floating-point number of text in the C locale (0 when none).
double IniParseFloat(const char* text);
// "%d" and "%f" in the C locale.
std::string IniFormatInt(int value);
std::string IniFormatFloat(double value);

}  // namespace kes
