// Feeds arbitrary saved levels through the road "Play" takes with them: a
// valid, checksummed profile file (the text the game saves) whose player holds the input's level name
// and level state is loaded in the sandbox, then the name is checked as the
// level loader checks it and the state is read in the sandbox and checked
// against the study's objects and task groups. The input is the name and
// the three texts (scene, panel, tasks), split at the byte 0x01. Whatever
// the input, nothing may escape the budgets, and a state that passes must
// hold only what the study can hold.
#include <lua.hpp>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "framework/script/ScriptManager.h"
#include "game/application/ScriptRegistrationTable.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "game/base/GameManager.h"
#include "game/base/GameManagerScript.h"
#include "game/base/ProfileManager.h"
#include "game/level/LevelStateDump.h"
#include "game/level/LevelStateScript.h"

namespace {

const std::string& Folder() {
  static std::string folder;
  if (folder.empty()) {
    // In memory where the system has it: each run writes the file, and a
    // save syncs it to its disk.
    char templ[] = "/dev/shm/fuzz-level-state-XXXXXX";
    char fallback[] = "/tmp/fuzz-level-state-XXXXXX";
    if (access("/dev/shm", W_OK) != 0) std::copy(fallback, fallback + sizeof fallback, templ);
    const char* made = mkdtemp(templ);
    if (!made) abort();
    folder = std::string(made) + "/";
    setenv("XDG_DATA_HOME", (folder + "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (folder + "common").c_str(), 1);
    setenv("XDG_STATE_HOME", (folder + "state").c_str(), 1);
    CScriptManager::ResetState();
    if (!RunScriptRegistrations()) abort();
    RegisterGameManager(CScriptManager::GetInstance()->GetLuaState());
    GameManager::GetInstance();
  }
  return folder;
}

std::vector<std::string> Split(const std::string& input) {
  std::vector<std::string> parts(1);
  for (char c : input) {
    if (c == '\x01' && parts.size() < 4) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  parts.resize(4);
  return parts;
}

// The study's objects and groups, as the shipped level makes them.
const levelstate::LevelShape& Study() {
  static levelstate::LevelShape shape;
  if (shape.objects.empty()) {
    for (const char* name : {"Room", "Book", "Clock", "Candle", "CandleLit", "Feather", "Cup", "Matches", "Apple",
                             "Lamp", "Chest", "ChestOpen", "Coin", "Hat", "Pear", "Key", "Rope", "PuzzleBox",
                             "PuzzleBoxOpen"})
      shape.objects.insert(name);
    shape.groups = {"RootZoomZone", "Desk"};
  }
  return shape;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "profiles.lua";
  const std::vector<std::string> parts = Split(std::string(reinterpret_cast<const char*>(data), size));

  // The player's file, as the game writes it.
  CProfileManager::Destroy();
  CProfileManager* profiles = CProfileManager::GetInstance();
  profiles->SetFilePath(path);
  ProfileLoadBudget budget;
  budget.instructions = 200000;
  budget.bytes = size_t(16) << 20;
  profiles->SetLoadBudget(budget);
  profiles->AddNewProfile("Player");
  profiles->SetCurrentProfile("Player");
  profiles->GetCurrentProfile()->SetLastLevelName(parts[0]);
  profiles->GetCurrentProfile()->SetLastLevelStateDump(parts[1], parts[2], parts[3]);
  // The text the game saves, written without the save's sync to disk.
  const std::string text = profiles->BuildSaveText();
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
  }

  // Play: the file read back, the name and the state checked.
  CProfileManager::Destroy();
  profiles = CProfileManager::GetInstance();
  profiles->SetFilePath(path);
  profiles->SetLoadBudget(budget);
  profiles->LoadProfiles();
  const CPointer<CProfile> player = profiles->GetCurrentProfile();
  if (!player) abort();  // a file the game wrote always loads
  std::string why;
  const std::string& name = player->GetLastLevelName();
  if (levelstate::IsLevelScriptName(name, why) &&
      (name.find("..") != std::string::npos || name.compare(0, 20, "data/Scripts/Levels/") != 0))
    abort();
  levelstate::SavedPanel panel;
  levelstate::SavedTasks tasks;
  lua_State* state = CScriptManager::GetInstance()->GetLuaState();
  const int top = lua_gettop(state);
  const levelstate::SavedTexts texts{player->GetSavedSceneState(), player->GetSavedPanelState(),
                                     player->GetSavedTaskState()};
  if (player->HasLastLevelState() && levelstate::ReadSavedState(texts, "fuzz", panel, tasks, why)) {
    if (lua_gettop(state) != top + 1 || !lua_istable(state, -1)) abort();
    levelstate::DropSceneState();
    if (levelstate::CheckSavedState(panel, tasks, Study(), why)) {
      for (const levelstate::SavedCube& cube : panel.cubes)
        if (cube.index < 0 || cube.index >= Study().cubes || !Study().groups.count(cube.group)) abort();
      for (const levelstate::SavedTask& task : tasks.tasks)
        for (const std::string& object : task.objects)
          if (!Study().objects.count(object)) abort();
    }
  }
  if (lua_gettop(state) != top) abort();
  CProfileManager::Destroy();
  // What the run left for the collector and the path cache goes now: a run
  // that frees what it took is not searched for leaks.
  lua_gc(state, LUA_GCCOLLECT, 0);
  plat::ClearPathCache();
  return 0;
}
