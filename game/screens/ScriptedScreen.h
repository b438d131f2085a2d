// The scripted screen: a screen tied to one Lua file and one Lua global.
// The file makes the screen's content (through "OnCreateContent") and is
// run again whenever the screen comes back to the top of the screen stack,
// because every screen file defines the same global callback names and the
// one run last owns them. The global names the screen while it is in
// front. The class handles buttons and messages by name, as the button
// listener of the buttons its script makes.
//
// A concrete screen T derives from CScriptedScreen<T>. The script runs only
// once T exists: T's constructor first gives its own fields their initial
// values, then calls AttachScriptAndPlace (the file, "OnCreateContent",
// then the depth and layer given to the constructor), then does the rest
// of its construction. A script that calls back into its screen therefore
// always reaches a whole object.
#pragma once
#include <string>

#include "framework/ButtonListener.h"
#include "framework/script/ScriptGlobalHold.h"
#include "game/base/VuskScreen.h"

class ButtonExEntity;

// The part every instance shares.
class CScriptedScreenBase : public VuskScreen, public OrvexFramework::CButtonListener {
 public:
  static constexpr const char* kArrowCursor = "CursorArrow";
  static constexpr const char* kPressSound = "OnButtonPress";
  static constexpr const char* kMouseOverSound = "MouseOver";

  // Calls "OnFreeContent"; then, when the script variable still names this
  // screen, the variable becomes nil (a variable that a newer screen took
  // over is left alone).
  ~CScriptedScreenBase() override;

  // The screen fade and timer; then, unless the screen is closing (or on a
  // closing screen), the script's "OnUpdate"(dt) and the cursor rule:
  // unless the screen is paused, a kept arrow cursor replaces any other
  // game cursor.
  //
  // A closing screen takes no more input and calls no more into its
  // script: its buttons no longer take the pointer (see CGUIEntity), and
  // the concrete screens' own per-frame work stops too. Several copies of
  // a screen may be alive while the older ones fade out, and the globals
  // of the screen's file (its callbacks and its state table) belong to the
  // copy that ran the file last, whose pieces may be freed first.
  void Update(float dt) override;
  // The screen draws nothing itself: its script's entities draw.
  void Render() override;
  // Back on top: shown again if hidden, the script rebound, unpaused. A
  // closing screen is only unpaused, so that its fade goes on.
  void OnActivate() override;
  // Covered: paused, unless it is fading out (its fade then finishes); a
  // fade-in ends at full opacity first.
  void OnDeactivate() override;
  // The button sound. Concrete screens call it first. As the button
  // listener's ButtonPress it receives the presses of the screen's buttons.
  void ButtonPress(const std::string& name) override;
  // The mouse-over sound and the arrow cursor.
  void ButtonMouseOver(const std::string& name) override;

  // Global `variable` := this screen; runs the file; calls "OnCreateContent".
  void AttachScript(const std::string& variable, const std::string& path);
  // The global := this screen again and the file runs again, without a
  // second "OnCreateContent".
  virtual void RebindScript();

  // A button made as the script's "CreateButton" makes it, reporting to
  // this screen, placed at (x, y) with that depth and attached to the
  // screen. The entity manager owns it.
  ButtonExEntity* AddButton(float x, float y, float depth, const std::string& up, const std::string& over,
                            const std::string& down, const std::string& name);

  const std::string& GetScriptVariable() const { return m_scriptVariable; }
  const std::string& GetScriptPath() const { return m_scriptPath; }
  bool GetKeepArrowCursor() const { return m_keepArrowCursor; }
  void SetKeepArrowCursor(bool keep) { m_keepArrowCursor = keep; }
  // ScreenDestroy was called, or the screen is dead.
  bool IsClosing() const { return m_destroyAfterFade || IsDead(); }

 protected:
  CScriptedScreenBase(const std::string& name, const std::string& variable, const std::string& path,
                      float depth, float layer);
  // The concrete class's call once its own fields hold their initial
  // values: AttachScript with the constructor's texts, then the depth and
  // the layer. Later calls do nothing.
  void AttachScriptAndPlace();
  // Sets the global to this screen. Here: as a "Screen" (or as the script
  // class of its dynamic type, when that has one).
  virtual void BindGlobal(const std::string& variable);

 private:
  // Takes a hold on the value just bound to the screen's own global, for
  // the destructor to clear that global only while it still holds it.
  void HoldBoundGlobal();

  std::string m_scriptVariable;
  std::string m_scriptPath;
  bool m_keepArrowCursor = true;
  float m_initialDepth;
  float m_initialLayer;
  bool m_attached = false;
  ScriptGlobalHold m_boundGlobal;
};

// The template over the concrete class: what is T's own is its script class
// (see ScriptedScreenClass.h). Once that class is registered, the global
// holds the screen as a T, so a variant derived from T without a script
// class of its own still offers T's methods to its script.
template <class T>
class CScriptedScreen : public CScriptedScreenBase {
 public:
  using GlobalBinder = void (*)(const char* variable, T* screen);
  // Installed by the registration of T's script class.
  static void SetGlobalBinder(GlobalBinder binder) { s_binder = binder; }

 protected:
  CScriptedScreen(const std::string& name, const std::string& variable, const std::string& path, float depth,
                  float layer)
      : CScriptedScreenBase(name, variable, path, depth, layer) {}

  void BindGlobal(const std::string& variable) override {
    if (s_binder)
      s_binder(variable.c_str(), static_cast<T*>(this));
    else
      CScriptedScreenBase::BindGlobal(variable);
  }

 private:
  static inline GlobalBinder s_binder = nullptr;
};
