// Opening a document or address with the desktop's default handler. The
// target is passed as one argument to the handler, never through a shell.
#pragma once
#include <functional>
#include <string>

namespace plat {

// An address with a scheme ("http://...", "mailto:...") is passed as it is;
// anything else is a local path (resolved, made absolute) passed as a
// file:// URL, except a missing "www." path, which becomes "http://www...".
// Empty targets and targets holding control characters are refused (false).
// True when the handler was started.
bool OpenExternal(const std::string& target);

// Tests replace the launcher to see what would be opened: it receives the
// final address (refused targets never reach it). An empty function
// restores the desktop's handler.
void SetLaunchOverride(std::function<bool(const std::string&)> launcher);

}  // namespace plat
