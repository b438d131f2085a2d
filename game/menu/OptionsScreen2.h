// The options screen: sound and music volume, full screen and the custom
// cursor. Its script draws the controls and keeps their state; the screen
// moves the values between the script and the game every frame. While the
// mouse moves with the left button held (a control is dragged), the script
// drives the game's settings; at all other times the game drives the
// script. Changes apply at once and go into the current profile; "OK"
// writes them to the engine ini file and closes the screen.
#pragma once
#include <string>

#include "framework/QuestionListener.h"
#include "game/screens/ScriptedScreen.h"

class OptionsScreen2 : public CScriptedScreen<OptionsScreen2>, public OrvexFramework::CQuestionListener {
 public:
  static constexpr const char* kScriptVariable = "optionsScreen";
  static constexpr const char* kScriptPath = "data/Scripts/Screens/OptionsScreen.lua";
  static constexpr const char* kExitQuestionId = "EXIT_TO_MENU";
  // The name under which "EXIT" asks the application to quit instead.
  static constexpr const char* kMenuScreenName = "MENU_SCREEN";

  // The settings the screen moves between the game and the script.
  struct Settings {
    float sound = 0.0f;
    float music = 0.0f;
    bool fullScreen = false;
    bool customCursor = false;
  };

  // The creator (may be null) hears OnInput("Resume", "") after "OK" and
  // OnInput("EXIT_TO_MENU", "") after a confirmed "EXIT".
  OptionsScreen2(const std::string& name, OrvexFramework::CQuestionListener* creator);

  // The screen's update, then the settings moved between the game and the
  // script, unless the screen is closing.
  void Update(float dt) override;
  // The button sound, the script's "OptionScreen_OnButtonPress", the
  // script's settings applied; then "OK" or "EXIT".
  void ButtonPress(const std::string& name) override;
  // The script's "OptionScreen_OnButtonDepress".
  void ButtonRelease(const std::string& name) override;
  // "EXIT_TO_MENU" confirmed: saved, gone at once, the creator told.
  void OnAnswer(const std::string& id, bool yes) override;

  // The game's settings: the audio manager's volumes, the window mode and
  // the custom cursor.
  void ReadGameSettings();
  // The script's getters, in the order music, sound, full screen, custom
  // cursor. A getter that fails (a script error, a result of another type)
  // leaves its setting as it was.
  void ReadScriptSettings();
  // Every setting that differs from the game's goes into the game and the
  // current profile. A refused window-mode switch keeps the game's mode.
  void ApplyChangedSettings();
  // [SYSTEM] "SoundVolume", "MusicVolume", "Windowed", "CustomCursor" of
  // the engine ini file.
  void SaveSettings();

  const Settings& GetSettings() const { return m_settings; }

 private:
  // The script's "OptionScreen_SetOptionsSettings" with the fields.
  void SendSettingsToScript();

  OrvexFramework::CQuestionListener* m_creator;
  Settings m_settings;
  bool m_leftButtonHeld = false;
  float m_lastMouseX = 0.0f, m_lastMouseY = 0.0f;
  float m_mouseX = 0.0f, m_mouseY = 0.0f;
};
