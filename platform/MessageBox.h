// Message boxes that never block a test: every box prints one line
// "MessageBox: <caption>: <text>" to standard error; with a real display it
// is also shown; headless (offscreen or dummy video driver, or no display)
// it returns at once as if OK (or the first button) was pressed.
#pragma once
#include <string>

namespace plat {

enum MessageBoxKind { kMbOk = 0, kMbOkCancel = 1, kMbYesNo = 4 };
enum MessageBoxIcon { kMbIconNone = 0, kMbIconError = 0x10, kMbIconWarning = 0x30, kMbIconInfo = 0x40 };
enum MessageBoxResult { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Texts are Windows-1252 and converted to UTF-8 for display.
int ShowMessageBox(const std::string& caption, const std::string& text, int flags = kMbOk);

// True when no box can be shown (headless video driver or no display).
bool IsHeadless();

}  // namespace plat
