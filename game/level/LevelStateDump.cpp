/*
 * Writes a level's panel and tasks as Lua chunks that return tables, and checks a read state and a
 * saved level name before either is used. The writers build their text from Literal and
 * NumberText, so names are quoted and numbers read back to the same value. The checkers test in a
 * fixed order and stop at the first refused value, answering false with a sentence about it in
 * `why`. IsLevelScriptName and IsListedLevel compare files by real place (links followed), so two
 * spellings of one file count as the same level.
 */
#include "game/level/LevelStateDump.h"

#include "game/base/ProfileManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <map>
#include <sstream>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "game/base/ProfileSaveText.h"

namespace levelstate {

// Appended after a scene text that assigns gameState. The assert makes such a text fail when it
// runs if it has no zoomZones.
const char* const kZoneMethodsSnippet =
    "\n-- assign zoom-zone methods ------------------------------------\n"
    "assert(gameState.zoomZones ~= nil);for i,zone in pairs(gameState.zoomZones) do\n"
    "\tAssignZoneMethods(zone);end\n"
    "----------------------------------------------------------------\n";

std::string NumberText(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::setprecision(17) << value;
  return out.str();
}

namespace {

std::string Literal(const std::string& text) { return "'" + EscapeLuaLiteral(text) + "'"; }

std::string NameList(const std::vector<std::string>& names) {
  std::string text = "{";
  // Example: the names a and b give {'a', 'b'}, and an empty list gives {}.
  for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + Literal(names[i]);
  return text + "}";
}

// A set is written in its sorted order.
std::string NameList(const std::set<std::string>& names) {
  return NameList(std::vector<std::string>(names.begin(), names.end()));
}

}  // namespace

std::string PanelStateText(const SavedPanel& panel) {
  std::string text = "return {\n  cubes = {\n";
  for (const SavedCube& cube : panel.cubes) {
    // A cube row looks like {group = 'g', index = 2, y = 140}. The object and gone fields are
    // added only when the object is non-empty or the cube is gone.
    text += "    {group = " + Literal(cube.group) + ", index = " + std::to_string(cube.index) +
            ", y = " + NumberText(cube.y);
    if (!cube.object.empty()) text += ", object = " + Literal(cube.object);
    if (cube.gone) text += ", gone = true";
    text += "},\n";
  }
  return text + "  },\n  tools = " + NameList(panel.tools) + ",\n}\n";
}

std::string TaskStateText(const std::set<std::string>& ignored, const std::list<CTask>& tasks) {
  std::string text = "return {\n  ignored = " + NameList(ignored) + ",\n  tasks = {\n";
  for (const CTask& task : tasks) {
    // A task with neither remaining nor found objects is left out of the text.
    if (task.GetRemainingObjects().empty() && task.GetFoundObjects().empty()) continue;
    text += "    {location = " + Literal(task.GetLocationName()) + ", singular = " + Literal(task.GetTextSingular()) +
            ", plural = " + Literal(task.GetTextPlural()) + ",\n     objects = " + NameList(task.GetRemainingObjects()) +
            ", found = " + NameList(task.GetFoundObjects());
    // The priority and cube fields appear only when they differ from their defaults, false and -1.
    if (task.IsHighPriorityTask()) text += ", priority = true";
    if (task.GetRequiredCubeIndex() != -1) text += ", cube = " + std::to_string(task.GetRequiredCubeIndex());
    text += "},\n";
  }
  return text + "  },\n}\n";
}

namespace {

bool Refuse(std::string& why, const std::string& text) {
  why = text;
  return false;
}

// `where` begins the refusal sentence, as in: the toolbar names the object "x", which the scene
// does not have.
bool CheckObject(const std::string& name, const LevelShape& level, const std::string& where, std::string& why) {
  if (level.objects.count(name)) return true;
  return Refuse(why, where + " names the object \"" + name + "\", which the scene does not have");
}

bool CheckGroup(const std::string& name, const LevelShape& level, const std::string& where, std::string& why) {
  if (level.groups.count(name)) return true;
  return Refuse(why, where + " names the task group \"" + name + "\", which the level does not have");
}

bool CheckPanel(const SavedPanel& panel, const LevelShape& level, std::string& why) {
  for (const SavedCube& cube : panel.cubes) {
    const std::string where = "a cube of the panel";
    if (!CheckGroup(cube.group, level, where, why)) return false;
    // Indexes run from 0 to cubes - 1, so with the default 6 cubes both -1 and 6 are refused.
    if (cube.index < 0 || cube.index >= level.cubes)
      return Refuse(why, where + " has the index " + std::to_string(cube.index) + ", past the group's " +
                             std::to_string(level.cubes) + " cubes");
    // An empty object is allowed, since the cube showed nothing.
    if (!cube.object.empty() && !CheckObject(cube.object, level, where, why)) return false;
  }
  for (const std::string& tool : panel.tools)
    if (!CheckObject(tool, level, "the toolbar", why)) return false;
  return true;
}

bool CheckTasks(const SavedTasks& tasks, const LevelShape& level, std::string& why) {
  for (const std::string& name : tasks.ignored)
    if (!CheckObject(name, level, "the ignore list", why)) return false;
  std::map<std::string, size_t> owner;  // object -> the task that holds it
  for (size_t i = 0; i < tasks.tasks.size(); ++i) {
    const SavedTask& task = tasks.tasks[i];
    const std::string where = "the task \"" + task.singular + "\"";
    if (!CheckGroup(task.location, level, where, why)) return false;
    // -1 means no required cube. Any other value uses the cube index range, so with 6 cubes the
    // allowed values run from -1 to 5.
    if (task.requiredCube < -1 || task.requiredCube >= level.cubes)
      return Refuse(why, where + " requires the cube " + std::to_string(task.requiredCube) + ", past the group's " +
                             std::to_string(level.cubes) + " cubes");
    // A name may appear in both lists of one task. The first task to hold a name keeps it in
    // `owner`, and a different task holding it is refused.
    for (const std::vector<std::string>* names : {&task.objects, &task.found})
      for (const std::string& name : *names) {
        if (!CheckObject(name, level, where, why)) return false;
        const auto held = owner.emplace(name, i);
        if (!held.second && held.first->second != i)
          return Refuse(why, where + " holds the object \"" + name + "\", which another task holds too");
      }
  }
  return true;
}

}  // namespace

bool CheckSavedState(const SavedPanel& panel, const SavedTasks& tasks, const LevelShape& level, std::string& why) {
  // The panel is checked first, and && stops at the first failure, so `why` keeps that reason.
  return CheckPanel(panel, level, why) && CheckTasks(tasks, level, why);
}

namespace {

// Where the game's own level scripts lie.
constexpr char kLevelFolder[] = "data/Scripts/Levels/";
// No level script has a longer name.
constexpr size_t kLongestLevelName = 255;

// The real place of a path (links followed), or the empty text when it
// does not exist.
std::string RealPlace(const std::string& path) {
  // realpath with a null buffer allocates its answer, which is freed here. It fails for a missing
  // file, which gives the empty text.
  char* real = realpath(plat::ResolvePath(path).c_str(), nullptr);
  if (!real) return std::string();
  const std::string out = real;
  std::free(real);
  return out;
}

// Whether one of `levels` is the file at the real place `place`.
bool ListsPlace(const std::string& place, const std::vector<std::string>& levels) {
  // Every listed level is resolved on each call. One that does not exist resolves to the empty
  // text, which matches no place, since both callers pass a non-empty place.
  for (const std::string& level : levels)
    if (RealPlace(level) == place) return true;
  return false;
}

}  // namespace

bool IsListedLevel(const std::string& name, const std::vector<std::string>& levels) {
  // An exact name matches without touching the file system. Otherwise both sides are compared by
  // real place, and a name that does not resolve matches nothing.
  if (std::find(levels.begin(), levels.end(), name) != levels.end()) return true;
  const std::string place = RealPlace(name);
  return !place.empty() && ListsPlace(place, levels);
}

bool IsLevelScriptName(const std::string& name, const std::vector<std::string>& levels, std::string& why) {
  const std::string folder = kLevelFolder;
  // The length is checked first, so the later checks never walk an overlong name.
  if (name.size() > kLongestLevelName) {
    why = "a name of " + std::to_string(name.size()) + " characters is no level script's";
    return false;
  }
  // The name must start with the folder and name something past it, so "data/Scripts/Levels/"
  // alone is refused.
  if (name.compare(0, folder.size(), folder) != 0 || name.size() == folder.size()) {
    why = "it names no file under " + folder;
    return false;
  }
  // A std::string may hold a NUL, which would cut the name short once it is handed on as a C
  // string.
  if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) {
    why = "it holds a backslash or a NUL";
    return false;
  }
  // Splits on '/' and refuses empty, "." or ".." steps. A doubled '/', a trailing '/' (the last
  // step is empty) and a ".." step all fail. The loop ends once start passes the end of the name.
  for (size_t start = 0; start <= name.size();) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string step = name.substr(start, end - start);
    if (step.empty() || step == "." || step == "..") {
      why = "it leaves the straight way into " + folder;
      return false;
    }
    start = end + 1;
  }
  if (!plat::FileExists(name)) {
    why = "there is no such file";
    return false;
  }
  // A link under the folder may lead anywhere: the file's real place must
  // lie in the folder's.
  const std::string place = RealPlace(name);
  const std::string home = RealPlace(folder);
  // Comparing against home plus '/' keeps out a sibling folder whose path only begins with home's,
  // such as Levels2 beside Levels.
  if (place.empty() || home.empty() || place.compare(0, home.size() + 1, home + "/") != 0) {
    why = "its real place lies outside " + folder;
    return false;
  }
  // Other scripts lie there too (the levels' shared parts, the mini-games).
  if (ListsPlace(place, levels)) return true;
  why = "it is none of the game's levels";
  return false;
}

bool StateCompiles(const std::string& scene, const std::string& panel, const std::string& tasks,
                   std::string& message) {
  // The texts are compiled in the order scene, panel, tasks. The first that fails stops the loop
  // and leaves its message.
  for (const std::string* text : {&scene, &panel, &tasks})
    if (!CompileProfileScript(*text, message)) return false;
  return true;
}

}  // namespace levelstate
