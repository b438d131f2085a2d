// The game's application object: the window, title and save folder, the
// start-up and shut-down order of the whole program, the game's part of
// every frame (hidden keys, custom cursor, the global timer), the debug
// texts, the reactions to focus loss (the pause screen), to a close request
// (the quit question) and to a warning (a scripted message), and Shutdown,
// which saves the settings and the profiles.
#pragma once
#include <string>

#include "app/Application.h"
#include "app/PerformanceCounter.h"
#include "framework/QuestionListener.h"
#include "game/base/GameServices.h"

namespace OrvexFramework {

class CEntity;
class CAnimationEffector;

class GameApp : public CApplication, public CQuestionListener, public CGameServices {
 public:
  GameApp();
  // The cursor entity goes and its name is emptied, the entity check runs,
  // then the shell and the engine front shut down.
  ~GameApp() override;

  bool Update(float dt) override;
  bool Render() override;
  bool FocusLost() override;
  // The open console has the keyboard only in tester mode, where the
  // tester key closes it again. A console that a script error opened for
  // any other player leaves the keys to the game.
  bool IsKeyboardTaken() const override;
  // Without ask-before-exit: saves and quits. With it: the "Q_EXIT"
  // question (layer 102400, depth 500000) and ask-before-exit cleared.
  // The window stays in both cases.
  bool ExitRequested() override;
  bool IsFullScreen() const override { return CApplication::IsFullScreen(); }
  void SetFullScreen(bool full) override { CApplication::SetFullScreen(full); }
  bool Init() override;
  // The warning as a scripted message ("MSG_WARNING"): line breaks become
  // spaces, the text is wrapped to 450 px in "GUITextFont", and the
  // current profile's full-screen setting is switched on.
  void ShowMessage(const std::string& caption, const std::string& text) override;
  // "Q_EXIT" answered yes saves and quits; the pause screen's answer ends
  // the paused state.
  void OnAnswer(const std::string& id, bool yes) override;

  // Quit flag := save; writes the window mode to the ini; with save, the
  // profiles are written. Shutdown(false) cancels a pending quit.
  void Shutdown(bool save);
  // Opens the pause screen (layer 102000) over a current screen that
  // allows it, unless the game is paused already; answers whether it did.
  bool ShowPauseScreen();

  void SetCustomCursor(const std::string& name) override;
  const std::string& GetCustomCursor() const override { return m_customCursorName; }
  void SetCustomCursorVisible(bool visible) override;
  bool IsCustomCursorEnabled() const override { return m_customCursorEnabled; }
  bool IsCustomCursorVisible() const override;
  void EnableCustomCursor(bool on) override;
  CEntity* GetCursorEntity() const { return m_cursorEntity; }

  void SetAskBeforeExit(bool ask) override { m_askBeforeExit = ask; }
  bool GetAskBeforeExit() const { return m_askBeforeExit; }
  void EnableProfilingInfo(bool on);
  bool IsProfilingInfoEnabled() const { return m_profilingInfo; }
  // The profiling panel (null before Init).
  CProfilingCounter* GetProfilingCounter() const { return m_profilingCounter.Get(); }
  void SetRunWhenInactive(bool run) override;
  bool IsPaused() const { return m_paused; }

  // Drags the mouse along the punishment path from where it is; does
  // nothing while a punishment runs.
  void EnableFastClickPunishment();
  // From the start of a punishment until the frame after its path ended.
  bool IsFastClickPunishmentEnabled() const { return m_punishmentRunning; }

  // The application's steps of applying a profile's settings.
  void ApplyProfileSettings(bool fullScreen, bool customCursor) override;

  static void DisableExitRequests();
  static void EnableExitRequests();

  // Loads the ten game fonts into the game font table.
  static void LoadFonts();
  // The per-user data folder with the sub-path when it can be written;
  // otherwise the "Storage path error" box and the empty text.
  static std::string FindSaveFolder(const std::string& subPath);
  // Sets up crash reports for the folder once per process (unless
  // in-process runs turned the filters off).
  static void SetupCrashReporting(const std::string& folder, const std::string& appName);
  // The crash dump base: the folder (the program's folder when empty), a
  // "/" unless it ends in a separator, then "memory.dmp".
  static std::string MakeDumpBase(const std::string& folder);
  // Moves base + n + ".zip" to n + 1 for n from 4 down to 0, so the six
  // newest snapshots remain and base + "0.zip" is free for the new one.
  static void RotateCrashSnapshots(const std::string& dumpBase);
  // In-process runs of the program leave the process's fault handlers alone.
  static void SetCrashFiltersAllowed(bool allowed);
  // In-process runs that test entities on their own start without the
  // first screen (Init's last step is left out). Off by default.
  static void SetFirstScreenSkipped(bool skipped);
  static bool IsFirstScreenSkipped();

 private:
  // The start of the screen chain: the distributor's logo at layer 1.
  void OpenFirstScreen();
  // Takes the save folder: its lock file first, before any other file is
  // touched, then the search of FindSaveFolder (the program's folder when
  // that fails, locked in the same way). A lock that another copy holds
  // leaves the game marked as already running, with nothing else done.
  void ClaimSaveFolder(const std::string& subPath);
  // The lock of the folder's lock file: false when another copy holds it.
  bool LockFolder(const std::string& folder);
  bool m_alreadyRunning = false;

  bool m_customCursorEnabled = true;
  std::string m_customCursorName;
  CEntity* m_cursorEntity = nullptr;  // owned by the entity manager once added
  bool m_askBeforeExit = false;
  bool m_profilingInfo = false;
  CPointer<CProfilingCounter> m_profilingCounter;
  bool m_paused = false;
  // The punishment's dummy and its effector, made on first use and owned
  // by the entity manager.
  CEntity* m_punishmentDummy = nullptr;
  CAnimationEffector* m_punishmentEffector = nullptr;
  bool m_punishmentRunning = false;
};

// The application object (the global engine), or null.
GameApp* GetGameApp();

// Runs the entity manager's duplication check, or logs that it cannot.
void CheckForEntityDuplication();

}  // namespace OrvexFramework
