// What the shared fixtures need of the engine object beyond the KES
// interface: its device (to read pixels back), its window, its program
// folder and clock, and the release of every reference a test left. The
// fixtures reach the engine's internals only through these functions.
#pragma once
#include <cstdint>
#include <string>

#include "engine/kes.h"

struct SDL_Window;
namespace plat {
class GLDevice;
}

namespace testsupport {

// True while the engine object exists.
bool EngineExists();
// The engine object through its interface, without taking a reference;
// null while none exists.
KES* EngineObject();
// Releases every reference to the engine object, which then ends.
void ReleaseEngine();
// The engine's program folder (ending in '/'): where it resolves the ini
// file, the log and the content. The engine object must exist.
void SetEngineProgramFolder(const std::string& folder);
// The engine's graphics device; null without an engine. Before the
// engine's device set-up it is the null device (nothing is created).
plat::GLDevice* EngineDevice();
// The device's render target of an engine render target (the engine object
// must exist; an unknown target throws std::out_of_range).
uint32_t EngineDeviceTarget(HTARGET target);
// Quads added to the batch since the engine started.
int EngineQuadCount();
// The engine's window; null without an engine or before start-up.
SDL_Window* EngineWindow();
// Lets the engine's picture decoder answer a picture it has decoded before
// in this process from memory: test programs start the engine on the same
// files many times. What it answers is what decoding the same bytes gives.
void KeepDecodedPictures();
// How many pictures go to the device after each frame: as the program
// does (by texels and time), none ahead (each goes up at its first bind,
// as on a machine too busy to upload ahead), one a frame, or every one
// waiting at once (as on an idle machine). The engine object must exist.
enum class UploadPace { kProgram, kNoneAhead, kOneAFrame, kAllAtOnce };
void SetEngineUploadPace(UploadPace pace);
// The pace named by "none", "one" or "all"; kProgram for anything else.
UploadPace UploadPaceNamed(const char* name);
// Sets the engine's time (the sum of the frame deltas, in seconds). The
// engine object must exist.
void SetEngineTime(float seconds);

}  // namespace testsupport
