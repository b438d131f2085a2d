// Reading a level state saved in the current profile (LevelStateDump.h).
#pragma once
#include <string>
#include <vector>

#include "game/level/LevelStateDump.h"

namespace levelstate {

// Runs the three texts, each in the save file's sandbox and within its
// budget, and copies out what they answer: the panel's and the tasks'
// values, and (pushed onto the script host's stack, for the caller to take)
// a fresh table holding only texts, numbers, booleans and tables of them,
// the scene's state. False with `why` (naming the value or the failure)
// when a text fails, leaves the sandbox or its budget, or answers values
// that are not of their kind, larger than a level state holds, or of the
// wrong shape; nothing is pushed then. `level` names the chunks.
bool ReadSavedState(const SavedTexts& texts, const std::string& level, SavedPanel& panel, SavedTasks& tasks,
                    std::string& why);

// Takes the scene's table that ReadSavedState pushed off the stack again.
void DropSceneState();

// The saved state as Lua statements that rebuild it, for a scene that
// restores its level by running the text its profile's
// "GetLastLevelStateDump"(false) answers: the texts are read as
// ReadSavedState reads them (in the sandbox, within one budget, checked),
// and the statements are written from what was read, every name and text
// escaped, so that the text always compiles and runs nothing the file
// wrote. They assign gameState and give its zoom zones their methods, put
// the panel's cubes and tools back, ignore the ignored names, and add every
// task with its found objects taken out of the scene (a tool in the
// toolbar back in the tool set) before the counter and the root group are
// shown. False with `why` when the read fails.
bool StatementsOfSavedState(const SavedTexts& texts, const std::string& level, std::string& statements,
                            std::string& why);

// The scene's "GetLevelState"(): the level's state table written as a Lua
// chunk that answers it (keys in order, so that the same state is the same
// text). False with `why` when the call fails or its answer is not a table
// of texts, numbers, booleans and such tables (with the limits of a read).
bool CallSceneLevelState(std::string& text, std::string& why);

// Clears the globals "GetLevelState" and "GetLevelGameStateDump" before a
// level's scene file runs: whichever of them the new scene defines is the
// one its saves use, never one a level before it left behind.
void ForgetSceneStateFunctions();

// Whether the scene defines "GetLevelState" (it hands over its state
// table); a scene without it writes its state as Lua text instead.
bool SceneHasLevelState();

// The scene's "GetLevelGameStateDump"(): the Lua text that assigns its
// gameState. The empty text, with `why` saying so, when the scene has no
// such function, the call fails or answers no text.
std::string CallSceneGameStateDump(std::string& why);

// The game's level scripts, as the content lists them in the global table
// GameLevels (texts; none without it): the only scenes a saved game may
// continue.
std::vector<std::string> GameLevelScripts();

// Whether the content defines the global table GameLevels at all (it may
// still be empty).
bool HasGameLevelList();

}  // namespace levelstate
