/*
 * Runs the start-up script, keeps a global timer that lives until the process exits, and answers
 * that there is no current screen and no profile. It also builds and probes the per-user save
 * folder.
 */
#include "src/Base/GameAppSeams.h"

#include "framework/script/ScriptManager.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "src/Vusk/Timer/Timer.h"

namespace gameapp_seams {

namespace {
// Written by LoadProfiles and read nowhere in this file.
std::string g_profileFile;
}  // namespace

// Ignores the save-folder argument.
void StartGameManager(const std::string&) { CScriptManager::GetInstance()->DoFile("data/Scripts/GameInit.lua"); }

Timer& GetGlobalTimer() {
  // Never deleted, so it can still be emptied during shut-down.
  static Timer* timer = new Timer();  // lives to process exit like the game manager
  return *timer;
}

void EndGameManager() { GetGlobalTimer().Clear(); }

bool HasCurrentScreen() { return false; }

// Only remembers the path and reports that no profile exists.
bool LoadProfiles(const std::string& path) {
  g_profileFile = path;
  return false;
}

void SaveProfiles() {}

void SetProfileCustomCursor(bool) {}

// Example: "Game/Saves" becomes "Game/Saves/", then "Game/" and "Saves/" are appended and created
// in turn. An empty sub-path gives the data folder itself. Any failure gives "".
std::string MakeSaveFolderPath(const std::string& subPath) {
  std::string path = plat::UserDataFolder();
  if (path.empty()) return "";
  std::string sub = plat::ToSlashes(subPath);
  if (!sub.empty() && sub.back() != '/') sub += '/';
  size_t start = 0;
  while (start < sub.size()) {
    const size_t end = sub.find('/', start);
    path += sub.substr(start, end - start + 1);
    if (!plat::CreateFolders(path)) return "";
    start = end + 1;
  }
  return path;
}

bool IsFolderWritable(const std::string& folder) { return plat::CanWriteFile(folder, "writetest.dat"); }

}  // namespace gameapp_seams
