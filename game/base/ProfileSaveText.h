// The text of the profile save file: a Lua script that recreates every
// profile and makes the active one current, ending in one checksum
// character. The text is built with LF line ends; on disk every LF is
// preceded by CR, and the checksum leaves CR and LF out, so a reader
// accepts either line end.
#pragma once
#include <cstddef>
#include <string>

// The escaping of one level-state dump part into the body of a
// single-quoted Lua literal. Every ';' and line feed closes the literal and
// continues it on a new line; every 30 such breaks the parenthesised group
// is closed and a new one opened, so Lua's parser never nests deeper than a
// group. Quotes, backslashes and CRs are escaped. A text of more than 120
// groups (3,600 breaks) would chain past the parser's limits: it is
// written instead as pieces of 4 KB, each one literal escaped as
// EscapeLuaLiteral does, concatenated as a balanced tree, between an empty
// literal closed at its start and one opened at its end.
std::string EscapeForSaveFile(const std::string& part);

// The one escaper of texts for Lua: a text as the body of a single-quoted
// Lua literal. \ ' CR LF NUL ; become \\ \' \r \n \000 \059 (a ';'
// never stands bare, so a level state's text may be broken after every
// ';'); every other byte stays.
std::string EscapeLuaLiteral(const std::string& text);

// The bytes a text takes in the file on disk, where a CR precedes every
// LF: a level-state part as EscapeForSaveFile writes it, a text as
// EscapeLuaLiteral writes it, and a player's name as the file holds it
// (its comment line, the literal of its block and the literal of the
// closing statement). What a save file hands the game is counted so.
size_t SavedSizeOfStatePart(const std::string& part);
size_t SavedSizeOfLiteral(const std::string& text);
size_t SavedSizeOfName(const std::string& name);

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
