// Message boxes that never block a test: every box prints one line
// "MessageBox: <caption>: <text>" to standard error; with a real display it
// is also shown; headless (offscreen or dummy video driver, or no display)
// it returns at once as if OK (or the first button) was pressed. A box
// never holds the program's close on a signal: a close signal noted while
// it is open closes it, and once one has been noted (ClosingOnSignal) no
// box is shown at all: its line reads "MessageBox not shown (the program
// closes on a signal): <caption>: <text>" and it answers as a box closed
// without a button.
#pragma once
#include <functional>
#include <string>

namespace plat {

enum MessageBoxKind { kMbOk = 0, kMbOkCancel = 1, kMbYesNo = 4 };
enum MessageBoxIcon { kMbIconNone = 0, kMbIconError = 0x10, kMbIconWarning = 0x30, kMbIconInfo = 0x40 };
enum MessageBoxResult { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Texts are Windows-1252 and converted to UTF-8 for display and for the
// standard-error line (where line breaks become spaces, keeping it one
// line). flags = kind | icon. Returns the button pressed; closing the box
// without a button answers Cancel (OK/Cancel), No (Yes/No) or OK.
int ShowMessageBox(const std::string& caption, const std::string& text, int flags = kMbOk);

// Tests replace the box to see what would be shown and to pick the answer;
// the standard-error line is still printed. An empty function restores the
// real box.
void SetMessageBoxOverride(
    std::function<int(const std::string& caption, const std::string& text, int flags)> box);

// True when no box can be shown (headless video driver or no display).
bool IsHeadless();

}  // namespace plat
