#include "game/level/MiniGameScreen.h"

#include "engine/kes.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/script/ScriptManager.h"
#include "game/base/GameServices.h"
#include "game/base/GameKeys.h"
#include "game/base/GameManager.h"
#include "game/base/ProfileManager.h"
#include "game/level/LevelScreen.h"
#include "game/level/HiddenObjectsPlayField.h"
#include "game/level/PlayField.h"
#include "game/menu/InGameMenuScreen.h"
#include "game/menu/MenuScreen.h"

CMiniGameScreen::CMiniGameScreen(const std::string& scene, OrvexFramework::CQuestionListener* parent)
    : CScriptedScreen<CMiniGameScreen>(scene, kScriptVariable, scene, 0.0f, 1.0f),
      m_parent(parent),
      m_level(dynamic_cast<CLevelScreen*>(parent)) {
  AttachScriptAndPlace();
  if (m_level) {
    m_level->HideTip();
    m_level->SetTipLayer(kLevelTipLayer);
  }
  // The scene's "GetLevelScreen" names the level the mini-game interrupts.
  VuskScreen* owner = m_level ? static_cast<VuskScreen*>(m_level) : this;
  m_playField = new CPlayField(kPlayFieldName, owner);
  m_playField->AttachTo(this);
  m_playField->Load(scene, false);
  Init(this, this, m_playField);
  // The tip bar is made at layer 1, which lies under the mini-game's own
  // pictures once the level places the screen at layer 5.
  SetTipLayer(kOwnTipLayer);
  SetOpacity(0.0f);
  SetPlayWindowSound(true);
  ScreenShow();
}

void CMiniGameScreen::Update(float dt) {
  CScriptedScreen<CMiniGameScreen>::Update(dt);
  // A hint window that waited for another opens once the mini-game is in
  // front again.
  if (HasWaitingHint() && IsActiveScreen() && !IsClosing()) OpenWaitingHint();
  if (IsClosing() || !IsCheatMode()) return;
  if (gamekeys::KeyDown(KESK_S)) ButtonPress(kSkipped);
}

void CMiniGameScreen::OnActivate() {
  CScriptedScreen<CMiniGameScreen>::OnActivate();
  if (!m_playField) return;
  m_playField->ReloadScene();
  m_playField->Go();
}

void CMiniGameScreen::OnDeactivate() {
  CScriptedScreen<CMiniGameScreen>::OnDeactivate();
  if (m_playField) m_playField->Stop();
}

void CMiniGameScreen::ScreenDestroy() {
  CScriptedScreen<CMiniGameScreen>::ScreenDestroy();
  // The windows the mini-game opened answer to it: they go with it.
  LetScreensGoOf(this);
  if (!m_playField) return;
  m_playField->Stop();
  if (!m_playField->IsSceneFreed()) m_playField->Free();
}

void CMiniGameScreen::ButtonPress(const std::string& name) {
  CScriptedScreen<CMiniGameScreen>::ButtonPress(name);
  // A closing mini-game's buttons still take clicks while it fades out. A
  // second outcome would tell the level twice, and a menu opened now would
  // outlive the mini-game it answers to.
  if (m_finished || IsClosing()) return;
  if (name == kDone || name == kSkipped) {
    m_finished = true;
    if (m_parent) m_parent->OnInput(GetName(), name);
    ScreenDestroy();
    if (EntityManager* manager = GetManager()) manager->RemoveScreen(this);
  } else if (name == kMenu) {
    auto* menu = new InGameMenuSceen(kMenuName, this);
    menu->SetLayer(kMenuLayer);
    menu->SetZ(kMenuDepth);
    // The menu belongs to the level's tree, so that stopping the mini-game
    // under it does not stop the menu too.
    OrvexFramework::CEntity* owner = m_playField ? m_playField->GetLevelScreen() : nullptr;
    menu->AttachTo(owner ? owner : this);
    menu->ScreenShow();
  } else if (name == kHelp) {
    CScriptManager::GetInstance()->CallFunction(kHelpFunction);
  }
}

void CMiniGameScreen::OnAnswer(const std::string& id, bool yes) {
  if (id != kQuitQuestionId || !yes || m_finished) return;
  m_finished = true;
  // The level's progress is in the save before anything closes, as on the
  // quit from the level's own panel.
  CProfileManager::GetInstance()->SaveProfiles();
  VuskScreen* owner = m_playField ? m_playField->GetLevelScreen() : nullptr;
  ScreenDestroy();
  if (EntityManager* manager = GetManager()) manager->RemoveScreen(this);
  if (owner && owner != this) {
    // The mini-game's file defined the scene callbacks last; the level's
    // file runs again so that the level's own "OnSceneFree" frees it.
    if (m_level && m_level->GetPlayField()) {
      m_level->GetPlayField()->Stop();
      m_level->GetPlayField()->ReloadScene();
    }
    owner->ScreenDestroy();
  }
  new CMenuScreen("MainMenuScreen");
  if (OrvexFramework::CGameServices* app = OrvexFramework::GetGameServices()) app->SetCustomCursor(kArrowCursor);
}

void CMiniGameScreen::FinishGame(bool done) { ButtonPress(done ? kDone : kSkipped); }
