// Feeds arbitrary bytes to the profile manager as the save file: the
// checksum test, then the sandboxed run in a fresh script state, under a
// budget far smaller than the game's so that runaway loops end quickly. A file that loads is saved again,
// and the saved file must load to the same profiles.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ProfileFuzzing.h"
#include "platform/Files.h"
#include "game/base/ProfileManager.h"

namespace {

std::vector<std::string> LoadFrom(const std::string& path) {
  CProfileManager* profiles = profilefuzz::FreshProfileManager(path);
  profiles->LoadProfiles();
  return profiles->GetProfileNames();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = profilefuzz::ScratchFolder() + "profiles.lua";
  const std::string again = profilefuzz::ScratchFolder() + "again.lua";
  std::remove((path + ".bad").c_str());
  if (!plat::ReplaceFile(path, std::string(reinterpret_cast<const char*>(data), size))) abort();

  profilefuzz::FreshScriptState();
  const std::vector<std::string> names = LoadFrom(path);
  // Kept aside or not, the file is never lost.
  if (!plat::FileExists(path) && !plat::FileExists(path + ".bad")) abort();

  CProfileManager::GetInstance()->SetFilePath(again);
  if (CProfileManager::GetInstance()->SaveProfiles()) {
    profilefuzz::FreshScriptState();
    if (LoadFrom(again) != names) abort();
  }
  CProfileManager::Destroy();
  return 0;
}
