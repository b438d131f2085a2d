// The game font table: the process-wide list of the game's bitmap fonts by
// name. The application fills it at start-up; text entities, the text
// utilities and other drawing code look fonts up in it by name.
#pragma once
#include <map>
#include <string>

class kesFontEx;

// Name -> font. The table owns the fonts it holds.
using FontTable = std::map<std::string, kesFontEx*>;

// The one table of the process.
FontTable& GetFontTable();

// The font of that name, or null.
kesFontEx* FindFont(const std::string& name);

// Loads the font file at path (no mipmaps) under name; a font already held
// under that name is freed first.
void LoadFont(const std::string& name, const std::string& path);

// Frees every font of the table and empties it, so no lookup can answer a
// freed font. Called at shut-down while the engine still exists.
void DeleteAllFonts();
