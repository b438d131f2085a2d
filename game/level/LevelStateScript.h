// Reading a level state saved in the current profile (LevelStateDump.h).
#pragma once
#include <string>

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

// The scene's "GetLevelState"(): the level's state table written as a Lua
// chunk that answers it (keys in order, so that the same state is the same
// text). False with `why` when the call fails or its answer is not a table
// of texts, numbers, booleans and such tables (with the limits of a read).
bool CallSceneLevelState(std::string& text, std::string& why);

}  // namespace levelstate
