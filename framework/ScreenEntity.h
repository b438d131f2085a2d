// The framework base of every screen: an entity that fades itself in and
// out, knows whether it is the top of the entity manager's screen stack,
// can destroy itself after fading out, asks for the window sound when a
// dialog opens and receives button presses by name.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "framework/Entity.h"

namespace OrvexFramework {

// Plays a named sound once. The screens ask for their window sound through
// this one hook; the audio layer installs a function that plays the sound
// without looping. Null (the default) plays nothing.
using ScreenSoundHook = void (*)(const std::string& soundName);
void SetScreenSoundHook(ScreenSoundHook hook);
ScreenSoundHook GetScreenSoundHook();

class CScreenEntity : public CEntity {
 public:
  // Fade speed in opacity per second: a full fade takes half a second.
  static constexpr float kFadeSpeed = 2.0f;
  // The opacity above which an opening dialog plays its window sound
  // (200/255 in single precision).
  static constexpr float kWindowSoundOpacity = 0.78431374f;
  static constexpr const char* kWindowSoundName = "OnWindow";

  explicit CScreenEntity(const std::string& name);

  // The fade, then the hot keys while this screen is the active one.
  void Update(float dt) override;
  void OnActivate() override;
  void OnDeactivate() override;

  virtual void ScreenHide();
  virtual void ScreenShow();
  virtual void ScreenDestroy();
  virtual void ButtonPress(const std::string& name);
  virtual bool IsActiveScreen();

  bool IsFadingIn() const { return m_fadingIn; }
  bool IsFadingOut() const { return m_fadingOut; }
  void SetPlayWindowSound(bool play) { m_playWindowSound = play; }
  // A key (virtual-key code) whose press this frame calls ButtonPress with
  // the name while the screen is active.
  void AddHotKey(int32_t key, const std::string& buttonName) { m_hotKeys[key] = buttonName; }

 protected:
  bool m_fadingOut = false;
  bool m_fadingIn = false;
  bool m_destroyAfterFade = false;
  bool m_playWindowSound = false;
  bool m_windowSoundPlayed = false;
  std::map<int32_t, std::string> m_hotKeys;
  bool m_activeScreen = false;

 private:
  void FadeIn(float dt);
  void FadeOut(float dt);
  void PressHotKeys();
};

}  // namespace OrvexFramework
