// The tutorial hint window: a scripted dialog titled with the text of
// "TUTORIAL_WINDOW_TITLE" that shows a hint, optional buttons, a check box
// that switches the tutorial off ("MSG_DISABLE_TUTORIAL") and one arrow
// from the window to each point of interest. A window without buttons
// closes on a left click anywhere (its check box excepted), or, with a
// close rule, only on a click the rule accepts. It answers its listener
// under the screen name "HintDialog".
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/kesVector.h"
#include "framework/SpriteExEntity.h"
#include "game/screens/ScriptedDialog.h"
#include "game/hint/PointList.h"

class CHintDialog : public ScriptedDialog {
 public:
  static constexpr const char* kScreenName = "HintDialog";
  static constexpr const char* kCaptionKey = "TUTORIAL_WINDOW_TITLE";
  static constexpr const char* kScriptWithButtons = "data/Scripts/Screens/HintScreen.lua";
  static constexpr const char* kScriptWithoutButtons = "data/Scripts/Screens/HintScreenWithoutButtons.lua";
  static constexpr const char* kScriptGameObject = "data/Scripts/Screens/HintScreenWithoutButtons2.lua";
  // The check box's name, and the button name a closing click presses.
  static constexpr const char* kDisableTutorial = "MSG_DISABLE_TUTORIAL";
  static constexpr const char* kClickOnScreen = "MSG_CLICK_ON_SCREEN";
  // The script function told of the check box's state (true: hints off).
  static constexpr const char* kCheckboxCallback = "HintDialogChangeCheckboxState";

  // The arrow's picture: the head and the shaft side by side on one
  // texture, the arrow drawn at half size.
  static constexpr const char* kPointerTexture = "GameGUI_HintPointerTexture";
  static constexpr const char* kPointerHolderSprite = "DummyTexture";
  static constexpr float kPointerScale = 0.5f;
  // A window farther than this from its point gets a shaft this much
  // shorter than the distance; a nearer one a shaft as long as the
  // distance.
  static constexpr float kShaftCut = 200.0f;

  using CPointList = ::CPointList;

  // Decides whether a left click at a screen position may close a window
  // without buttons.
  class CCloseByClickConformer {
   public:
    CCloseByClickConformer() = default;
    CCloseByClickConformer(const CCloseByClickConformer&) = delete;
    CCloseByClickConformer& operator=(const CCloseByClickConformer&) = delete;
    virtual ~CCloseByClickConformer() = default;
    // A new rule equal to this one.
    virtual CCloseByClickConformer* Clone() const = 0;
    virtual bool AcceptsClick(float x, float y) const = 0;
  };

  // One arrow: an invisible holder at the target point, turned so that its
  // x axis runs towards the window, carrying the head (tip at the holder)
  // and the shaft.
  class CPointer : public SpriteExEntity {
   public:
    CPointer();
    SpriteExEntity* GetHead() const { return m_head; }
    SpriteExEntity* GetShaft() const { return m_shaft; }
    // Head and shaft cut from the arrow texture and attached; the entity
    // manager owns them.
    void Build();

   private:
    SpriteExEntity* m_head = nullptr;
    SpriteExEntity* m_shaft = nullptr;
  };

  // Windows around (x, y) with one arrow per point; with buttons the
  // script's buttons answer, without them a click closes.
  CHintDialog(float x, float y, float pointX, float pointY, const std::string& text, bool withButtons,
              OrvexFramework::CQuestionListener* listener);
  CHintDialog(float x, float y, const std::vector<kesVector>& points, const std::string& text,
              bool withButtons, OrvexFramework::CQuestionListener* listener);
  // A window without buttons that only a click the rule accepts closes;
  // the window keeps a copy of the rule.
  CHintDialog(float x, float y, const std::vector<kesVector>& points, const std::string& text,
              const CCloseByClickConformer& closeRule, OrvexFramework::CQuestionListener* listener);
  ~CHintDialog() override;

  // The dialog's update; then a left click in this frame closes a window
  // without buttons unless the rule refuses it or it falls on the check
  // box.
  void Update(float dt) override;
  // "MSG_CLICK_ON_SCREEN" closes a window without buttons (it answers
  // yes); "MSG_DISABLE_TUTORIAL" switches the level's hints; any other name
  // is an ordinary dialog button.
  void ButtonPress(const std::string& name) override;
  bool CanPauseOnFocusLoss() override { return true; }

  bool HasButtons() const { return m_withButtons; }
  const std::vector<CPointer*>& GetPointers() const { return m_pointers; }

  // The shaft's horizontal scale (at the arrow's own scale) for a window
  // at distance d from its point.
  static float ShaftScaleFor(float distance);

 private:
  CHintDialog(float x, float y, const std::vector<kesVector>& points, const std::string& text,
              bool withButtons, const char* script, CCloseByClickConformer* closeRule,
              OrvexFramework::CQuestionListener* listener);
  void CreatePointer(const kesVector& from, const kesVector& to);
  // The check box is a GUI child of the window and the point lies on it.
  bool OnCheckBox(float x, float y);
  void ToggleTutorial();

  bool m_withButtons;
  bool m_closedByClick = false;  // a click has closed the window
  std::unique_ptr<CCloseByClickConformer> m_closeRule;
  std::vector<CPointer*> m_pointers;
};
