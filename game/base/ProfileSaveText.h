// The text of the profile save file: a Lua script that recreates every
// profile and makes the active one current, ending in one checksum
// character. The text is built with LF line ends; on disk every LF is
// preceded by CR, and the checksum leaves CR and LF out, so a reader
// accepts either line end.
#pragma once
#include <string>

// The escaping of one level-state dump part into the body of a
// single-quoted Lua literal. Every ';' and line feed closes the literal and
// continues it on a new line; every 30 such breaks the parenthesised group
// is closed and a new one opened, so Lua's parser never nests deeper than a
// group. Quotes, backslashes and CRs are escaped.
std::string EscapeForSaveFile(const std::string& part);

// A text as the body of a single-quoted Lua literal: \ ' CR LF NUL become
// \\ \' \r \n \000; every other byte stays.
std::string EscapeLuaLiteral(const std::string& text);

// A text for a Lua comment line: CR and LF become blanks.
std::string EscapeCommentText(const std::string& text);

// A volume as a standard stream writes a float: C locale, at most 6
// significant digits, no trailing zeros.
std::string FormatSaveVolume(float volume);

// The checksum character: the sum modulo 256 of every byte except CR and LF.
unsigned char SaveFileChecksum(const std::string& text, size_t length);

// The opening line of the file.
extern const char* const kSaveFileOpening;
// The closing statement naming the current profile (empty: none), without
// the checksum character.
std::string SaveFileClosing(const std::string& currentProfileName);
