// The application's meeting points with the game manager and the profile
// manager, which are built apart from it. Each function here stands for the
// call GameApp makes once those classes exist; until then it does the least
// that keeps the program whole:
//   - StartGameManager: the game manager's first use (its constructor runs
//     the start-up script "data/Scripts/GameInit.lua"), then its data
//     folder := the save folder;
//   - GetGlobalTimer: the game manager's global timer;
//   - HasCurrentScreen: whether the game manager has a current screen;
//   - LoadProfiles / SaveProfiles / SetProfileCustomCursor: the profile
//     manager's file, load, save and custom-cursor flag;
//   - MakeSaveFolderPath / IsFolderWritable: the save-folder helpers.
#pragma once
#include <string>

class Timer;

namespace gameapp_seams {

void StartGameManager(const std::string& saveFolder);
Timer& GetGlobalTimer();
// Empties the global timer (its actions may hold script callbacks): called
// by the program's shut-down before the script host closes.
void EndGameManager();
bool HasCurrentScreen();

// Sets the profile file and loads it; answers whether a profile exists.
bool LoadProfiles(const std::string& path);
// Clears the current level screen and writes the profile file.
void SaveProfiles();
void SetProfileCustomCursor(bool enabled);

// The per-user data folder joined with the sub-path, each level created;
// ends in '/'; empty when it cannot be had.
std::string MakeSaveFolderPath(const std::string& subPath);
// The probe "writetest.dat" can be created, written and removed.
bool IsFolderWritable(const std::string& folder);

}  // namespace gameapp_seams
