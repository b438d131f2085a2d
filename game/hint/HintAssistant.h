// The part of the level screen and the mini-game screen that scripts use to
// talk to the player: a tip bar at the bottom of the play area whose text
// fades in and out by itself, the tutorial hint windows, message and
// yes/no dialogs, info screens and comic cut-scenes. Every dialog it opens
// answers to the owning screen's question listener. It keeps the flag that
// switches the tutorial hints on and off.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/kesVector.h"

namespace OrvexFramework {
class CAnimationEffector;
class CEntity;
class CQuestionListener;
}  // namespace OrvexFramework
class CHintObject;
class SpriteExEntity;
class TextEntity;

class CHintAssistant {
 public:
  // Where the tip bar sits while a tip shows, and the root's rest position.
  static constexpr float kTipX = 512.0f;
  static constexpr float kTipY = 676.0f;
  static constexpr float kTipRestY = 384.0f;
  // Width a tip's text wraps to: the screen minus the panel (120) and a
  // margin of 40, divided by the text scale 1.2.
  static constexpr float kTipTextScale = 1.2f;
  static constexpr float kTipWrapWidth = (1024.0f - 120.0f - 40.0f) / kTipTextScale;
  // The window layer and depth of every dialog the assistant opens.
  static constexpr float kDialogLayer = 10.0f;
  static constexpr float kDialogDepth = 100.0f;

  CHintAssistant() = default;
  // Frees nothing: the tip entities belong to the entity manager.
  virtual ~CHintAssistant() = default;
  CHintAssistant(const CHintAssistant&) = delete;
  CHintAssistant& operator=(const CHintAssistant&) = delete;

  // Keeps the owner and the play field (the entity that stops while a
  // dialog asks; may be null) and builds the tip bar on the screen.
  void Init(OrvexFramework::CQuestionListener* owner, OrvexFramework::CEntity* screen,
            OrvexFramework::CEntity* playField);
  // The layer of the tip bar and both tip texts; answers the bar's previous
  // effective layer (0 before Init).
  float SetTipLayer(float layer);

  // Shows one of up to three alternatives, never the one shown last when
  // another non-empty one exists; empty alternatives never show. The tip is
  // in full view within 0.7 s, until 6.3 s, and gone at 7.0 s.
  void ShowTip(const std::string& a, const std::string& b = std::string(), const std::string& c = std::string());
  // Fades a visible tip out; nothing when none shows.
  void HideTip();
  bool IsTipShown() const;

  bool IsHintsActive() const { return m_hintsActive; }
  void SetHintsActive(bool active) { m_hintsActive = active; }
  // Whether the hint window's check box switches this owner's hints: the
  // level keeps the tutorial's switch, other owners (a mini-game) do not.
  virtual bool KeepsTutorialSwitch() const { return false; }

  // The tutorial hint windows. Nothing while hints are inactive. With
  // pause the play field stops; without it the level is told to keep
  // running under the window. The game-object form closes only on a click
  // on the object, or on any click once the object has left the scene, and
  // never pauses; without an object it opens nothing (scripts get an error
  // for it). Hint windows of one owner never lie over each other: while
  // one is open the next waits and opens when it has closed (see
  // OpenWaitingHint), so that each gets the click that closes it. A
  // game-object window whose object has left the scene while it waited is
  // not shown.
  void ShowHintDialog(float x, float y, float pointX, float pointY, const std::string& text, bool withButtons,
                      bool pause);
  void ShowHintDialog(float x, float y, const std::vector<kesVector>& points, const std::string& text,
                      bool withButtons, bool pause);
  void ShowHintDialog(float x, float y, const std::vector<kesVector>& points, const std::string& text,
                      CHintObject* object, bool freeCursor);

  // The next waiting hint window opens, when one waits and no hint window
  // of the owner is open. The owner calls it when one of its hint windows
  // has answered and while it is in front. A closing owner drops them.
  void OpenWaitingHint();
  bool HasWaitingHint() const { return !m_waitingHints.empty(); }
  // A hint window that answers the owner is on the screen stack and not
  // closing.
  bool IsHintWindowOpen() const;
  // A click at (x, y) has closed one of the owner's hint windows. The
  // window took the press, which the owner's paused parts never saw; the
  // level passes it on to what the windows point at there (its panel's
  // toolbar button). Other owners ignore it.
  virtual void OnHintClosedByClick(float x, float y) {
    (void)x;
    (void)y;
  }

  // The play field stops; a "MSG_DIALOG" message dialog over OKScreen.lua.
  void ShowDialog(float x, float y, const std::string& question, const std::string& caption);
  // The play field stops; a yes/no dialog of that id over DialogScreen.lua.
  void ShowYesNoDialog(const std::string& id, const std::string& question, const std::string& caption);
  // An info screen at the screen centre; the play field is left alone.
  void ShowInfoScreen(const std::string& text);
  // The play field stops; the comic scene of that name plays over the
  // owner, which hears each step as "ComicScreen" and gets its play field
  // back when the comic is gone. Nothing while the owner closes.
  void ShowComicScreen(const std::string& name);

  // The entities of the tip, for the owner and for tests.
  OrvexFramework::CEntity* GetTipRoot() const { return m_tipRoot; }
  TextEntity* GetTipText() const { return m_tipText; }
  TextEntity* GetPreviousTipText() const { return m_previousTipText; }
  int GetLastTipChoice() const { return m_lastTipChoice; }

 protected:
  // Called before a non-pausing hint window opens. The level keeps its
  // play field running under the next screen; other owners ignore it.
  virtual void KeepRunningUnderNextScreen() {}
  // The owner is on its way out: it opens no more windows, which would
  // outlive it and answer an owner that is gone.
  virtual bool IsOwnerClosing() const { return false; }

  OrvexFramework::CQuestionListener* GetOwner() const { return m_owner; }
  OrvexFramework::CEntity* GetAssistantPlayField() const { return m_playField; }

 private:
  void CreateTipBar(OrvexFramework::CEntity* screen);
  int ChooseTip(const std::string* texts, int count);
  // Puts the dialog at the assistant's window layer and depth.
  static void PlaceDialog(OrvexFramework::CEntity* dialog);
  void StopPlayField();
  // Opens the window now, or keeps the opening for later while another
  // hint window is open or others wait. `open` answers whether it opened
  // a window.
  void OpenOrWait(std::function<bool()> open);

  bool m_hintsActive = true;
  OrvexFramework::CQuestionListener* m_owner = nullptr;
  OrvexFramework::CEntity* m_playField = nullptr;
  OrvexFramework::CEntity* m_tipRoot = nullptr;
  SpriteExEntity* m_tipBar = nullptr;
  TextEntity* m_tipText = nullptr;
  TextEntity* m_previousTipText = nullptr;
  int m_lastTipChoice = -1;
  OrvexFramework::CAnimationEffector* m_rootFader = nullptr;
  OrvexFramework::CAnimationEffector* m_textFader = nullptr;
  OrvexFramework::CAnimationEffector* m_previousTextFader = nullptr;
  std::deque<std::function<bool()>> m_waitingHints;
};
