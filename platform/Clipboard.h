// The system clipboard's text, in the program's 8-bit text (Windows-1252);
// the conversion from and to UTF-8 happens here, at the edge.
#pragma once
#include <string>

namespace plat {

// True with the text when the clipboard holds non-empty text; false (and
// an empty text) otherwise, also when no video subsystem is running.
bool GetClipboardText(std::string* cp1252);
// Puts the text on the clipboard; false when that fails.
bool SetClipboardText(const std::string& cp1252);

}  // namespace plat
