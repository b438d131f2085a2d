// Opening a document or address with the desktop's default handler. The
// target is passed as one argument to the handler, never through a shell.
#pragma once
#include <functional>
#include <string>

namespace plat {

bool OpenExternal(const std::string& target);

// Tests replace the launcher to see what would be opened.
void SetLaunchOverride(std::function<bool(const std::string&)> launcher);

}  // namespace plat
