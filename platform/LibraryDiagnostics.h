// Diagnostics that libraries print on standard error by themselves: the
// audio library on a machine without a sound card writes a dozen lines
// beginning "ALSA lib" while SDL looks for an output. They say nothing the
// player can act on and push the program's own messages out of sight, so
// they are kept off the terminal; the log gets one line about them.
#pragma once
#include <functional>
#include <string>

namespace plat {

// Runs `call` with standard error caught. Lines beginning with `prefix` are
// kept back and counted; every other line goes to standard error as it
// came, in order, once the call is over.
void RunKeepingLinesOff(const char* prefix, const std::function<void()>& call);

// One line for the log about the lines kept back since the last call, or
// empty when there were none.
std::string TakeKeptDiagnostics();

}  // namespace plat
