// The player profiles: the list in the order they were added, which one is
// active, the level screens that decide when the save file is written, and
// the save file "profiles.lua" itself.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "game/base/Profile.h"
#include "timer/RefCounted.h"

class CLevelScreen;
struct lua_State;

// What one sandboxed run of the save file (or of a piece of a level state
// in it) may spend: processor time, compiling included; instructions of the
// Lua machine; and memory the script state gains over what it held when the
// run began (compiling included). A text that goes past any of them is
// damaged. Time is the bound that holds whatever the text does: a single
// instruction may cost milliseconds (comparing two strings of 16 MB), and
// compiling, which runs no instruction, takes time that grows with the
// square of the length for some shapes of text. The run looks at its
// clock, and at close requests, about every 20 ms and between pieces of
// 1 KB of the text it compiles: a runaway text is stopped within a little
// more than `seconds` of processor time, and a close request (a close
// signal, the window's close) stops it within about 20 ms of wall time
// plus one instruction, when the program has the processor. The defaults
// lie far above what a real file needs: six players with level states of
// 150 KB each (a file of about 1 MB) take under 10,000 instructions, under
// 2 MB and a few milliseconds.
//
// What the file hands to the game's own objects is copied outside the
// script state, so the memory budget does not see it: a small file can
// build strings of many megabytes in Lua and hand them over again and
// again. The file's run therefore also counts the players it adds and
// every text it gives them (names, level names, level states, counted
// each time one is given) by the bytes it takes in the file written back,
// escaped (a NUL in a name is written as four bytes, twice): a file
// within the budget is written back as a file of a few megabytes at most.
// It is refused past either budget. The game writes at most six players
// and a level state of a few kilobytes; a file at these budgets is still
// written in well under a second, so no save holds a close request for
// longer.
//
// A file larger than `fileBytes`, far larger than any the game writes, is
// refused before it is read.
struct ProfileLoadBudget {
  long long instructions = 50000000;
  size_t bytes = size_t(128) << 20;
  double seconds = 1.0;
  int players = 64;
  size_t handedBytes = size_t(4) << 20;
  size_t fileBytes = size_t(16) << 20;
};

// A budget's size as its messages give it: "4 MB", or "1000 bytes" when it
// is not a whole number of megabytes.
std::string BudgetSizeText(size_t bytes);

// What runs that share one budget (the pieces of one saved level state)
// have spent of it so far.
struct ProfileLoadSpent {
  double seconds = 0;
  long long instructions = 0;
};

class CProfileManager {
 public:
  // The instance, made on first use.
  static CProfileManager* GetInstance();
  // Ends the instance (releasing every profile); the next GetInstance makes
  // a fresh one. The program calls it in its exit order; tests between cases.
  static void Destroy();

  bool HasProfiles() const { return !m_profiles.empty(); }
  // Names are compared exactly, letter case included.
  bool HasProfile(const std::string& name) const;
  // False when the name exists; else a new inactive profile is appended.
  bool AddNewProfile(const std::string& name);
  // False when absent; else the profile leaves the list.
  bool DeleteProfile(const std::string& name);
  CPointer<CProfile> GetProfile(const std::string& name) const;
  // The first active profile in list order, or none.
  CPointer<CProfile> GetCurrentProfile() const;
  // False when absent. Otherwise every profile is deactivated in list order
  // (the active one captures the game's settings), then the named one is
  // activated (its settings applied). While the save file runs only the
  // flags change (IsReadingFile).
  bool SetCurrentProfile(const std::string& name);
  // A player switched on or off by a script: CProfile::SetActive with the
  // game's settings, or while the save file runs the flag alone.
  void SetProfileActive(CProfile& profile, bool active);
  // The save file runs (LoadSaveText): its calls into the game only record
  // values. No setting is applied (no window-mode switch, cursor or volume,
  // and so no message), none captured, no level state read, no screen
  // reached and nothing saved; the settings of the player current at the
  // end are applied once, after the file is accepted.
  bool IsReadingFile() const { return m_readingFile; }
  std::vector<std::string> GetProfileNames() const;

  void SetFilePath(const std::string& path) { m_filePath = path; }
  const std::string& GetFilePath() const { return m_filePath; }

  // True when the engine runs full screen (false without an engine).
  static bool IsFullScreen();
  void SetCustomCursorFlag(bool enabled) { m_customCursor = enabled; }
  bool GetCustomCursorFlag() const { return m_customCursor; }
  // What a profile captures of the running game: the engine's full-screen
  // state and the custom-cursor field.
  ProfileGameSettings GetGameSettings() const { return {IsFullScreen(), m_customCursor}; }

  // The level screens' rule (P previous, C current):
  //   P none:  P := C, C := screen; saves when P or the screen is set.
  //   screen none: P := none; nothing saved.
  //   else:    C := screen; saves.
  void SetCurrentLevelScreen(CLevelScreen* screen);
  // The current level screen; never one that has been destroyed.
  CLevelScreen* GetCurrentLevelScreen() const { return m_currentLevelScreen; }
  // How a save asks the current level screen for its state: the level
  // screens install it (the profiles sit below the game's screens). Until
  // one is installed a save asks nothing.
  using LevelStateSaver = bool (*)(CLevelScreen* screen);
  void SetLevelStateSaver(LevelStateSaver saver) { m_levelStateSaver = saver; }
  // Asks the current level screen, when there is one, to put its state
  // into the current profile now. The shut-down calls it before it lets go
  // of the level screen, so that its save holds the level as it is then.
  void CaptureCurrentLevelState();
  // The level screen's destructor, after SetCurrentLevelScreen(none): the
  // screen is going, so neither field may name it any more.
  void OnLevelScreenDestroyed(CLevelScreen* screen);

  // Reads the save file once at start-up. First removes the temporary save
  // files that processes no longer running left beside it (a save cut short
  // by a kill); a running process's file is left. A missing or empty file
  // is an empty set. A file larger than the budget's file size is not read
  // (an Error row says so). Such a file, a file with a wrong checksum, or
  // one whose script fails to compile or to run, is renamed
  // "profiles.lua.bad" and so is a file whose run goes past its budget
  // (SetLoadBudget); when that name cannot be used, the first of
  // "profiles.lua.bad1" to "profiles.lua.bad99" where nothing is yet. The
  // Warning row names the file kept, or says that it could not be kept
  // (it then stays, and the next save replaces it). A file whose run a
  // close request stopped stays as it is (KeepFileAsItIs). The script runs
  // as text only, in an environment holding only assert and GetGameManager.
  // Answers true.
  bool LoadProfiles();
  // What LoadProfiles does with the file's bytes: the checksum, then the
  // sandboxed run under the load budget. Answers false when the text is
  // refused (a wrong checksum, a script that fails or runs past its
  // budget, or a run a close request stopped); the caller decides what
  // becomes of the file. The run only records (IsReadingFile); an accepted
  // text then applies the settings of the player it leaves current, once.
  // A refused text leaves nothing of what it did: the players it added go,
  // the players there before get back what they held, and the game's
  // settings (window mode, cursor, volumes), which it never touched, stay
  // as they were, as if there had been no file. A player of a read text
  // whose story has ended (the last level name kStoryEndLevelName) keeps
  // no level state.
  bool LoadSaveText(const std::string& bytes);
  // The budget of the sandboxed run of the file (the defaults unless set).
  void SetLoadBudget(const ProfileLoadBudget& budget) { m_loadBudget = budget; }
  // The same budget holds for each piece of a saved level's state.
  const ProfileLoadBudget& GetLoadBudget() const { return m_loadBudget; }
  // A close request stopped the reading of saved data (the file at the
  // start, or a level state in it): what was read is not all the file
  // holds, so it is neither judged nor replaced. The file is not kept
  // aside, and the saves of this run leave it as it is (each says so in a
  // Warning row), for the next start to read it whole.
  void KeepFileAsItIs() { m_keepFileAsItIs = true; }
  bool IsFileKeptAsItIs() const { return m_keepFileAsItIs; }
  // The player declined to quit after a close request: when the file is
  // kept as it is, the game goes on with its saves off, and the player is
  // told so at the next save, as of a save that cannot be written. (While
  // the game closes, a skipped save tells no one: nothing is lost.)
  void OnQuitDeclined() { m_tellSkippedSaves = m_keepFileAsItIs; }
  // Writes the file: builds the text, checks that it compiles, and replaces
  // the file atomically. On any failure the old file stays, an Error row
  // is written, the player is told in a message box (once, until a save
  // succeeds again) and the answer is false. After KeepFileAsItIs nothing
  // is written: a Warning row says so, the player is told after
  // OnQuitDeclined, and the answer is true. While the game closes on a
  // close signal no box is shown: a Warning row tells what it would have.
  bool SaveProfiles();
  // The text SaveProfiles writes (LF line ends, checksum included; empty
  // without profiles). Active profiles capture the game's settings first.
  std::string BuildSaveText();

  CProfileManager(const CProfileManager&) = delete;
  CProfileManager& operator=(const CProfileManager&) = delete;

 private:
  CProfileManager() = default;
  ~CProfileManager() = default;
  void KeepFileAside();
  // The message box that says a save failed.
  void TellSaveFailed();
  // The highest number tried after ".bad" for a damaged file.
  static constexpr int kMaxKeptFileNumber = 99;

  std::vector<CPointer<CProfile>> m_profiles;
  std::string m_filePath;
  // The rule asks only whether a previous level screen is remembered; the
  // flag keeps that answer when the screen itself is destroyed and its
  // pointer cleared.
  bool m_previousRemembered = false;
  CLevelScreen* m_previousLevelScreen = nullptr;
  CLevelScreen* m_currentLevelScreen = nullptr;
  bool m_customCursor = true;
  ProfileLoadBudget m_loadBudget;
  bool m_keepFileAsItIs = false;
  bool m_readingFile = false;
  bool m_tellSkippedSaves = false;
  LevelStateSaver m_levelStateSaver = nullptr;
  // The player has been told of a failed save since the last good one.
  bool m_saveFailureTold = false;
};

// Compiles the save file's text (text chunks only) without running it.
// False with the compiler's message when it does not compile.
bool CompileProfileScript(const std::string& text, std::string& message);
// Runs the save file's text as text only, in an environment holding only
// assert and GetGameManager, with the strings' methods out of reach, within
// the budget (what it hands the game's objects included); a failure (going
// past the budget too) is reported as every script error. False when it
// failed to compile or to run.
bool RunProfileScript(const std::string& text, const std::string& chunkName,
                      const ProfileLoadBudget& budget = ProfileLoadBudget());

// The one sandbox for untrusted Lua text (the save file, the level states
// inside it): runs the text as text only in the script host's state, in an
// environment that holds nothing but what `prepare` (may be null) puts into
// it, with the strings' methods out of reach and within the budget.
// `prepare` gets the environment table as its argument and may answer a
// collector function. On success the one value the run answers stays on
// the stack for the caller: the chunk's first result when that is a table,
// else the collector's answer (nil without a collector). On failure
// nothing is left, `error` says why (`noun`, "the file" say, names the text
// in the budgets' messages), and the answer is false. With `spent`, the run
// shares the budget's time and instructions with the runs before it that
// were given the same record, and adds its own spending to it.
bool RunSandboxedText(const std::string& text, const std::string& chunkName, const ProfileLoadBudget& budget,
                      int (*prepare)(lua_State*), const char* noun, std::string& error,
                      ProfileLoadSpent* spent = nullptr);
