// Feeds arbitrary bytes to the profile manager as the save file: the
// checksum test, then the sandboxed run, under a budget far smaller than
// the game's so that runaway texts end quickly. A file that loads is saved
// again, and the saved file must load to the same profiles. The script
// state with the game's registrations is made once: the sandbox leaves
// nothing of a run in it (what the run built is collected after each
// input), as the game relies on when it reads a level state in the state
// its scenes use.
#include <lua.hpp>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ProfileFuzzing.h"
#include "platform/Files.h"
#include "game/base/ProfileManager.h"

namespace {

// Made once: the scratch folder and the script state.
lua_State* ScriptState() {
  static lua_State* const state = [] {
    profilefuzz::ScratchFolder();
    return profilefuzz::FreshScriptState();
  }();
  return state;
}

std::vector<std::string> LoadFrom(const std::string& path, const ProfileLoadBudget& budget) {
  CProfileManager* profiles = profilefuzz::FreshProfileManager(path, budget);
  profiles->LoadProfiles();
  return profiles->GetProfileNames();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lua_State* state = ScriptState();
  const int top = lua_gettop(state);
  const std::string path = profilefuzz::ScratchFolder() + "profiles.lua";
  const std::string again = profilefuzz::ScratchFolder() + "again.lua";
  std::remove((path + ".bad").c_str());
  if (!plat::ReplaceFile(path, std::string(reinterpret_cast<const char*>(data), size))) abort();

  const std::vector<std::string> names = LoadFrom(path, profilefuzz::SmallBudget());
  // Kept aside or not, the file is never lost.
  if (!plat::FileExists(path) && !plat::FileExists(path + ".bad")) abort();

  CProfileManager::GetInstance()->SetFilePath(again);
  if (CProfileManager::GetInstance()->SaveProfiles() && LoadFrom(again, profilefuzz::WrittenFileBudget()) != names)
    abort();
  CProfileManager::Destroy();
  // Nothing of the runs stays on the stack; what they built goes now.
  if (lua_gettop(state) != top) abort();
  lua_gc(state, LUA_GCCOLLECT, 0);
  return 0;
}
