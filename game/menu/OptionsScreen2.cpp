/*
 * Implements the options screen, whose Settings fields are the single copy moved between the game
 * and the script. The constructor reads the game's settings and sends them to the script before
 * showing. On frames where the mouse moves, Update forwards the movement to the script, and with
 * the left button held it pulls the script's values into the game. On frames where the mouse is
 * still, it pushes the game's values into the script instead. ButtonPress applies the script's
 * values first, then handles OK or EXIT.
 */
#include "game/menu/OptionsScreen2.h"

#include <optional>
#include <type_traits>

#include "engine/kes.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/StringManager.h"
#include "framework/script/ScriptManager.h"
#include "base/HtmlLog.h"
#include "game/base/GameServices.h"
#include "game/base/ProfileManager.h"
#include "game/menu/OptionsScreen2Script.h"
#include "game/screens/ScriptedDialog.h"

namespace {

constexpr float kExitQuestionLayer = 100000.0f;
constexpr float kExitQuestionDepth = 90000.0f;

// The getter's answer, or nothing when it failed. A script error is
// reported by the script host; a result of another type is reported here.
template <class T>
std::optional<T> ReadScriptSetting(const char* getter) {
  bool wrongType = false;
  const std::optional<T> value = CallOptionScreenGetter<T>(getter, &wrongType);
  // The getter's name goes into the error. For example, a string from
  // "OptionScreen_GetMusicVolume" logs that it "did not answer a number". A failed call logs
  // nothing here.
  if (wrongType)
    CHtmlLog::GetInstance()->Error(std::string("OptionsScreen2::ReadScriptSettings : ") + getter +
                                   " did not answer a " + (std::is_same_v<T, bool> ? "boolean" : "number"));
  return value;
}

}  // namespace

OptionsScreen2::OptionsScreen2(const std::string& name, OrvexFramework::CQuestionListener* creator)
    : CScriptedScreen<OptionsScreen2>(name, kScriptVariable, kScriptPath, 0.0f, 1.0f), m_creator(creator) {
  AttachScriptAndPlace();
  SetPlayWindowSound(true);
  // Game values are read before they are sent, so the controls open at the game's current
  // settings. A missing service leaves its pair at the struct defaults.
  ReadGameSettings();
  SendSettingsToScript();
  SetOpacity(0.0f);
  ScreenShow();
}

void OptionsScreen2::SendSettingsToScript() {
  CallOptionScreenSetOptionsSettings(m_settings.sound, m_settings.music, m_settings.fullScreen,
                                     m_settings.customCursor);
}

void OptionsScreen2::ReadGameSettings() {
  if (AudioManager* audio = OrvexFramework::GetGlobalAudioManager()) {
    m_settings.sound = audio->GetSoundVolume();
    m_settings.music = audio->GetMusicVolume();
  }
  if (OrvexFramework::CGameServices* app = OrvexFramework::GetGameServices()) {
    m_settings.fullScreen = app->IsFullScreen();
    m_settings.customCursor = app->IsCustomCursorEnabled();
  }
}

void OptionsScreen2::ReadScriptSettings() {
  if (auto music = ReadScriptSetting<float>("OptionScreen_GetMusicVolume")) m_settings.music = *music;
  if (auto sound = ReadScriptSetting<float>("OptionScreen_GetSoundVolume")) m_settings.sound = *sound;
  if (auto full = ReadScriptSetting<bool>("OptionScreen_GetFullScreenVideoMode"))
    m_settings.fullScreen = *full;
  if (auto cursor = ReadScriptSetting<bool>("OptionScreen_GetCustomCursorMode"))
    m_settings.customCursor = *cursor;
}

void OptionsScreen2::ApplyChangedSettings() {
  AudioManager* audio = OrvexFramework::GetGlobalAudioManager();
  OrvexFramework::CGameServices* app = OrvexFramework::GetGameServices();
  CPointer<CProfile> profile = CProfileManager::GetInstance()->GetCurrentProfile();
  // Only values that differ from the game's are written, so an untouched setting is not rewritten
  // to the game or the profile every frame.
  if (audio && m_settings.sound != audio->GetSoundVolume()) {
    audio->SetSoundVolume(m_settings.sound);
    if (profile) profile->SetSoundVolume(m_settings.sound);
  }
  if (audio && m_settings.music != audio->GetMusicVolume()) {
    audio->SetMusicVolume(m_settings.music, false);
    if (profile) profile->SetMusicVolume(m_settings.music);
  }
  if (!app) return;
  if (m_settings.fullScreen != app->IsFullScreen()) {
    app->SetFullScreen(m_settings.fullScreen);
    // The switch may be refused: the game's mode is what counts.
    m_settings.fullScreen = app->IsFullScreen();
    // For example, if full screen is asked for and refused, fullScreen becomes false, the profile
    // stores false, and the next still frame sends false to the script.
    if (profile) profile->SetFullScreenModeEnabled(m_settings.fullScreen);
  }
  if (m_settings.customCursor != app->IsCustomCursorEnabled()) {
    app->EnableCustomCursor(m_settings.customCursor);
    if (profile) profile->SetCustomCursorEnabled(m_settings.customCursor);
  }
}

void OptionsScreen2::SaveSettings() {
  KES* kes = OrvexFramework::GetGlobalKES();
  if (!kes) return;
  kes->Ini_SetFloat("SYSTEM", "SoundVolume", m_settings.sound);
  kes->Ini_SetFloat("SYSTEM", "MusicVolume", m_settings.music);
  // "Windowed" is the inverse of the field: full screen writes 0 and a window writes 1.
  kes->Ini_SetInt("SYSTEM", "Windowed", m_settings.fullScreen ? 0 : 1);
  kes->Ini_SetInt("SYSTEM", "CustomCursor", m_settings.customCursor ? 1 : 0);
}

void OptionsScreen2::Update(float dt) {
  CScriptedScreen<OptionsScreen2>::Update(dt);
  // Closing: the script's knobs may be another options screen's by now.
  if (IsInClosingScreen()) return;
  KES* kes = OrvexFramework::GetGlobalKES();
  if (!kes) return;
  m_leftButtonHeld = kes->Input_GetKeyState(KESK_LBUTTON);
  kes->Input_GetMousePos(&m_mouseX, &m_mouseY);
  // The last position starts at (0, 0), so on the first update a pointer at (300, 200) counts as a
  // move of (300, 200).
  if (m_mouseX != m_lastMouseX || m_mouseY != m_lastMouseY) {
    CallOptionScreenOnMouseMove(m_mouseX - m_lastMouseX, m_mouseY - m_lastMouseY);
    m_lastMouseX = m_mouseX;
    m_lastMouseY = m_mouseY;
    // A control is being dragged: the script drives the settings.
    if (m_leftButtonHeld) {
      ReadScriptSettings();
      ApplyChangedSettings();
    }
    // A moving frame ends here, so the game-to-script pass below runs only on frames with a still
    // mouse.
    return;
  }
  // With the mouse still, the game's values overwrite the fields and go to the script, so the
  // controls follow the game.
  ReadGameSettings();
  SendSettingsToScript();
  ApplyChangedSettings();
}

void OptionsScreen2::ButtonPress(const std::string& name) {
  CScriptedScreen<OptionsScreen2>::ButtonPress(name);
  // The script handles the press before its values are read, so a control the button changes takes
  // effect on the same press.
  CScriptManager::GetInstance()->CallFunction("OptionScreen_OnButtonPress", name);
  ReadScriptSettings();
  ApplyChangedSettings();
  if (name == "OK") {
    // The settings are saved before closing. The creator hears "Resume" after ScreenDestroy and
    // before the screen leaves the manager.
    SaveSettings();
    ScreenDestroy();
    if (m_creator) m_creator->OnInput("Resume", "");
    if (EntityManager* manager = GetManager()) manager->RemoveScreen(this);
  } else if (name == "EXIT") {
    if (GetName() == kMenuScreenName) {
      if (OrvexFramework::CGameServices* app = OrvexFramework::GetGameServices()) app->ExitRequested();
      return;
    }
    auto* question =
        new ScriptedDialog(kExitQuestionId, "data/Scripts/Screens/DialogScreen.lua",
                           EngineStringOr("EXIT", "EXIT"), EngineStringOr("Q_QUIT", "Q_QUIT"), this);
    question->SetLayer(kExitQuestionLayer);
    question->SetZ(kExitQuestionDepth);
  }
}

void OptionsScreen2::ButtonRelease(const std::string& name) {
  // A release calls no base handler and reads no settings back from the script.
  CScriptManager::GetInstance()->CallFunction("OptionScreen_OnButtonDepress", name);
}

void OptionsScreen2::OnAnswer(const std::string& id, bool yes) {
  // Only a yes to this screen's own exit question acts. As with OK, the settings are saved, but
  // here Destroy is used instead of ScreenDestroy.
  if (id != kExitQuestionId || !yes) return;
  SaveSettings();
  Destroy();
  if (m_creator) m_creator->OnInput(kExitQuestionId, "");
  if (EntityManager* manager = GetManager()) manager->RemoveScreen(this);
}
