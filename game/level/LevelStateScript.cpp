// Reading a saved level state: each of its three texts runs in the save
// file's sandbox (ProfileManager.h), and what it answers is copied out as
// plain values. The current form is data: a chunk that answers a table.
// The form the game wrote before is code that called the play field, the
// panel and the tasks; it runs against stand-ins that only write down what
// it asked for, so that no call of it reaches the game, and what they
// wrote down is read as the data form. A scene that writes its own state as
// code (GetLevelGameStateDump) saves that code before the data of the
// panel and the tasks; the code runs alone against the stand-ins.
#include "game/level/LevelStateScript.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "framework/script/ScriptManager.h"
#include "game/base/ProfileManager.h"
#include "game/base/ProfileSaveText.h"
#include "platform/Clock.h"
#include "platform/Events.h"

namespace levelstate {

namespace {

// The stand-ins of the older form, whose three pieces run as one text. The
// chunk gets the sandbox's environment and answers the collector: the
// function that hands over, after the run, what the text wrote down:
// {scene = the gameState it assigned, panel = {...}, tasks = {...}}. A cube
// given the object of the empty name showed nothing: it had broken.
const char kStandIns[] = R"(
local env = ...
local noop = function() end
local cubes, tools, ignored, tasks = {}, {}, {}, {}
local objectMethods = {SetToolState = noop, SetOpacity = noop, ResetClippingRect = noop, RenderIcon = noop,
                       IsToolObject = function() return false end}
local objectMeta = {__index = objectMethods}
local function object(name) return setmetatable({name = name}, objectMeta) end
local function nameOf(o) if type(o) == "table" then return o.name end return nil end
local panel = {UpdateCounterAndTopObjectPosition = noop, SetCurrentTaskGroup = noop,
               HasToolObject = function() return false end}
function panel:AddTaskObject(group, index, y, o)
  local name = nameOf(o)
  if name == "" then name = nil end
  cubes[#cubes + 1] = {group = group, index = index, y = y, object = name, gone = name == nil}
end
function panel:AddEmptyTaskCube(group, index, y) cubes[#cubes + 1] = {group = group, index = index, y = y} end
function panel:AddToolObject(o) tools[#tools + 1] = nameOf(o) end
local level = {GetGamePanel = function() return panel end}
function level:AddTask(t) if type(t) == "table" then tasks[#tasks + 1] = t.saved end end
local taskMethods = {}
function taskMethods:AddObject(name) local o = self.saved.objects o[#o + 1] = name end
function taskMethods:OnObjectFound(name) local f = self.saved.found f[#f + 1] = name end
function taskMethods:SetHighPriority(on) self.saved.priority = on end
function taskMethods:SetRequiredCubeIndex(index) self.saved.cube = index end
local taskMeta = {__index = taskMethods}
env.Task = function(location, singular, plural)
  return setmetatable({saved = {location = location, singular = singular, plural = plural, objects = {}, found = {}}},
                      taskMeta)
end
env.playField = {GetLevelScreen = function() return level end, GetObject = function(_, name) return object(name) end,
                 HasObject = function() return true end, RemoveObject = noop, DeleteObject = noop, AddTool = noop,
                 IgnoreOnTestPoint = function(_, name) ignored[#ignored + 1] = name end}
env.assert, env.pairs = assert, pairs
env.AssignZoneMethods, env.auxAttachInPlace = noop, noop
return function()
  return {scene = rawget(env, "gameState"), panel = {cubes = cubes, tools = tools},
          tasks = {ignored = ignored, tasks = tasks}}
end
)";

// Pushes the stand-ins' chunk (trusted text, with its own small
// environment). It is compiled once per script state and kept in the
// registry under the address of its text: each call of it makes new
// stand-ins, and it writes no globals, so the calls share nothing.
void PushStandIns(lua_State* state) {
  lua_rawgetp(state, LUA_REGISTRYINDEX, kStandIns);
  if (lua_isfunction(state, -1)) return;
  lua_pop(state, 1);
  if (luaL_loadbufferx(state, kStandIns, sizeof kStandIns - 1, "=level state stand-ins", "t") != LUA_OK)
    lua_error(state);
  lua_newtable(state);
  for (const char* name : {"setmetatable", "type", "rawget", "assert", "pairs"}) {
    lua_getglobal(state, name);
    lua_setfield(state, -2, name);
  }
  lua_setupvalue(state, -2, 1);
  lua_pushvalue(state, -1);
  lua_rawsetp(state, LUA_REGISTRYINDEX, kStandIns);
}

// The sandbox's preparing function: runs the stand-ins over the sandbox's
// environment.
int PrepareStandIns(lua_State* state) {
  PushStandIns(state);
  lua_pushvalue(state, 1);
  lua_call(state, 1, 1);
  return 1;
}

// ---- Copying out ----

// Limits of what a copy reads: tables nested this deep, this many values
// in all.
constexpr int kDeepest = 8;
constexpr int kMostValues = 20000;
// The script stack's slots one table's level of a copy or a write takes
// while it works (the copy, the key, the value, their copies), with room
// to spare. Lua promises a C caller only a few free slots and checks no
// push, so every level makes its own room first: a nested table would
// otherwise write past the end of the stack.
constexpr int kSlotsPerLevel = 8;

class Reader {
 public:
  Reader(lua_State* state, std::string& why) : m_state(state), m_why(why) {}

  bool Fail(const std::string& text) {
    if (m_why.empty()) m_why = text;
    return false;
  }

  bool Count(const std::string& where) {
    if (++m_values <= kMostValues) return true;
    return Fail(where + " holds more than " + std::to_string(kMostValues) + " values");
  }

  bool Number(int index, const std::string& where, double& out) {
    if (lua_type(m_state, index) != LUA_TNUMBER) return Fail(where + " is not a number");
    out = lua_tonumber(m_state, index);
    if (!std::isfinite(out) || std::fabs(out) > kLargestNumber)
      return Fail(where + " holds the number " + NumberText(out) + ", larger than any level state holds");
    return true;
  }

  bool Integer(int index, const std::string& where, int& out) {
    double value = 0;
    if (!Number(index, where, value)) return false;
    if (value != std::floor(value)) return Fail(where + " holds " + NumberText(value) + ", not a whole number");
    out = int(value);
    return true;
  }

  bool Text(int index, const std::string& where, std::string& out) {
    if (lua_type(m_state, index) != LUA_TSTRING) return Fail(where + " is not a text");
    size_t length = 0;
    const char* text = lua_tolstring(m_state, index, &length);
    if (length > kLongestText)
      return Fail(where + " holds a text of " + std::to_string(length) + " bytes, longer than any level state holds");
    out.assign(text, length);
    return true;
  }

  // The field `key` of the table at `table` onto the stack (read raw).
  void Field(int table, const char* key) {
    lua_pushstring(m_state, key);
    lua_rawget(m_state, table < 0 ? table - 1 : table);
  }

  bool OptionalText(int table, const char* key, const std::string& where, std::string& out) {
    Field(table, key);
    const bool ok = lua_isnil(m_state, -1) || Text(-1, where + "." + key, out);
    lua_pop(m_state, 1);
    return ok;
  }

  // A list of texts (the field `key`, absent: empty).
  bool Names(int table, const char* key, const std::string& where, std::vector<std::string>& out) {
    Field(table, key);
    bool ok = true;
    if (lua_istable(m_state, -1)) {
      const size_t n = lua_rawlen(m_state, -1);
      for (size_t i = 1; ok && i <= n; ++i) {
        lua_rawgeti(m_state, -1, int(i));
        std::string name;
        ok = Count(where) && Text(-1, where + "." + key + "[" + std::to_string(i) + "]", name);
        if (ok) out.push_back(name);
        lua_pop(m_state, 1);
      }
    } else if (!lua_isnil(m_state, -1)) {
      ok = Fail(where + "." + key + " is not a list");
    }
    lua_pop(m_state, 1);
    return ok;
  }

  // Each entry of the list `key` of the table at `table`, on the top of the
  // stack while `read` runs.
  template <class Read>
  bool Each(int table, const char* key, const std::string& where, Read read) {
    Field(table, key);
    bool ok = true;
    if (lua_istable(m_state, -1)) {
      const size_t n = lua_rawlen(m_state, -1);
      for (size_t i = 1; ok && i <= n; ++i) {
        lua_rawgeti(m_state, -1, int(i));
        const std::string item = where + "." + key + "[" + std::to_string(i) + "]";
        ok = Count(where) && (lua_istable(m_state, -1) ? read(item) : Fail(item + " is not a table"));
        lua_pop(m_state, 1);
      }
    } else if (!lua_isnil(m_state, -1)) {
      ok = Fail(where + "." + key + " is not a list");
    }
    lua_pop(m_state, 1);
    return ok;
  }

  bool Panel(SavedPanel& panel) {
    const std::string where = "the panel";
    return Each(-1, "cubes", where,
                [&](const std::string& item) {
                  SavedCube cube;
                  Field(-1, "group");
                  bool ok = Text(-1, item + ".group", cube.group);
                  lua_pop(m_state, 1);
                  Field(-1, "index");
                  ok = ok && Integer(-1, item + ".index", cube.index);
                  lua_pop(m_state, 1);
                  double y = 0;
                  Field(-1, "y");
                  ok = ok && Number(-1, item + ".y", y);
                  lua_pop(m_state, 1);
                  cube.y = float(y);
                  ok = ok && OptionalText(-1, "object", item, cube.object);
                  Field(-1, "gone");
                  cube.gone = lua_toboolean(m_state, -1) != 0;
                  lua_pop(m_state, 1);
                  if (ok) panel.cubes.push_back(cube);
                  return ok;
                }) &&
           Names(-1, "tools", where, panel.tools);
  }

  bool Tasks(SavedTasks& tasks) {
    const std::string where = "the tasks";
    return Names(-1, "ignored", where, tasks.ignored) &&
           Each(-1, "tasks", where, [&](const std::string& item) {
             SavedTask task;
             Field(-1, "location");
             bool ok = Text(-1, item + ".location", task.location);
             lua_pop(m_state, 1);
             Field(-1, "singular");
             ok = ok && Text(-1, item + ".singular", task.singular);
             lua_pop(m_state, 1);
             ok = ok && OptionalText(-1, "plural", item, task.plural);
             ok = ok && Names(-1, "objects", item, task.objects) && Names(-1, "found", item, task.found);
             Field(-1, "priority");
             task.highPriority = lua_toboolean(m_state, -1) != 0;
             lua_pop(m_state, 1);
             Field(-1, "cube");
             if (ok && !lua_isnil(m_state, -1)) ok = Integer(-1, item + ".cube", task.requiredCube);
             lua_pop(m_state, 1);
             if (ok) tasks.tasks.push_back(task);
             return ok;
           });
  }

  // A copy of the table at the top of the stack, pushed, holding only
  // texts, numbers, booleans and tables of them under text or whole-number
  // keys.
  bool CopyTable(const std::string& where, int depth) {
    if (depth > kDeepest) return Fail(where + " nests tables deeper than " + std::to_string(kDeepest));
    if (!lua_checkstack(m_state, kSlotsPerLevel)) return Fail(where + " found no room on the script stack");
    lua_newtable(m_state);  // the copy, above the source
    lua_pushnil(m_state);
    while (lua_next(m_state, -3)) {
      // key at -2, value at -1
      std::string key;
      if (lua_type(m_state, -2) == LUA_TSTRING) {
        if (!Text(-2, where + " key", key)) return Abandon(3);
      } else {
        int index = 0;
        if (!Integer(-2, where + " key", index)) return Abandon(3);
        key = "[" + std::to_string(index) + "]";
      }
      const std::string item = where + (key[0] == '[' ? key : "." + key);
      if (!Count(where)) return Abandon(3);
      lua_pushvalue(m_state, -2);  // the key again, for the copy
      if (!Value(-2, item, depth)) return Abandon(4);
      lua_rawset(m_state, -5);
      lua_pop(m_state, 1);  // the value
    }
    return true;
  }

 private:
  // Pushes a checked copy of the value at `index`.
  bool Value(int index, const std::string& where, int depth) {
    switch (lua_type(m_state, index)) {
      case LUA_TBOOLEAN:
        lua_pushboolean(m_state, lua_toboolean(m_state, index));
        return true;
      case LUA_TNUMBER: {
        double value = 0;
        if (!Number(index, where, value)) return false;
        lua_pushnumber(m_state, value);
        return true;
      }
      case LUA_TSTRING: {
        std::string text;
        if (!Text(index, where, text)) return false;
        lua_pushlstring(m_state, text.data(), text.size());
        return true;
      }
      case LUA_TTABLE:
        lua_pushvalue(m_state, index);
        if (!CopyTable(where, depth + 1)) return false;
        lua_remove(m_state, -2);
        return true;
      default:
        return Fail(where + " holds a " + std::string(lua_typename(m_state, lua_type(m_state, index))) +
                    ", which a level state cannot hold");
    }
  }

  bool Abandon(int values) {
    lua_pop(m_state, values);
    return false;
  }

  lua_State* m_state;
  std::string& m_why;
  int m_values = 0;
};

// The older form as the profile hands it back: the pieces one after the
// other, a line feed after every ';' (its comments end there).
std::string Joined(std::initializer_list<const std::string*> texts) {
  std::string out;
  for (const std::string* text : texts) {
    for (char c : *text) {
      out += c;
      if (c == ';') out += '\n';
    }
    out += '\n';
  }
  return out;
}

// The current form's texts begin so; the older form never did.
bool IsDataForm(const std::string& text) { return text.compare(0, 6, "return") == 0; }

// Runs a text; its answer stays on the stack. The texts of one saved
// level share one budget: `spent` holds what the ones before spent.
bool RunText(const std::string& text, const std::string& what, const std::string& level, lua_CFunction prepare,
             ProfileLoadSpent& spent, std::string& why) {
  std::string error;
  if (!RunSandboxedText(text, "=saved " + what + " of " + level, CProfileManager::GetInstance()->GetLoadBudget(),
                        prepare, "the saved state", error, &spent)) {
    why = "its " + what + " failed: " + error;
    return false;
  }
  return true;
}

// Whether the value on the top of the stack is a table.
bool HoldsTable(lua_State* state, const std::string& what, std::string& why) {
  if (lua_istable(state, -1)) return true;
  why = "its " + what + " holds no table";
  return false;
}

// Pushes the field `key` of the table at `index` (read raw).
void PushField(lua_State* state, int index, const char* key) {
  lua_pushstring(state, key);
  lua_rawget(state, index);
}

}  // namespace

void DropSceneState() {
  if (lua_State* state = CScriptManager::GetInstance()->GetLuaState()) lua_pop(state, 1);
}

namespace {

bool IsName(const std::string& key) {
  static const char* const kReserved[] = {"and",  "break", "do",    "else", "elseif", "end",    "false",
                                          "for",  "function", "goto", "if",   "in",     "local",  "nil",
                                          "not",  "or",    "repeat", "return", "then", "true",  "until", "while"};
  if (key.empty() || std::isdigit(static_cast<unsigned char>(key[0]))) return false;
  for (char c : key)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return std::none_of(std::begin(kReserved), std::end(kReserved), [&](const char* word) { return key == word; });
}

// The most bytes the statements of a saved state may take: far above what
// a level's state makes (a few kilobytes), far below what a forged one
// could (each of 20,000 names of 1 KB written seven times, escaped).
constexpr size_t kMostStatementBytes = size_t(4) << 20;

// The statements of a read state are written under the budget that the
// state was read under: what is left of its processor time, close requests
// looked at as the writing goes (at its start and every 20 ms of processor
// time), and a bound on their size. Each check is made between two
// statements (or values), none of which is larger than a few kilobytes.
class StatementBudget {
 public:
  StatementBudget(const ProfileLoadBudget& limits, const ProfileLoadSpent& spent, std::string& why)
      : m_seconds(limits.seconds), m_cpuStart(plat::ThreadCpuSeconds() - spent.seconds), m_why(why) {}

  // False, with `why`, once `text` is past the size or the time is spent or
  // a close request waits. A close request also keeps the save file as it
  // is, as when it stops the reading of the state.
  bool Allows(const std::string& text) {
    if (text.size() > kMostStatementBytes)
      return Refuse("its statements would take more than " + BudgetSizeText(kMostStatementBytes));
    const double now = plat::ThreadCpuSeconds();
    if (now - m_cpuStart > m_seconds) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%g", m_seconds);
      return Refuse(std::string("the saved state ran past its time budget of ") + seconds + " s");
    }
    if (now - m_lastLook >= kLookEvery) {
      m_lastLook = now;
      if (plat::CloseRequestPending()) {
        CProfileManager::GetInstance()->KeepFileAsItIs();
        return Refuse("the saved state was stopped by a close request");
      }
    }
    return true;
  }

 private:
  static constexpr double kLookEvery = 0.02;

  bool Refuse(const std::string& text) {
    m_why = text;
    return false;
  }

  double m_seconds;
  double m_cpuStart;
  double m_lastLook = -std::numeric_limits<double>::infinity();
  std::string& m_why;
};

// Writes the value at `index` (a table's keys in order: whole numbers,
// then texts). With a budget, what it writes is held to it.
class Writer {
 public:
  Writer(lua_State* state, std::string& why, StatementBudget* budget = nullptr)
      : m_state(state), m_why(why), m_budget(budget) {}

  bool Value(int index, const std::string& where, int depth, std::string& out) {
    index = lua_absindex(m_state, index);
    if (++m_values > kMostValues) return Fail(where + " holds more than " + std::to_string(kMostValues) + " values");
    if (m_budget && !m_budget->Allows(out)) return false;
    switch (lua_type(m_state, index)) {
      case LUA_TBOOLEAN:
        out += lua_toboolean(m_state, index) ? "true" : "false";
        return true;
      case LUA_TNUMBER: {
        const double value = lua_tonumber(m_state, index);
        if (!std::isfinite(value) || std::fabs(value) > kLargestNumber)
          return Fail(where + " holds the number " + NumberText(value) + ", larger than any level state holds");
        out += NumberText(value);
        return true;
      }
      case LUA_TSTRING: {
        size_t length = 0;
        const char* text = lua_tolstring(m_state, index, &length);
        if (length > kLongestText) return Fail(where + " holds a text longer than any level state holds");
        out += "'" + EscapeLuaLiteral(std::string(text, length)) + "'";
        return true;
      }
      case LUA_TTABLE:
        return Table(index, where, depth + 1, out);
      default:
        return Fail(where + " holds a " + std::string(lua_typename(m_state, lua_type(m_state, index))) +
                    ", which a level state cannot hold");
    }
  }

 private:
  bool Fail(const std::string& text) {
    m_why = text;
    return false;
  }

  bool Table(int index, const std::string& where, int depth, std::string& out) {
    if (depth > kDeepest) return Fail(where + " nests tables deeper than " + std::to_string(kDeepest));
    if (!lua_checkstack(m_state, kSlotsPerLevel)) return Fail(where + " found no room on the script stack");
    std::vector<double> numbers;
    std::vector<std::string> names;
    lua_pushnil(m_state);
    while (lua_next(m_state, index)) {
      lua_pop(m_state, 1);
      if (lua_type(m_state, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char* key = lua_tolstring(m_state, -1, &length);
        names.emplace_back(key, length);
      } else if (lua_type(m_state, -1) == LUA_TNUMBER && lua_tonumber(m_state, -1) == std::floor(lua_tonumber(m_state, -1)) &&
                 std::fabs(lua_tonumber(m_state, -1)) <= kLargestNumber) {
        numbers.push_back(lua_tonumber(m_state, -1));
      } else {
        lua_pop(m_state, 1);
        return Fail(where + " has a key that is neither a text nor a whole number");
      }
    }
    std::sort(numbers.begin(), numbers.end());
    std::sort(names.begin(), names.end());
    out += "{";
    bool first = true;
    for (double number : numbers) {
      lua_rawgeti(m_state, index, int(number));
      out += std::string(first ? "" : ", ") + "[" + NumberText(number) + "] = ";
      first = false;
      const bool ok = Value(-1, where + "[" + NumberText(number) + "]", depth, out);
      lua_pop(m_state, 1);
      if (!ok) return false;
    }
    for (const std::string& name : names) {
      if (name.size() > kLongestText) return Fail(where + " has a key longer than any level state holds");
      lua_pushlstring(m_state, name.data(), name.size());
      lua_rawget(m_state, index);
      out += std::string(first ? "" : ", ") + (IsName(name) ? name : "['" + EscapeLuaLiteral(name) + "']") + " = ";
      first = false;
      const bool ok = Value(-1, where + "." + name, depth, out);
      lua_pop(m_state, 1);
      if (!ok) return false;
    }
    out += "}";
    return true;
  }

  lua_State* m_state;
  std::string& m_why;
  StatementBudget* m_budget;
  int m_values = 0;
};

}  // namespace

bool CallSceneLevelState(std::string& text, std::string& why) {
  lua_State* state = CScriptManager::GetInstance()->GetLuaState();
  if (!state) {
    why = "there is no script state";
    return false;
  }
  const int top = lua_gettop(state);
  lua_getglobal(state, "GetLevelState");
  if (!lua_isfunction(state, -1)) {
    lua_settop(state, top);
    why = "the scene has no function GetLevelState";
    return false;
  }
  if (lua_pcall(state, 0, 1, 0) != LUA_OK) {
    why = "GetLevelState failed: " + CScriptManager::ErrorText(state, -1);
    lua_settop(state, top);
    return false;
  }
  if (!lua_istable(state, -1)) {
    lua_settop(state, top);
    why = "GetLevelState answered no table";
    return false;
  }
  std::string body;
  Writer writer(state, why);
  const bool ok = writer.Value(-1, "the scene's state", 0, body);
  lua_settop(state, top);
  if (ok) text = "return " + body + "\n";
  return ok;
}

std::string CallSceneGameStateDump(std::string& why) {
  why.clear();
  lua_State* state = CScriptManager::GetInstance()->GetLuaState();
  if (!state) {
    why = "there is no script state";
    return std::string();
  }
  const int top = lua_gettop(state);
  lua_getglobal(state, "GetLevelGameStateDump");
  std::string text;
  if (!lua_isfunction(state, -1)) {
    why = "the scene has neither GetLevelState nor GetLevelGameStateDump";
  } else if (lua_pcall(state, 0, 1, 0) != LUA_OK) {
    why = "GetLevelGameStateDump failed: " + CScriptManager::ErrorText(state, -1);
  } else if (lua_type(state, -1) != LUA_TSTRING && lua_type(state, -1) != LUA_TNUMBER) {
    why = "GetLevelGameStateDump answered no text";
  } else {
    size_t length = 0;
    const char* answer = lua_tolstring(state, -1, &length);
    text.assign(answer, length);
  }
  lua_settop(state, top);
  return text;
}

std::vector<std::string> GameLevelScripts() {
  std::vector<std::string> levels;
  lua_State* state = CScriptManager::GetInstance()->GetLuaState();
  if (!state) return levels;
  lua_getglobal(state, "GameLevels");
  if (lua_istable(state, -1)) {
    const size_t n = lua_rawlen(state, -1);
    for (size_t i = 1; i <= n; ++i) {
      lua_rawgeti(state, -1, int(i));
      if (lua_type(state, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char* name = lua_tolstring(state, -1, &length);
        levels.emplace_back(name, length);
      }
      lua_pop(state, 1);
    }
  }
  lua_pop(state, 1);
  return levels;
}

bool HasGameLevelList() {
  lua_State* state = CScriptManager::GetInstance()->GetLuaState();
  if (!state) return false;
  lua_getglobal(state, "GameLevels");
  const bool has = lua_istable(state, -1);
  lua_pop(state, 1);
  return has;
}

void ForgetSceneStateFunctions() {
  lua_State* state = CScriptManager::GetInstance()->GetLuaState();
  if (!state) return;
  for (const char* name : {"GetLevelState", "GetLevelGameStateDump"}) {
    lua_pushnil(state);
    lua_setglobal(state, name);
  }
}

bool SceneHasLevelState() {
  lua_State* state = CScriptManager::GetInstance()->GetLuaState();
  if (!state) return false;
  lua_getglobal(state, "GetLevelState");
  const bool has = lua_isfunction(state, -1);
  lua_pop(state, 1);
  return has;
}

namespace {

// ReadSavedState, with what the read spent of its budget in `spent`.
bool ReadSavedStateSpending(const SavedTexts& texts, const std::string& level, SavedPanel& panel,
                            SavedTasks& tasks, ProfileLoadSpent& spent, std::string& why) {
  lua_State* state = CScriptManager::GetInstance()->GetLuaState();
  if (!state) {
    why = "there is no script state";
    return false;
  }
  const int top = lua_gettop(state);
  why.clear();
  Reader reader(state, why);
  bool ok = false;
  // The panel and the tasks written as data.
  const auto readData = [&] {
    bool read = RunText(texts.panel, "panel state", level, nullptr, spent, why) &&
                HoldsTable(state, "panel state", why) &&
                reader.Panel(panel);
    lua_settop(state, top);
    read = read && RunText(texts.tasks, "task state", level, nullptr, spent, why) &&
           HoldsTable(state, "task state", why) &&
           reader.Tasks(tasks);
    lua_settop(state, top);
    return read;
  };
  if (IsDataForm(texts.scene)) {
    ok = readData() && RunText(texts.scene, "scene state", level, nullptr, spent, why);
  } else if (IsDataForm(texts.panel) && IsDataForm(texts.tasks)) {
    // A scene that writes its state as code (GetLevelGameStateDump), with
    // the panel and the tasks as data: the scene's text runs alone against
    // the stand-ins, which hand over the gameState it assigned.
    ok = readData() && RunText(Joined({&texts.scene}), "scene state", level, &PrepareStandIns, spent, why) &&
         HoldsTable(state, "scene state", why);
    if (ok) {
      const int record = lua_gettop(state);
      PushField(state, record, "scene");
      lua_remove(state, record);
    }
  } else {
    // The older form: one run of the joined pieces against the stand-ins.
    ok = RunText(Joined({&texts.scene, &texts.panel, &texts.tasks}), "state", level, &PrepareStandIns, spent,
                    why) &&
         HoldsTable(state, "state", why);
    if (ok) {
      const int record = lua_gettop(state);
      PushField(state, record, "panel");
      ok = HoldsTable(state, "panel state", why) && reader.Panel(panel);
      lua_settop(state, record);
      PushField(state, record, "tasks");
      ok = ok && HoldsTable(state, "task state", why) && reader.Tasks(tasks);
      lua_settop(state, record);
      PushField(state, record, "scene");
      lua_remove(state, record);
    }
  }
  // The scene's table on the top: a checked copy of it takes its place.
  ok = ok && HoldsTable(state, "scene state", why) && reader.CopyTable("the scene's state", 0);
  if (ok) {
    lua_replace(state, top + 1);
    lua_settop(state, top + 1);
  } else {
    lua_settop(state, top);
  }
  return ok;
}

}  // namespace

bool ReadSavedState(const SavedTexts& texts, const std::string& level, SavedPanel& panel, SavedTasks& tasks,
                    std::string& why) {
  ProfileLoadSpent spent;
  return ReadSavedStateSpending(texts, level, panel, tasks, spent, why);
}

namespace {

std::string Quoted(const std::string& text) { return "'" + EscapeLuaLiteral(text) + "'"; }

// The panel's statements, appended to `text` under the budget.
bool PanelStatements(const SavedPanel& panel, StatementBudget& budget, std::string& text) {
  text +=
      "do\n\tlocal panel = playField:GetLevelScreen():GetGamePanel();\tassert(panel ~= nil);\n"
      "-- Tasks on cubes -----------------------------------------\n";
  for (const SavedCube& cube : panel.cubes) {
    if (!budget.Allows(text)) return false;
    const std::string place = Quoted(cube.group) + ", " + std::to_string(cube.index) + ", " + NumberText(cube.y);
    if (cube.gone)
      text += "\tpanel:AddTaskObject(" + place + ", nil);\n";
    else if (cube.object.empty())
      text += "\tpanel:AddEmptyTaskCube(" + place + ");\n";
    else
      text += "\tpanel:AddTaskObject(" + place + ", playField:GetObject(" + Quoted(cube.object) + "));\n";
  }
  text += "-- Tool list ----------------------------------------------\n";
  for (const std::string& tool : panel.tools) {
    if (!budget.Allows(text)) return false;
    text += "\tpanel:AddToolObject(playField:GetObject(" + Quoted(tool) + "));\n";
  }
  text += "end\n";
  return budget.Allows(text);
}

// The tasks' statements, appended to `text` under the budget. The work is
// linear in the names: a task's found names are looked up in a set of its
// objects.
bool TaskStatements(const SavedTasks& tasks, StatementBudget& budget, std::string& text) {
  if (!tasks.ignored.empty()) {
    text += "-- ignore objects ------------------------------------------\ndo\n";
    for (const std::string& name : tasks.ignored) {
      if (!budget.Allows(text)) return false;
      text += "\tplayField:IgnoreOnTestPoint(" + Quoted(name) + ");\n";
    }
    text += "end\n------------------------------------------------------------\n";
  }
  for (const SavedTask& task : tasks.tasks) {
    if (!budget.Allows(text)) return false;
    std::vector<std::string> all = task.objects;
    std::unordered_set<std::string> listed(task.objects.begin(), task.objects.end());
    for (const std::string& name : task.found)
      if (listed.insert(name).second) all.push_back(name);
    if (all.empty()) continue;
    text += "do\n\tlocal task = Task(" + Quoted(task.location) + ", " + Quoted(task.singular) + ", " +
            Quoted(task.plural) + ");\n";
    for (const std::string& name : all) {
      if (!budget.Allows(text)) return false;
      text += "\tassert(playField:HasObject(" + Quoted(name) + "));\ttask:AddObject(" + Quoted(name) + ");\n";
    }
    for (const std::string& name : task.found) {
      if (!budget.Allows(text)) return false;
      const std::string n = Quoted(name);
      text += "\tdo\n\t\ttask:OnObjectFound(" + n + ");\t-- collected object\n"
              "\t\tlocal object = playField:GetObject(" + n + ");\n"
              "\t\tobject:SetToolState(gameState.toolMap[" + n + "] ~= nil and true or false);\n"
              "\t\tif (object:IsToolObject() == true and "
              "playField:GetLevelScreen():GetGamePanel():HasToolObject(object) == true) then\n"
              "\t\t\tplayField:RemoveObject(" + n + ");\tplayField:AddTool(object);\tobject:SetOpacity(0.0);"
              "\tobject:ResetClippingRect();\tobject:RenderIcon(true);\tauxAttachInPlace(object, playField);\n"
              "\t\telse\n\t\t\tplayField:DeleteObject(" + n + ");\n\t\tend\n\tend\n";
    }
    if (task.highPriority) text += "\ttask:SetHighPriority(true);\n";
    if (task.requiredCube != -1) text += "\ttask:SetRequiredCubeIndex(" + std::to_string(task.requiredCube) + ");\n";
    text += "\tplayField:GetLevelScreen():AddTask(task);\nend\n\n";
  }
  text +=
      "playField:GetLevelScreen():GetGamePanel():UpdateCounterAndTopObjectPosition();\n"
      "playField:GetLevelScreen():GetGamePanel():SetCurrentTaskGroup('RootZoomZone');\n";
  return budget.Allows(text);
}

}  // namespace

bool StatementsOfSavedState(const SavedTexts& texts, const std::string& level, std::string& statements,
                            std::string& why) {
  lua_State* state = CScriptManager::GetInstance()->GetLuaState();
  if (!state) {
    why = "there is no script state";
    return false;
  }
  SavedPanel panel;
  SavedTasks tasks;
  ProfileLoadSpent spent;
  if (!ReadSavedStateSpending(texts, level, panel, tasks, spent, why)) return false;
  StatementBudget budget(CProfileManager::GetInstance()->GetLoadBudget(), spent, why);
  std::string text = "gameState = ";
  Writer writer(state, why, &budget);
  bool ok = writer.Value(-1, "the scene's state", 0, text);
  DropSceneState();
  if (ok) text += std::string("\n") + kZoneMethodsSnippet;
  ok = ok && PanelStatements(panel, budget, text) && TaskStatements(tasks, budget, text);
  if (ok) statements.swap(text);
  return ok;
}

}  // namespace levelstate
