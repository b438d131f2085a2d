// Script classes "CProfile" and "CProfileManager", and the sandboxed run of
// the profile save file.
#include "game/application/ProfileScript.h"

#include "timer/RefCounted.h"

// luabind reaches a counted profile through this.
template <class T>
T* get_pointer(const CPointer<T>& pointer) {
  return pointer.Get();
}

#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <unistd.h>

#include <luabind/luabind.hpp>

#include "framework/script/ScriptManager.h"
#include "game/base/Profile.h"
#include "game/base/ProfileManager.h"
#include "game/base/ProfileSaveText.h"
#include "game/level/LevelScreen.h"
#include "game/level/LevelStateScript.h"
#include "base/HtmlLog.h"
#include "platform/Clock.h"
#include "platform/Events.h"

namespace {

// A script's switch captures the settings the profile manager reads (while
// the save file runs, only the flag is stored).
void SetProfileActive(CProfile& profile, bool active) { CProfileManager::GetInstance()->SetProfileActive(profile, active); }

bool ReadingFile() { return CProfileManager::GetInstance()->IsReadingFile(); }

// The save file's run reaches no level screen, and saves nothing.
CLevelScreen* GetCurrentLevelScreenForScripts(const CProfileManager& profiles) {
  return ReadingFile() ? nullptr : profiles.GetCurrentLevelScreen();
}

void SetCurrentLevelScreenForScripts(CProfileManager& profiles, CLevelScreen* screen) {
  if (!ReadingFile()) profiles.SetCurrentLevelScreen(screen);
}

// What the save file's run has handed to the game's objects so far, against
// its budget: the players, and the bytes the texts take in the file written
// back. Set only while the file runs (RunProfileScript): the game's own
// scripts hand over what they like.
struct Handed {
  const ProfileLoadBudget* limits;
  int players = 0;
  size_t bytes = 0;
};
Handed* g_handed = nullptr;

// Counts what a call of the running file hands over, before it is taken;
// past a budget the call raises the script error that stops the run (the
// script host turns the exception into one).
void Hand(int players, size_t bytes) {
  if (!g_handed) return;
  g_handed->players += players;
  g_handed->bytes += std::min(bytes, g_handed->limits->handedBytes + 1);
  if (g_handed->players > g_handed->limits->players)
    throw std::runtime_error("the file adds more than its budget of " + std::to_string(g_handed->limits->players) +
                             " players");
  if (g_handed->bytes > g_handed->limits->handedBytes)
    throw std::runtime_error("the file hands the game texts of more than its budget of " +
                             BudgetSizeText(g_handed->limits->handedBytes));
}

// What is left of the budget of handed texts.
size_t Room() {
  return g_handed->bytes >= g_handed->limits->handedBytes ? 0 : g_handed->limits->handedBytes - g_handed->bytes;
}

// The bytes `texts` take in the file written back (`size` counts one).
// Texts longer than the room left are past it whatever their escaping,
// which never shortens: their length stands for them, and their bytes are
// not looked at.
size_t Written(std::initializer_list<const std::string*> texts, size_t (*size)(const std::string&)) {
  size_t length = 0;
  for (const std::string* text : texts) length += text->size();
  if (length > Room()) return length;
  size_t bytes = 0;
  for (const std::string* text : texts) bytes += size(*text);
  return bytes;
}

bool AddNewProfileCounted(CProfileManager& profiles, const std::string& name) {
  if (g_handed && !profiles.HasProfile(name)) Hand(1, Written({&name}, &SavedSizeOfName));
  return profiles.AddNewProfile(name);
}

void SetLastLevelNameCounted(CProfile& profile, const std::string& name) {
  if (g_handed) Hand(0, Written({&name}, &SavedSizeOfLiteral));
  profile.SetLastLevelName(name);
}

void SetLastLevelStateDumpCounted(CProfile& profile, const std::string& scene, const std::string& panel,
                                  const std::string& tasks) {
  if (g_handed) Hand(0, Written({&scene, &panel, &tasks}, &SavedSizeOfStatePart));
  profile.SetLastLevelStateDump(scene, panel, tasks);
}

// A scene that restores its level by running this text gets statements
// rebuilt from the checked saved state, never the file's own text
// (levelstate::StatementsOfSavedState); a state that cannot be read gives
// the empty text and a Warning row. For saving, the profile's own text.
// The save file's own run reads no state and builds no statements: it gets
// the empty text, as for a player without a saved level (no file the game
// writes asks for it, and each read would cost a budget of its own).
std::string GetLastLevelStateDumpForScripts(const CProfile& profile, bool forSaving) {
  if (!forSaving && ReadingFile()) return std::string();
  if (forSaving || !profile.HasLastLevelState()) return profile.GetLastLevelStateDump(forSaving);
  std::string statements, why;
  const levelstate::SavedTexts texts{profile.GetSavedSceneState(), profile.GetSavedPanelState(),
                                     profile.GetSavedTaskState()};
  if (levelstate::StatementsOfSavedState(texts, profile.GetLastLevelName(), statements, why)) return statements;
  CHtmlLog::GetInstance()->Warning("CProfile::GetLastLevelStateDump : The saved state of the level \"" +
                                   profile.GetLastLevelName().substr(0, 200) + "\" is refused: " + why);
  return std::string();
}

}  // namespace

bool RegisterProfile(lua_State* state) {
  using luabind::class_;
  luabind::module(state)[class_<CProfile, CPointer<CProfile>>("CProfile")
                             .def("GetName", &CProfile::GetName)
                             .def("IsActive", &CProfile::IsActive)
                             .def("SetActive", &SetProfileActive)
                             .def("SetSoundVolume", &CProfile::SetSoundVolume)
                             .def("GetSoundVolume", &CProfile::GetSoundVolume)
                             .def("SetMusicVolume", &CProfile::SetMusicVolume)
                             .def("GetMusicVolume", &CProfile::GetMusicVolume)
                             .def("SetFullScreenModeEnabled", &CProfile::SetFullScreenModeEnabled)
                             .def("IsFullScreenModeEnabled", &CProfile::IsFullScreenModeEnabled)
                             .def("SetCustomCursorEnabled", &CProfile::SetCustomCursorEnabled)
                             .def("IsCustomCursorEnabled", &CProfile::IsCustomCursorEnabled)
                             .def("SetLastLevelName", &SetLastLevelNameCounted)
                             .def("GetLastLevelName", &CProfile::GetLastLevelName)
                             .def("IsStoryFinished", &CProfile::IsStoryFinished)
                             .def("SetLastLevelStateDump", &SetLastLevelStateDumpCounted)
                             .def("GetLastLevelStateDump", &GetLastLevelStateDumpForScripts)
                             // Read in files of an earlier version only.
                             .def("SetStoryFinished", &CProfile::SetStoryFinished)];
  return true;
}

bool RegisterProfileManager(lua_State* state) {
  using luabind::class_;
  luabind::module(state)[class_<CProfileManager>("CProfileManager")
                             .def("HasProfiles", &CProfileManager::HasProfiles)
                             .def("HasProfile", &CProfileManager::HasProfile)
                             .def("AddNewProfile", &AddNewProfileCounted)
                             .def("DeleteProfile", &CProfileManager::DeleteProfile)
                             .def("GetProfile", &CProfileManager::GetProfile)
                             .def("GetCurrentProfile", &CProfileManager::GetCurrentProfile)
                             .def("SetCurrentProfile", &CProfileManager::SetCurrentProfile)
                             .def("GetCurrentLevelScreen", &GetCurrentLevelScreenForScripts)
                             .def("SetCurrentLevelScreen", &SetCurrentLevelScreenForScripts)];
  return true;
}

bool CompileProfileScript(const std::string& text, std::string& message) {
  // A state of its own: compiling needs no registrations, and saving works
  // whatever the script host's state is doing.
  lua_State* state = luaL_newstate();
  if (!state) {
    message = "no memory for a script state";
    return false;
  }
  const bool ok = luaL_loadbufferx(state, text.data(), text.size(), "=profiles", "t") == LUA_OK;
  if (!ok) message = CScriptManager::ErrorText(state, -1);
  lua_close(state);
  return ok;
}

namespace {

// Copies the global `name` (read raw, so no guard on the globals runs) into
// the table on the top of the stack.
void CopyGlobal(lua_State* state, const char* name) {
  lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushstring(state, name);
  lua_rawget(state, -2);
  lua_setfield(state, -3, name);
  lua_pop(state, 1);
}

// The count hook runs every this many instructions (or as often as a
// smaller budget needs).
constexpr int kHookStep = 10000;

// How often the watchdog has a run look at its clock and at close requests.
// One instruction may cost milliseconds (comparing or joining strings of
// many megabytes), so counting instructions alone bounds no time.
constexpr std::chrono::milliseconds kWatchTick(20);

// The compiler is fed the text this many bytes at a time, and the clock
// (and, when the watchdog asks, close requests) is looked at between two
// pieces: compiling runs no instruction, and some shapes of text compile in
// time that grows with the square of their length.
constexpr size_t kCompilePiece = 1024;

// A failed run that left more than this collects at once.
constexpr long long kCollectAfterGrowth = 1 << 20;

// Why a run was stopped before its end, other than by its own error.
enum class Stop { kNone, kTime, kCloseRequest };

// The spending of one sandboxed run. It is the user data of the allocator
// that the state uses during the run, which is how the count hook finds it.
struct RunBudget {
  lua_Alloc allocator;  // the state's own, which does the work
  void* allocatorData;
  size_t byteLimit;
  long long growth = 0;  // bytes gained since the run began (frees count off)
  bool memoryRefused = false;
  long long instructionsLeft;
  int hookStep;  // instructions between two calls of the count hook
  double cpuStart;  // the thread's processor time when the run began
  double seconds;   // the processor time the run may take
  std::atomic<bool> look{false};  // the watchdog asks for a look at close requests
  Stop stopped = Stop::kNone;
  const char* noun;  // what the messages call the text ("the file")
};

// Refuses a block that would take the state's gain past the limit; Lua
// then raises its memory error. Shrinking and freeing always succeed.
void* BudgetAllocate(void* data, void* block, size_t oldSize, size_t newSize) {
  RunBudget* budget = static_cast<RunBudget*>(data);
  // Without a block the old size is a type code, not a size.
  const size_t old = block ? oldSize : 0;
  if (newSize > old) {
    const size_t more = newSize - old;
    const long long room = static_cast<long long>(budget->byteLimit) - budget->growth;
    if (room < 0 || more > static_cast<unsigned long long>(room)) {
      budget->memoryRefused = true;
      return nullptr;
    }
  }
  void* result = budget->allocator(budget->allocatorData, block, oldSize, newSize);
  if (newSize == 0) {
    // Garbage from before the run that the collector frees during it makes
    // no room: the gain never counts below nothing.
    budget->growth = std::max(0LL, budget->growth - static_cast<long long>(old));
  } else if (result) {
    budget->growth += static_cast<long long>(newSize) - static_cast<long long>(old);
    // Lua collects and asks again after a refusal; a block given then
    // means the run goes on.
    if (newSize > old) budget->memoryRefused = false;
  }
  return result;
}

RunBudget* BudgetOf(lua_State* state) {
  void* data = nullptr;
  lua_getallocf(state, &data);
  return static_cast<RunBudget*>(data);
}

// Notes in the budget why the run must stop now, if it must: its processor
// time is spent, or (looked at only when the watchdog asks, as it pumps the
// window system) a close request waits.
bool MustStop(RunBudget& budget) {
  if (plat::ThreadCpuSeconds() - budget.cpuStart > budget.seconds)
    budget.stopped = Stop::kTime;
  else if (budget.look.exchange(false) && plat::CloseRequestPending())
    budget.stopped = Stop::kCloseRequest;
  return budget.stopped != Stop::kNone;
}

// Raises the error of a run that was stopped.
int RaiseStop(lua_State* state, const RunBudget& budget) {
  if (budget.stopped == Stop::kCloseRequest) return luaL_error(state, "%s was stopped by a close request", budget.noun);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", budget.seconds);
  return luaL_error(state, "%s ran past its time budget of %s s", budget.noun, seconds);
}

// Called every hookStep instructions to count them, and at the next
// instruction after the watchdog armed it with a count of 1 to look at the
// clock and at close requests (the instructions since the last count are
// then not counted: the time budget is the bound that holds).
void CountHook(lua_State* state, lua_Debug*) {
  RunBudget* budget = BudgetOf(state);
  const bool armed = lua_gethookcount(state) != budget->hookStep;
  if (armed) lua_sethook(state, &CountHook, LUA_MASKCOUNT, budget->hookStep);
  if (!armed) {
    budget->instructionsLeft -= budget->hookStep;
    if (budget->instructionsLeft <= 0) luaL_error(state, "%s ran past its instruction budget", budget->noun);
  }
  if (MustStop(*budget)) RaiseStop(state, *budget);
}

// Asks the running text, every tick while a run is armed, to look at its
// clock and at close requests: it arms the count hook for the next
// instruction (lua_sethook may be called from another thread) and sets the
// budget's flag, which the compiler's reader also reads. One thread serves
// every run of the process (a thread per run costs more than a small
// file's whole run); it waits while no run is armed. A run without it (no
// thread could be started) is still bounded by its instructions and by the
// clock between pieces of the text.
class Watchdog {
 public:
  // Made at the first use, and again in a child process after a fork
  // (which has no copy of the thread). Never destroyed: the thread waits
  // until the process ends.
  static Watchdog& Instance() {
    static Watchdog* instance = nullptr;
    static pid_t owner = 0;
    if (!instance || owner != getpid()) {
      instance = new Watchdog;
      owner = getpid();
    }
    return *instance;
  }

  // The run of `budget` on `state` is watched until Disarm; answers the run
  // watched before (a run inside a run), for Disarm to watch again.
  std::pair<lua_State*, RunBudget*> Arm(lua_State* state, RunBudget* budget) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::pair<lua_State*, RunBudget*> previous(m_state, m_budget);
    m_state = state;
    m_budget = budget;
    m_wake.notify_one();
    return previous;
  }
  // Under the lock, so that no hook is armed once the run has ended and the
  // state's own hook is back.
  void Disarm(std::pair<lua_State*, RunBudget*> previous) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = previous.first;
    m_budget = previous.second;
  }

  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  Watchdog() {
    try {
      std::thread(&Watchdog::Watch, this).detach();
    } catch (const std::system_error&) {
    }
  }

  void Watch() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      if (!m_budget) {
        m_wake.wait(lock);
        continue;
      }
      m_wake.wait_for(lock, kWatchTick);
      if (!m_budget) continue;
      m_budget->look = true;
      lua_sethook(m_state, &CountHook, LUA_MASKCOUNT, 1);
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  lua_State* m_state = nullptr;
  RunBudget* m_budget = nullptr;
};

// The compiler's reader: the text in pieces, none once the run must stop
// (the compiler then sees the end of the text; the caller knows why).
struct TextFeed {
  const std::string* text;
  size_t offset;
  RunBudget* budget;
};

const char* FeedPiece(lua_State*, void* data, size_t* size) {
  TextFeed* feed = static_cast<TextFeed*>(data);
  *size = 0;
  if (feed->offset >= feed->text->size() || MustStop(*feed->budget)) return nullptr;
  *size = std::min(kCompilePiece, feed->text->size() - feed->offset);
  const char* piece = feed->text->data() + feed->offset;
  feed->offset += *size;
  return piece;
}

// The protected part of the run: the text as its argument 1 (a light
// pointer to the text), the chunk name as argument 2 and the preparing
// function as argument 3 (a light pointer, or nil). Compiles the text,
// gives it its environment, lets the preparing function fill that, and runs
// it. Answers the chunk's first result when that is a table, else what the
// collector the preparing function gave back answers (nil without one).
int RunSandboxed(lua_State* state) {
  const std::string& text = *static_cast<const std::string*>(lua_touserdata(state, 1));
  const char* chunkName = lua_tostring(state, 2);
  const lua_CFunction prepare = lua_isnil(state, 3) ? nullptr : *static_cast<const lua_CFunction*>(lua_touserdata(state, 3));
  lua_settop(state, 0);
  // Text only: a precompiled chunk could do what no source can.
  RunBudget* budget = BudgetOf(state);
  TextFeed feed{&text, 0, budget};
  const int status = lua_load(state, &FeedPiece, &feed, chunkName, "t");
  // A text cut short may even have compiled: the stop is what counts.
  if (budget->stopped != Stop::kNone) return RaiseStop(state, *budget);
  if (status != LUA_OK) return lua_error(state);
  // The chunk's only upvalue is its environment: a table with nothing but
  // what the text needs.
  lua_newtable(state);  // 2: the environment
  if (prepare) {
    lua_pushcfunction(state, prepare);
    lua_pushvalue(state, 2);
    lua_call(state, 1, 1);  // 3: the collector, or nil
  } else {
    lua_pushnil(state);
  }
  lua_pushvalue(state, 2);
  lua_setupvalue(state, 1, 1);
  lua_pushvalue(state, 1);
  lua_call(state, 0, 1);  // 4: the chunk's first result
  if (lua_type(state, 4) == LUA_TTABLE) return 1;
  if (lua_isfunction(state, 3)) {
    lua_pushvalue(state, 3);
    lua_call(state, 0, 1);
    return 1;
  }
  lua_pushnil(state);
  return 1;
}

// Fills the save file's environment: assert and GetGameManager.
int PrepareProfileEnvironment(lua_State* state) {
  lua_settop(state, 1);
  CopyGlobal(state, "assert");
  CopyGlobal(state, "GetGameManager");
  return 0;
}

// Takes the strings' methods (the string library, reached as ("x"):rep)
// out of reach while it lives: the file needs none, and some of them do
// unbounded work in one instruction (a pattern search that backtracks).
// The methods' table waits in the registry until it is put back.
class StringMethodsHidden {
 public:
  explicit StringMethodsHidden(lua_State* state) : m_state(state) {
    lua_pushliteral(state, "");
    if (!lua_getmetatable(state, -1)) {
      lua_pop(state, 1);
      return;
    }
    lua_remove(state, -2);  // the string
    lua_getfield(state, -1, "__index");
    m_saved = luaL_ref(state, LUA_REGISTRYINDEX);
    lua_newtable(state);
    lua_setfield(state, -2, "__index");
    m_metatable = luaL_ref(state, LUA_REGISTRYINDEX);
  }
  ~StringMethodsHidden() {
    if (m_metatable == LUA_NOREF) return;
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_metatable);
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_saved);
    lua_setfield(m_state, -2, "__index");
    lua_pop(m_state, 1);
    luaL_unref(m_state, LUA_REGISTRYINDEX, m_saved);
    luaL_unref(m_state, LUA_REGISTRYINDEX, m_metatable);
  }
  StringMethodsHidden(const StringMethodsHidden&) = delete;
  StringMethodsHidden& operator=(const StringMethodsHidden&) = delete;

 private:
  lua_State* m_state;
  int m_saved = LUA_NOREF;
  int m_metatable = LUA_NOREF;
};

}  // namespace

bool RunSandboxedText(const std::string& text, const std::string& chunkName, const ProfileLoadBudget& limits,
                      int (*prepare)(lua_State*), const char* noun, std::string& error, ProfileLoadSpent* spent) {
  CScriptManager* host = CScriptManager::GetInstance();
  lua_State* state = host->GetLuaState();
  if (!state) {
    error = "no script state";
    return false;
  }
  const int top = lua_gettop(state);
  bool ok = false;
  {
    StringMethodsHidden hidden(state);

    // The budget: the state's allocator and count hook for the run, then
    // its own again (a debugging hook that was installed comes back).
    RunBudget budget;
    budget.allocator = lua_getallocf(state, &budget.allocatorData);
    budget.byteLimit = limits.bytes;
    budget.noun = noun;
    // Runs that share the budget: what the earlier ones spent is gone.
    budget.instructionsLeft = std::max<long long>(1, limits.instructions - (spent ? spent->instructions : 0));
    budget.hookStep = int(std::min<long long>(kHookStep, budget.instructionsLeft));
    budget.seconds = limits.seconds;
    const lua_Hook oldHook = lua_gethook(state);
    const int oldMask = lua_gethookmask(state);
    const int oldCount = lua_gethookcount(state);
    lua_setallocf(state, &BudgetAllocate, &budget);
    lua_sethook(state, &CountHook, LUA_MASKCOUNT, budget.hookStep);

    int status;
    {
      budget.cpuStart = plat::ThreadCpuSeconds() - (spent ? spent->seconds : 0.0);
      Watchdog& watchdog = Watchdog::Instance();
      const auto watchedBefore = watchdog.Arm(state, &budget);
      lua_pushcfunction(state, &RunSandboxed);
      lua_pushlightuserdata(state, const_cast<std::string*>(&text));
      lua_pushlstring(state, chunkName.data(), chunkName.size());
      if (prepare)
        lua_pushlightuserdata(state, &prepare);
      else
        lua_pushnil(state);
      status = lua_pcall(state, 3, 1, 0);
      watchdog.Disarm(watchedBefore);
      if (spent) {
        spent->seconds = plat::ThreadCpuSeconds() - budget.cpuStart;
        // The instructions since the last count are not known; the time
        // bounds those.
        spent->instructions = limits.instructions - budget.instructionsLeft;
      }
    }

    lua_sethook(state, oldHook, oldMask, oldCount);
    lua_setallocf(state, budget.allocator, budget.allocatorData);
    ok = status == LUA_OK;
    if (!ok) {
      if (budget.memoryRefused) {
        // Lua's own message says only "not enough memory".
        const std::string file = chunkName.compare(0, 1, "@") == 0 || chunkName.compare(0, 1, "=") == 0
                                     ? chunkName.substr(1)
                                     : chunkName;
        error = file + ": " + noun + " needed more than its memory budget of " + BudgetSizeText(limits.bytes);
      } else {
        error = CScriptManager::ErrorText(state, -1);
      }
      // A close request judges nothing: the text was not read to its end,
      // and the program is closing. The save file keeps what it holds.
      if (budget.stopped == Stop::kCloseRequest) CProfileManager::GetInstance()->KeepFileAsItIs();
      // What the run built is garbage now; a text that went past its
      // memory budget leaves no large block behind (smaller garbage goes
      // with the collector's next steps).
      lua_settop(state, top);
      if (budget.memoryRefused || budget.growth > kCollectAfterGrowth) lua_gc(state, LUA_GCCOLLECT, 0);
    }
  }
  return ok;
}

bool RunProfileScript(const std::string& text, const std::string& chunkName, const ProfileLoadBudget& limits) {
  CScriptManager* host = CScriptManager::GetInstance();
  lua_State* state = host->GetLuaState();
  if (!state) return false;
  CLuaStackGuard guard(state);
  std::string error;
  Handed handed{&limits};
  Handed* const handedBefore = g_handed;
  g_handed = &handed;
  const bool ok = RunSandboxedText(text, chunkName, limits, &PrepareProfileEnvironment, "the file", error);
  g_handed = handedBefore;
  if (ok) return true;
  lua_pushlstring(state, error.data(), error.size());
  host->ReportError();
  lua_pop(state, 1);
  return false;
}
