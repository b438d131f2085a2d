/*
 * Gives tests a way into the one engine object, reached each time through KES_Impl::_Instance(),
 * so every call sees whatever engine exists right then; the accessors returning pointers or counts
 * check for null, while the setters and EngineDeviceTarget assume an engine exists.
 */
#include "support/EngineAccess.h"

#include <cstring>
#include <limits>

#include "engine/ImageDecode.h"
#include "engine/KES_Impl.h"

namespace testsupport {

bool EngineExists() { return KES_Impl::_Instance() != nullptr; }

void KeepDecodedPictures() { kesimg::KeepDecodedImages(true); }

KES* EngineObject() { return KES_Impl::_Instance(); }

// Each Release drops one reference; the loop stops only once _Instance() is null, which ends the
// engine however many references tests left.
void ReleaseEngine() {
  while (KES_Impl* impl = KES_Impl::_Instance()) impl->Release();
}

void SetEngineProgramFolder(const std::string& folder) { KES_Impl::_Instance()->m_appPath = folder; }

int EngineQuadCount() {
  KES_Impl* impl = KES_Impl::_Instance();
  return impl ? impl->m_gfx.nPrim : 0;
}

plat::GLDevice* EngineDevice() {
  KES_Impl* impl = KES_Impl::_Instance();
  return impl ? impl->_Device() : nullptr;
}

uint32_t EngineDeviceTarget(HTARGET target) {
  return KES_Impl::_Instance()->m_gfx.targets.at(target).deviceTarget;
}

SDL_Window* EngineWindow() {
  KES_Impl* impl = KES_Impl::_Instance();
  return impl ? impl->m_hwnd : nullptr;
}

void SetEngineUploadPace(UploadPace pace) {
  kesUploadPace& p = KES_Impl::_Instance()->m_gfx.uploadPace;
  // Resetting to the defaults first lets kProgram keep the program's pacing, and each other case
  // changes only the fields it names.
  p = kesUploadPace{};
  switch (pace) {
    case UploadPace::kProgram:
      break;
    case UploadPace::kNoneAhead:
      p.pictures = 0;
      break;
    case UploadPace::kOneAFrame:
      p.pictures = 1;
      break;
    case UploadPace::kAllAtOnce:
      p.texels = std::numeric_limits<size_t>::max();
      p.microseconds = -1;
      break;
  }
}

// strcmp compares exactly, so "None" or "ALL" also give kProgram.
UploadPace UploadPaceNamed(const char* name) {
  if (!name) return UploadPace::kProgram;
  if (!std::strcmp(name, "none")) return UploadPace::kNoneAhead;
  if (!std::strcmp(name, "one")) return UploadPace::kOneAFrame;
  if (!std::strcmp(name, "all")) return UploadPace::kAllAtOnce;
  return UploadPace::kProgram;
}

void SetEngineTime(float seconds) { KES_Impl::_Instance()->m_time = seconds; }

}  // namespace testsupport
