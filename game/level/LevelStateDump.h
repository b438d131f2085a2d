// The saved state of a level, as the current profile keeps it: three Lua
// texts, one for the scene's own state table, one for the game panel (what
// each cube shows, the tools held) and one for the tasks (the ignored
// names, every task with its remaining and found objects). Writing turns
// the level into these texts; reading runs each text in the save file's
// sandbox and turns what it answers into the plain values below, which are
// checked against the level before anything of them is used. A saved
// state from a player's file is untrusted: every name, number and text in
// it is checked.
#pragma once
#include <list>
#include <set>
#include <string>
#include <vector>

#include "game/level/Task.h"

namespace levelstate {

// Ends the scene's text when that text assigns the global gameState (the
// form the levels wrote before they handed over their state table): the
// zone methods are given back to the restored zoom zones.
extern const char* const kZoneMethodsSnippet;

// The three texts as the profile keeps them.
struct SavedTexts {
  std::string scene, panel, tasks;
};

// What one cube of a task group showed.
struct SavedCube {
  std::string group;
  int index = 0;
  float y = 0.0f;
  std::string object;  // empty: nothing (a broken cube, or a shown empty one)
  bool gone = false;   // the cube had broken
};

struct SavedPanel {
  std::vector<SavedCube> cubes;
  std::vector<std::string> tools;  // the toolbar's tools, slot by slot
};

struct SavedTask {
  std::string location, singular, plural;
  std::vector<std::string> objects;  // every object of the task, found ones included
  std::vector<std::string> found;
  bool highPriority = false;
  int requiredCube = -1;
};

struct SavedTasks {
  std::vector<std::string> ignored;
  std::vector<SavedTask> tasks;
};

// The panel's text: a Lua chunk answering {cubes = {...}, tools = {...}}.
std::string PanelStateText(const SavedPanel& panel);
// The tasks' text: the ignore list and every task that has an object,
// a Lua chunk answering {ignored = {...}, tasks = {...}}.
std::string TaskStateText(const std::set<std::string>& ignored, const std::list<CTask>& tasks);

// What a level holds, for the check of a saved state: its objects, its
// task groups (the locations of its own task list) and its cubes a group.
struct LevelShape {
  std::set<std::string> objects;
  std::set<std::string> groups;
  int cubes = 6;
};

// Checks a read state against the level. False with `why` naming the first
// value the level cannot hold: an object the scene does not have, a group
// the level does not have, a cube index past the cubes, a required cube
// out of range, one object in two tasks.
bool CheckSavedState(const SavedPanel& panel, const SavedTasks& tasks, const LevelShape& level, std::string& why);

// Numbers a level state may hold: finite and no larger than this in size
// (a screen position, a count, an index). Larger ones (1e308, 2^63 - 1)
// can only come from a damaged or forged file.
constexpr double kLargestNumber = 1e9;
// The longest text a level state may hold (object names, text keys, the
// scene's own words).
constexpr size_t kLongestText = 1024;
// A number as a level state writes it: the C locale, every digit needed to
// read back the same value.
std::string NumberText(double value);

// Whether a saved level name names one of the game's own level scripts: a
// file that exists under data/Scripts/Levels/, reached without "..", "." or
// empty steps (so never an absolute path), of at most 255 characters, whose
// real place (links followed) lies inside the folder's real place and is
// the real place of one of `levels`, the game's level scripts. `why`
// otherwise.
bool IsLevelScriptName(const std::string& name, const std::vector<std::string>& levels, std::string& why);

// Whether the level `name` is one of `levels` (the content's list of the
// game's levels): the same name, or a name of the same file.
bool IsListedLevel(const std::string& name, const std::vector<std::string>& levels);

// Whether the three texts compile as Lua chunks (they are not run); the
// compiler's message otherwise.
bool StateCompiles(const std::string& scene, const std::string& panel, const std::string& tasks,
                   std::string& message);

}  // namespace levelstate
