// A mini-game: a small puzzle that interrupts a level. The level's
// "RunMiniGame" stops its own play field and opens this screen over it.
// The mini-game's scene file is both the screen's script (its global is
// miniGameScreen; "OnCreateContent" builds the screen's buttons) and the
// scene of the screen's own play field "miniGamePlayField" ("OnSceneLoad"
// builds the puzzle). The screen is a hint assistant with a tip bar of its
// own. Its outcome ("MSG_MINIGAME_DONE" or "MSG_MINIGAME_SKIPPED") goes to
// the level, which hears it as "OnDialogButtonPress"(scene path, message);
// from its in-game menu the player may also quit to the main menu, which
// closes the mini-game and the level.
#pragma once
#include <string>

#include "framework/QuestionListener.h"
#include "game/screens/ScriptedScreen.h"
#include "game/hint/HintAssistant.h"

class CLevelScreen;
class CPlayField;

class CMiniGameScreen : public CScriptedScreen<CMiniGameScreen>,
                        public CHintAssistant,
                        public OrvexFramework::CQuestionListener {
 public:
  static constexpr const char* kScriptVariable = "miniGameScreen";
  static constexpr const char* kPlayFieldName = "miniGamePlayField";
  static constexpr const char* kHelpFunction = "OnShowHelp";
  static constexpr const char* kDone = "MSG_MINIGAME_DONE";
  static constexpr const char* kSkipped = "MSG_MINIGAME_SKIPPED";
  static constexpr const char* kMenu = "MSG_MINIGAME_INGAME_MENU";
  static constexpr const char* kHelp = "MSG_MINIGAME_HELP";
  static constexpr const char* kMenuName = "IngameMenu_MiniGame";
  static constexpr const char* kQuitQuestionId = "MSG_QUIT_CONFIRMATION";
  // Where the level puts the mini-game, and the in-game menu it opens.
  static constexpr float kLayer = 5.0f;
  static constexpr float kDepth = 100.0f;
  static constexpr float kMenuLayer = 10.0f;
  static constexpr float kMenuDepth = 1000.0f;
  // The level's tip bar rises above the mini-game while it is open.
  static constexpr float kLevelTipLayer = 6.0f;
  // The mini-game's own tip bar: above its content, below the level's tip.
  static constexpr float kOwnTipLayer = 5.5f;

  // Runs the scene file as the screen's script, hides the level's tip and
  // raises the level's tip layer, loads the scene into the screen's own
  // play field (a fresh start: "OnSceneLoad"(false)), builds the tip bar
  // and fades in. The parent (the level's question listener; may be null)
  // hears the outcome; the play field's owner is the level, or this screen
  // when the parent is no level.
  CMiniGameScreen(const std::string& scene, OrvexFramework::CQuestionListener* parent);

  // The template's update; in cheat mode the key S skips the mini-game.
  void Update(float dt) override;
  // Back on top: the script and the scene run again, the play field goes.
  void OnActivate() override;
  // A screen above: the play field stops too.
  void OnDeactivate() override;
  // Fade out and go; the play field stops and its scene is freed once.
  // The screens the mini-game opened let go of it (LetScreensGoOf), and a
  // closing mini-game opens no more windows.
  void ScreenDestroy() override;
  // The button sound; then the outcome messages, the in-game menu and the
  // help (the script's "OnShowHelp"). An outcome counts once: a closing
  // mini-game reports nothing more and opens neither menu nor help.
  void ButtonPress(const std::string& name) override;
  bool CanPauseOnFocusLoss() override { return true; }
  // The in-game menu's quit question answered yes: the profiles are saved,
  // the mini-game and the level close (each scene's "OnSceneFree" once)
  // and the main menu opens.
  void OnAnswer(const std::string& id, bool yes) override;

  // The script's "FinishGame": done reports "MSG_MINIGAME_DONE", else
  // "MSG_MINIGAME_SKIPPED".
  void FinishGame(bool done);

  CPlayField* GetPlayField() const { return m_playField; }
  OrvexFramework::CQuestionListener* GetParent() const { return m_parent; }
  // The parent as a level screen; null when it is none.
  CLevelScreen* GetLevel() const { return m_level; }
  // An outcome went to the parent.
  bool IsFinished() const { return m_finished; }

 protected:
  bool IsOwnerClosing() const override { return IsClosing(); }

 private:
  OrvexFramework::CQuestionListener* m_parent;
  CLevelScreen* m_level;
  CPlayField* m_playField = nullptr;
  bool m_finished = false;
};
