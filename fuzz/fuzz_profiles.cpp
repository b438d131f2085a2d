// Feeds arbitrary bytes to the profile manager as the save file: the
// checksum test, then the sandboxed run in a fresh script state, under a
// budget far smaller than the game's so that runaway loops end quickly. A file that loads is saved again,
// and the saved file must load to the same profiles.
#include <lua.hpp>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/script/ScriptManager.h"
#include "game/application/ScriptRegistrationTable.h"
#include "platform/Files.h"
#include "game/base/GameManager.h"
#include "game/base/GameManagerScript.h"
#include "game/base/ProfileManager.h"

namespace {

const std::string& Folder() {
  static std::string folder;
  if (folder.empty()) {
    char templ[] = "/tmp/fuzz-profiles-XXXXXX";
    const char* made = mkdtemp(templ);
    if (!made) abort();
    folder = std::string(made) + "/";
    // The game manager's folder search stays inside the scratch folder.
    setenv("XDG_DATA_HOME", (folder + "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (folder + "common").c_str(), 1);
    setenv("XDG_STATE_HOME", (folder + "state").c_str(), 1);
  }
  return folder;
}

lua_State* FreshState() {
  CScriptManager::ResetState();
  if (!RunScriptRegistrations()) abort();
  lua_State* state = CScriptManager::GetInstance()->GetLuaState();
  RegisterGameManager(state);
  GameManager::GetInstance();
  return state;
}

std::vector<std::string> LoadFrom(const std::string& path) {
  CProfileManager::Destroy();
  CProfileManager* profiles = CProfileManager::GetInstance();
  profiles->SetFilePath(path);
  ProfileLoadBudget budget;
  budget.instructions = 200000;
  budget.bytes = size_t(16) << 20;
  profiles->SetLoadBudget(budget);
  profiles->LoadProfiles();
  return profiles->GetProfileNames();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "profiles.lua";
  const std::string again = Folder() + "again.lua";
  std::remove((path + ".bad").c_str());
  if (!plat::ReplaceFile(path, std::string(reinterpret_cast<const char*>(data), size))) abort();

  FreshState();
  const std::vector<std::string> names = LoadFrom(path);
  // Kept aside or not, the file is never lost.
  if (!plat::FileExists(path) && !plat::FileExists(path + ".bad")) abort();

  CProfileManager::GetInstance()->SetFilePath(again);
  if (CProfileManager::GetInstance()->SaveProfiles()) {
    FreshState();
    if (LoadFrom(again) != names) abort();
  }
  CProfileManager::Destroy();
  return 0;
}
