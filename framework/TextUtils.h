// Text services shared by scripts, the application's message display and
// the hint tip bar: splitting a text at delimiter characters, measuring a
// text in a font of the game font table, and word-wrapping a text to a
// pixel width by inserting line feeds.
#pragma once
#include <string>
#include <vector>

// Splits text at every character of delimiters. The result always holds one
// piece more than the text has delimiter characters; pieces may be empty
// ("a,,b" -> "a", "", "b"; "" -> "").
std::vector<std::string> ExplodeString(const std::string& delimiters, const std::string& text);

// Width in pixels of the text's first line in the named font of the game
// font table, measured with the given tracking (the font's own tracking is
// restored afterwards). A font the table does not hold gives 0 and the
// Warning row "GetTextWidth : Font not found: <name>".
float GetTextWidth(const std::string& fontName, float tracking, const std::string& text);

// Word-wraps text to width pixels by inserting line feeds before words that
// would pass the right edge; lines receives the number of lines of the
// result. A word (letters and apostrophes) is never split, and a word that
// is alone on its line stays there whole even when it is wider than width.
// Blanks and punctuation stay at the end of the line they follow. A line
// feed in the text ends a line. With a font the table does not hold, the
// text comes back unchanged.
std::string AddNewLineMarkersByWidth(const std::string& fontName, float tracking, const std::string& text,
                                     float width, int& lines);

// The same without the line count (the script form).
std::string AddNewLineMarkersByWidth(const std::string& fontName, float tracking, const std::string& text,
                                     float width);
