// What the OpenGL implementation says of itself, for the logs: its vendor,
// renderer and version texts.
#pragma once
#include "platform/GLDevice.h"

namespace plat {

// The adapter description from the three texts of glGetString: the
// renderer stands where a driver name would, the description holds the
// vendor and the whole version text, and the four numbers are those of the
// version's leading "major.minor[.release]" (the vendor's own numbers that
// may follow it are not mixed in). Two texture stages: those of our shader.
AdapterInfo AdapterInfoFromGL(const std::string& vendor, const std::string& renderer, const std::string& version);

// The implementation that the game's window will get, asked through a
// hidden window of its own (created and destroyed here) before any device
// exists. Asked once per process; false (info untouched) where no OpenGL
// 3.3 context can be made (no display, a headless driver without one).
bool ProbeOpenGL(AdapterInfo* info);

// Keeps every library loaded so far (the GL driver among them) for the life
// of the process. Drivers are not made to be unloaded and loaded again: some
// leave memory behind that nothing can free once their code is gone. Called
// once a context exists.
void PinLoadedLibraries();

}  // namespace plat
