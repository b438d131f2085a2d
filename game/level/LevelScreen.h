// The screen on which a level is played. It owns no script of its own: its
// play field runs the level's scene script, and the level routes its
// buttons, dialog answers and the game panel's reports to the scene's
// global functions "OnButtonPress" and "OnDialogButtonPress". It holds the
// level's tasks, creates the hidden-objects play field and the game panel,
// flies found objects to the panel, writes the level's state into the
// current profile before every save, and opens the help screen, mini-games
// and the main menu. It is a hint assistant, so the scene's tips and hint
// windows show through it.
#pragma once
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "framework/ButtonListener.h"
#include "framework/QuestionListener.h"
#include "game/hint/HintAssistant.h"
#include "game/level/Task.h"
#include "game/base/VuskScreen.h"

namespace levelstate {
struct SavedTask;
}

class CGameObject;
class CGamePanel;
class CHiddenObjectsPlayField;

class CLevelScreen : public VuskScreen,
                     public CHintAssistant,
                     public OrvexFramework::CQuestionListener,
                     public OrvexFramework::CButtonListener {
 public:
  using TaskList = std::list<CTask>;

  // The game panel's depth on the level screen.
  static constexpr float kPanelDepth = 97.4f;
  // Seconds from a find to the object's arrival at the panel.
  static constexpr float kFlightTime = 2.35f;
  // The id the game panel reports its buttons with.
  static constexpr const char* kPanelInputId = "GAME_PANEL";

  // Named after the scene path, on top of the screen stack; creates the
  // panel and the play field, loads the scene (restore: rebuilt from the
  // current profile's saved state), fills the panel on a fresh level,
  // starts its music (the piece its scene named while loading, else one of
  // the four level musics) and becomes the profile manager's current level
  // screen (which may save the profiles).
  CLevelScreen(const std::string& scene, bool restore);
  // A fresh level (the script constructor).
  explicit CLevelScreen(const std::string& scene) : CLevelScreen(scene, false) {}
  // No longer the current level screen first.
  ~CLevelScreen() override;

  // The fade and the screen's timer only while the play field runs (or
  // while the screen closes); F8 in cheat mode calls the scene's "OnWin".
  void Update(float dt) override;
  void Render() override {}
  // The level is the top again: the tip hides, the scene file runs again,
  // the panel and the play field go.
  void OnActivate() override;
  // Another screen is on top: the play field stops unless it was told to
  // keep running under this one; the panel always stops.
  void OnDeactivate() override;
  // Fade out and go; the scene is freed at once ("OnSceneFree"). Every
  // screen the level opened lets go of it (hints, questions, info, a
  // comic, the help), also one that already fades out, and those still
  // open close with it: they would otherwise answer a level that is gone.
  // A closing level opens nothing more, and a find that lands while it
  // fades out tells the freed scene nothing (see OnObjectAddToPanel).
  void ScreenDestroy() override;
  // The scene's "OnButtonPress"(name).
  void ButtonPress(const std::string& name) override;
  bool CanPauseOnFocusLoss() override { return true; }

  // A dialog, the game panel ("GAME_PANEL") or a mini-game reports: the
  // scene's "OnDialogButtonPress"(id, value), or (id, "true"/"false").
  void OnInput(const std::string& id, const std::string& value) override;
  void OnAnswer(const std::string& id, bool yes) override;

  // Tasks. AddTask keeps a copy; each of its remaining names maps to it
  // (overwriting an earlier task's entry).
  void AddTask(const CTask& task);
  // Mapped to a task and shown in a cube of the panel.
  bool IsTaskObject(const std::string& name) const;
  // The task that holds the name; null when no task does.
  CTask* FindTask(const std::string& name);
  // Same texts as a listed task (singular text, exact).
  bool HasTask(const CTask& task) const;
  bool HasUncompletedTask() const;
  const TaskList& GetTaskList() const { return m_tasks; }

  CGamePanel* GetGamePanel() const { return m_panel; }
  CHiddenObjectsPlayField* GetPlayField() const { return m_playField; }

  // The profiles are saved (with the level as it is), the play field
  // stops, the level goes and the main menu opens. Nothing on a closing
  // level, which opens no help and no mini-game either.
  void ExitToMenu();
  void ShowHelpScreen();
  // The play field stops and the mini-game of that scene opens over the
  // level; its outcome comes back through OnInput.
  void RunMiniGame(const std::string& scene);

  // The level's own piece of music, named by its scene: while the scene
  // loads it replaces the random pick; later it plays at once. A name the
  // audio manager does not know leaves the pick (or what plays) as it is.
  void SetMusic(const std::string& name);
  const std::string& GetMusic() const { return m_music; }

  // The next OnDeactivate leaves the play field running.
  void SkipNextPause() { m_skipNextPause = true; }
  bool IsSkippingNextPause() const { return m_skipNextPause; }

  // The found-object flight: the task is updated, the object pulses and
  // flies to its cube (or the toolbar) and arrives after 2.35 s.
  void OnObjectFound(CGameObject* object);
  // The arrival: a Debug row, the fade, the scene's "OnObjectReachPanel".
  // Nothing on a closing level.
  void OnObjectAddToPanel(CGameObject* object);

  // The saved level's three texts (LevelStateDump.h): the scene's state
  // table as the scene's "GetLevelState"() answers it (false, with `why`,
  // when that call fails or answers what a level state cannot hold), the
  // panel's and the tasks'.
  bool GetSceneState(std::string& text, std::string& why);
  // The scene's state for a scene without "GetLevelState": the text its
  // "GetLevelGameStateDump"() answers (empty, with `why`, when it gives
  // none) followed by the snippet that gives the zoom zones their methods.
  std::string GetGameStateDump(std::string& why);
  std::string GetPanelStateDump();
  std::string GetTaskStateDump();
  // Writes the three texts and the scene path into the current profile.
  // The scene's state is its "GetLevelState" table, or else the text of
  // GetGameStateDump; a scene without either saves its level with only
  // the snippet, which is refused when continued (the level starts new).
  // The profile keeps what it holds (false) without a current profile,
  // once the scene is freed (the level is closing), when the scene did not
  // load whole (its file or "OnSceneLoad" failed, or an object of it had
  // no picture: a later start may bring the saved level back as it was),
  // or when the scene's state table cannot be written or a text does not
  // compile (an Error row names the level then).
  bool SaveLevelState();

  // The saved level of the current profile, for the scene's
  // "OnSceneLoad": each text is read in the save file's sandbox, checked
  // against the level (its objects, the task groups named, the cubes) and
  // only then brought back: the panel, the ignore list and the tasks, with
  // the found objects out of the scene again. On success the scene's state
  // table (a fresh table of plain values) is pushed for the caller. False
  // with a Warning row naming the level and why otherwise: nothing was
  // changed, and the level starts new. `groups`: the level's own task
  // groups, the first being the one shown after the restore. `accept`
  // (may be empty) checks the scene's state table, which lies on the top
  // of the script host's stack while it runs, before anything is brought
  // back: false, with `why` naming the field, refuses the saved state.
  bool RestoreSavedState(const std::vector<std::string>& groups,
                         const std::function<bool(std::string& why)>& accept = {});
  // Whether the saved state was brought back.
  bool IsRestored() const { return m_restored; }
  // The scene file and its "OnSceneLoad" ran without an error.
  bool IsSceneLoaded() const { return m_sceneLoaded; }
  // An object of the scene has no picture: an Error row names the object
  // and the file; the scene goes on without it, but its state is not
  // saved over the profile's.
  void ReportMissingPicture(const std::string& object, const std::string& file);
  // The hint window's check box switches the level's tutorial hints.
  bool KeepsTutorialSwitch() const override { return true; }
  // The click that closed a hint window presses the panel's toolbar
  // button when it lies on it, as the toolbar's hint points there: one
  // click closes the hint and opens (or closes) the toolbar.
  void OnHintClosedByClick(float x, float y) override;

 protected:
  void KeepRunningUnderNextScreen() override { SkipNextPause(); }
  bool IsOwnerClosing() const override { return m_destroyAfterFade || IsDead(); }

 private:
  void PlayLevelMusic();
  void RestoreTask(const levelstate::SavedTask& saved);

  bool m_skipNextPause = false;
  bool m_sceneLoaded = false;
  bool m_sceneDamaged = false;
  bool m_restored = false;
  std::string m_music;          // the scene's own piece; empty: a random one
  bool m_musicStarted = false;  // the constructor has started the music
  TaskList m_tasks;
  std::map<std::string, TaskList::iterator> m_objectMap;
  CHiddenObjectsPlayField* m_playField = nullptr;
  CGamePanel* m_panel = nullptr;
};

// The listener (a closing level or mini-game) is going away: every live
// screen that answers it (a dialog, a hint, an info screen, a comic, the
// help), also one that already fades out off the screen stack, lets go of
// it, and those still open close: none calls the listener once it is gone.
void LetScreensGoOf(const OrvexFramework::CQuestionListener* listener);

// The program is ending: every level and mini-game still open is closed
// as the game closes them (ScreenDestroy), so that their scenes are freed
// before the entities go. The profiles are saved before this.
void CloseLevelsForExit();

// Creates a level screen of the scene (restore: from the saved state) at
// opacity 0.2 and fades it in; the script function "load_level". A saved
// level that cannot be opened (its file or its "OnSceneLoad" fails) goes
// at once: the main menu comes back with the message that the saved game
// could not be continued, and its next "Play" starts a new game (null
// then). A level that a saved game could not continue (not listed in the
// content's GameLevels, or no such list) writes an Error row as it is
// loaded, and still plays.
CLevelScreen* load_level(const std::string& scene, bool restore);
