#include "game/screens/ScriptedScreen.h"

#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "base/Profiler.h"
#include "framework/script/ScriptManager.h"
#include "game/entities/ButtonExEntity.h"
#include "game/base/GameServices.h"
#include "game/base/VuskScript.h"

namespace {

void PlayOnce(const char* sound) {
  if (AudioManager* audio = OrvexFramework::GetGlobalAudioManager()) audio->PlaySound(sound, false);
}

}  // namespace

CScriptedScreenBase::CScriptedScreenBase(const std::string& name, const std::string& variable,
                                         const std::string& path, float depth, float layer)
    : VuskScreen(name),
      m_scriptVariable(variable),
      m_scriptPath(path),
      m_initialDepth(depth),
      m_initialLayer(layer) {}

CScriptedScreenBase::~CScriptedScreenBase() {
  CScriptManager* host = CScriptManager::GetInstance();
  host->CallFunction("OnFreeContent");
  // Cleared only while it still holds the value this screen bound; the
  // values are compared raw, since the screen is half destroyed by now.
  if (host->GlobalHolds(m_scriptVariable.c_str(), m_boundGlobal)) host->ClearGlobal(m_scriptVariable.c_str());
  host->ReleaseHold(m_boundGlobal);
}

void CScriptedScreenBase::HoldBoundGlobal() {
  CScriptManager* host = CScriptManager::GetInstance();
  host->ReleaseHold(m_boundGlobal);
  m_boundGlobal = host->HoldGlobal(m_scriptVariable.c_str());
}

void CScriptedScreenBase::AttachScriptAndPlace() {
  if (m_attached) return;
  m_attached = true;
  AttachScript(m_scriptVariable, m_scriptPath);
  SetZ(m_initialDepth);
  SetLayer(m_initialLayer);
}

void CScriptedScreenBase::AttachScript(const std::string& variable, const std::string& path) {
  KES_PROFILE_ZONE("CScriptedScreen::AttachScript");
  BindGlobal(variable);
  if (variable == m_scriptVariable) HoldBoundGlobal();
  CScriptManager* host = CScriptManager::GetInstance();
  host->DoFile(path);
  host->CallFunction("OnCreateContent");
}

void CScriptedScreenBase::BindGlobal(const std::string& variable) { SetScreenGlobal(variable.c_str(), this); }

void CScriptedScreenBase::RebindScript() {
  KES_PROFILE_ZONE("CScriptedScreen::RebindScript");
  BindGlobal(m_scriptVariable);
  HoldBoundGlobal();
  CScriptManager::GetInstance()->DoFile(m_scriptPath);
}

void CScriptedScreenBase::Update(float dt) {
  VuskScreen::Update(dt);
  // A closing screen only fades out. Its file's callbacks may belong to
  // another copy of the screen by now (the copy made last runs its file
  // last), and that copy's pieces may be gone before this one.
  if (IsInClosingScreen()) return;
  CScriptManager::GetInstance()->CallFunction("OnUpdate", dt);
  if (IsClosing() || IsPaused() || !m_keepArrowCursor) return;
  OrvexFramework::CGameServices* app = OrvexFramework::GetGameServices();
  if (app && app->GetCustomCursor() != kArrowCursor) app->SetCustomCursor(kArrowCursor);
}

void CScriptedScreenBase::Render() {}

void CScriptedScreenBase::OnActivate() {
  VuskScreen::OnActivate();
  // A closing screen back on top (the screen above it went) fades on: it
  // takes back neither its look nor the script's globals.
  if (IsInClosingScreen()) {
    Go();
    return;
  }
  if (IsHidden()) ScreenShow();
  RebindScript();
  Go();
}

void CScriptedScreenBase::OnDeactivate() {
  VuskScreen::OnDeactivate();
  if (m_fadingOut) return;
  // A screen covered while it fades in would stay half transparent under
  // the new one until it is in front again: its fade ends at once.
  if (m_fadingIn) {
    m_fadingIn = false;
    SetOpacity(1.0f);
  }
  Stop();
}

void CScriptedScreenBase::ButtonPress(const std::string&) { PlayOnce(kPressSound); }

void CScriptedScreenBase::ButtonMouseOver(const std::string&) {
  PlayOnce(kMouseOverSound);
  if (OrvexFramework::CGameServices* app = OrvexFramework::GetGameServices()) app->SetCustomCursor(kArrowCursor);
}

ButtonExEntity* CScriptedScreenBase::AddButton(float x, float y, float depth, const std::string& up,
                                               const std::string& over, const std::string& down,
                                               const std::string& name) {
  auto* button = new ButtonExEntity(up, over, down, name, this);
  button->SetXY(x, y);
  button->OnPositionChanged();
  button->SetZ(depth);
  button->AttachTo(this);
  return button;
}
