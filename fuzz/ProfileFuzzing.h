// What the fuzz targets of the save file share: a scratch folder that holds
// the file and stands in for the user's folders, the script state with the
// game's registrations, and a profile manager that reads the file under a
// budget far smaller than the game's, so that runaway texts end quickly.
// Everything here is made once per process or is cheap per input.
#pragma once

#include <ftw.h>
#include <lua.hpp>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "framework/script/ScriptManager.h"
#include "game/application/ScriptRegistrationTable.h"
#include "game/base/GameManager.h"
#include "game/base/GameManagerScript.h"
#include "game/base/ProfileManager.h"

namespace profilefuzz {

inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

// The scratch folder's path for the exit handler, which runs after the
// strings of the process have gone.
inline char g_scratchPath[64];

inline void RemoveScratchFolder() { nftw(g_scratchPath, &RemoveEntry, 8, FTW_DEPTH | FTW_PHYS); }

// The scratch folder ("/"-terminated), made at the first call: in memory
// where the system has it, since every input writes the file. The game's
// folder search (XDG) points into it, and it goes at the process's exit.
inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    char templ[] = "/dev/shm/fuzz-profile-XXXXXX";
    char fallback[] = "/tmp/fuzz-profile-XXXXXX";
    if (access("/dev/shm", W_OK) != 0) std::copy(fallback, fallback + sizeof fallback, templ);
    const char* made = mkdtemp(templ);
    if (!made) abort();
    const std::string path = std::string(made) + "/";
    setenv("XDG_DATA_HOME", (path + "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (path + "common").c_str(), 1);
    setenv("XDG_STATE_HOME", (path + "state").c_str(), 1);
    std::copy(made, made + strlen(made) + 1, g_scratchPath);
    atexit(&RemoveScratchFolder);
    return path;
  }();
  return folder;
}

// A new script state with the game's registrations and the game manager
// that the save file's script calls.
inline lua_State* FreshScriptState() {
  CScriptManager::ResetState();
  if (!RunScriptRegistrations()) abort();
  lua_State* state = CScriptManager::GetInstance()->GetLuaState();
  RegisterGameManager(state);
  GameManager::GetInstance();
  return state;
}

// The budget of a load and of each piece of a level state: a text that
// costs time rather than instructions (long strings compared or joined, a
// shape the compiler is slow on) ends after 50 ms.
inline ProfileLoadBudget SmallBudget() {
  ProfileLoadBudget budget;
  budget.instructions = 200000;
  budget.bytes = size_t(16) << 20;
  budget.seconds = 0.05;
  return budget;
}

// The budget of a file the game wrote, which must always load: it runs no
// loop, but its run also pays for the collector's work on what earlier
// inputs left, and the machine may be busy; its time budget is generous.
inline ProfileLoadBudget WrittenFileBudget() {
  ProfileLoadBudget budget = SmallBudget();
  budget.seconds = 5;
  return budget;
}

// A profile manager without profiles, reading and writing `path` under the
// budget (the one before it goes).
inline CProfileManager* FreshProfileManager(const std::string& path,
                                            const ProfileLoadBudget& budget = SmallBudget()) {
  CProfileManager::Destroy();
  CProfileManager* profiles = CProfileManager::GetInstance();
  profiles->SetFilePath(path);
  profiles->SetLoadBudget(budget);
  return profiles;
}

}  // namespace profilefuzz
