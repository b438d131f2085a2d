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

#include <cstdint>
#include <cstring>
#include <string>

#include "base/Utils.h"
#include "ProfileFuzzing.h"
#include "game/base/ProfileManager.h"
#include "game/level/LevelStateDump.h"
#include "game/level/LevelStateScript.h"

namespace {

// The input's four parts: the name and the texts of the scene, the panel
// and the tasks, split at the byte 0x01 (the last part keeps the rest).
struct Parts {
  std::string name, scene, panel, tasks;
};

Parts Split(const char* data, size_t size) {
  Parts parts;
  std::string* const order[] = {&parts.name, &parts.scene, &parts.panel, &parts.tasks};
  size_t start = 0;
  for (std::string* part : order) {
    const void* found = part == order[3] || start >= size ? nullptr : memchr(data + start, '\x01', size - start);
    const size_t end = found ? size_t(static_cast<const char*>(found) - data) : size;
    part->assign(data + start, end - start);
    start = end < size ? end + 1 : size;
  }
  return parts;
}

// The study's objects and groups, as the shipped level makes them.
const levelstate::LevelShape& Study() {
  static const levelstate::LevelShape shape = [] {
    levelstate::LevelShape made;
    for (const char* name : {"Room", "Book", "Clock", "Candle", "CandleLit", "Feather", "Cup", "Matches", "Apple",
                             "Lamp", "Chest", "ChestOpen", "Coin", "Hat", "Pear", "Key", "Rope", "PuzzleBox",
                             "PuzzleBoxOpen"})
      made.objects.insert(name);
    made.groups = {"RootZoomZone", "Desk"};
    return made;
  }();
  return shape;
}

// Made once: the scratch folder, the script state and the path of the file.
const std::string& SavePath() {
  static const std::string path = [] {
    const std::string folder = profilefuzz::ScratchFolder();
    profilefuzz::FreshScriptState();
    return folder + "profiles.lua";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = SavePath();
  const Parts parts = Split(reinterpret_cast<const char*>(data), size);

  // The player's file, as the game writes it.
  CProfileManager* profiles = profilefuzz::FreshProfileManager(path);
  profiles->AddNewProfile("Player");
  profiles->SetCurrentProfile("Player");
  profiles->GetCurrentProfile()->SetLastLevelName(parts.name);
  profiles->GetCurrentProfile()->SetLastLevelStateDump(parts.scene, parts.panel, parts.tasks);
  const std::string file = ToCrLf(profiles->BuildSaveText());

  // Play: the file read back, the name and the state checked.
  profiles = profilefuzz::FreshProfileManager(path, profilefuzz::WrittenFileBudget());
  if (!profiles->LoadSaveText(file)) abort();  // a file the game wrote always loads
  profiles->SetLoadBudget(profilefuzz::SmallBudget());
  const CPointer<CProfile> player = profiles->GetCurrentProfile();
  if (!player) abort();
  std::string why;
  const std::string& name = player->GetLastLevelName();
  if (levelstate::IsLevelScriptName(name, {"data/Scripts/Levels/Level1.lua", "data/Scripts/Levels/Level2.lua"}, why) &&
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
  // What the run left for the collector goes now: a run that frees what it
  // took is not searched for leaks. The path cache stays: it holds the
  // listings of the level folder and the folders above it, the same for
  // every input.
  lua_gc(state, LUA_GCCOLLECT, 0);
  return 0;
}
