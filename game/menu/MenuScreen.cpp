/*
 * Builds the main menu on a scripted screen. The constructor attaches the script, starts hidden,
 * shows the menu and plays its music. ButtonPress turns each button name into a new screen, a
 * question or an exit request. OnAnswer is where both a continue and a confirmed restart end,
 * closing the menu and handing the level start to the script. Update counts the time since
 * construction so it can open the players screen by itself. The destructor purges the loading
 * screen's resource groups, sparing what PicturesInUse finds still drawn by entities outside the
 * menu.
 */
#include "game/menu/MenuScreen.h"

#include <unordered_set>
#include <vector>

#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "engine/kesParticle.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/ParticleSystemEntity.h"
#include "framework/SpriteEntity.h"
#include "framework/StringManager.h"
#include "framework/script/ScriptManager.h"
#include "game/base/GameServices.h"
#include "game/base/ProfileManager.h"
#include "game/menu/CreditsScreen.h"
#include "game/menu/HelpScreen.h"
#include "game/menu/MenuScreenScript.h"
#include "game/menu/OptionsScreen2.h"
#include "game/menu/PlayersScreen.h"
#include "game/screens/ScriptedDialog.h"

namespace {

// The players screen calls OnInput with its own name as the id, so OnInput recognises it by this
// name.
constexpr const char* kPlayersScreenName = "PlayersScreen";
constexpr float kOptionsLayer = 15000.0f, kOptionsDepth = 50000.0f;
constexpr float kPlayersLayer = 10.0f;
constexpr float kHelpLayer = 15.0f, kHelpDepth = 70000.0f;
constexpr float kCreditsLayer = 15.0f, kCreditsDepth = 70000.0f;
constexpr float kMessageLayer = 20.0f;
constexpr const char* kMessageScript = "data/Scripts/Screens/OKScreen.lua";
constexpr float kQuestionLayer = 15000.0f, kQuestionDepth = 50000.0f;

// A picture an entity draws: its texture, and the picture itself when it
// is the resource manager's own (shown shared, not copied).
void NotePicture(const kesSprite* picture, bool shared, kesResourceManager::InUse& inUse) {
  if (!picture) return;
  // The texture is kept whether or not the entity owns the picture. The picture object itself is
  // recorded only when it is shared, since an owned one goes with its entity.
  if (picture->GetTexture()) inUse.textures.insert(picture->GetTexture());
  if (shared) inUse.objects.insert(picture);
}

// Walks up the parent chain. An entity counts as within itself, so the leaving screen is excluded
// along with everything under it.
bool IsWithin(const OrvexFramework::CEntity* entity, const OrvexFramework::CEntity* ancestor) {
  for (; entity; entity = entity->GetParent())
    if (entity == ancestor) return true;
  return false;
}

// What the living entities draw with, the dying ones and the leaving
// screen's own content left out. Screens made while the menu faded out have
// taken pictures of the groups it frees; those must stay.
kesResourceManager::InUse PicturesInUse(const EntityManager& manager,
                                        const OrvexFramework::CEntity* leaving) {
  kesResourceManager::InUse inUse;
  std::vector<OrvexFramework::CEntity*> open;
  for (const auto& list : {manager.GetEntities(), manager.GetPending(), manager.GetOwned()})
    open.insert(open.end(), list.begin(), list.end());
  std::unordered_set<const OrvexFramework::CEntity*> seen;
  while (!open.empty()) {
    OrvexFramework::CEntity* entity = open.back();
    open.pop_back();
    // Null, dead and already seen entities are skipped, and so is all of the leaving screen's
    // tree. A skipped entity's children are never pushed, so a dead parent hides its whole
    // subtree. The seen set keeps an entity that is reached both from a list and as a child from
    // being visited twice. Children go on the same stack, so the walk is depth-first.
    if (!entity || entity->IsDead() || !seen.insert(entity).second || IsWithin(entity, leaving)) continue;
    open.insert(open.end(), entity->GetChildren().begin(), entity->GetChildren().end());
    // Only the first matching kind is tested for each entity. A particle system's sprite always
    // counts as shared.
    if (auto* sprite = dynamic_cast<OrvexFramework::CSpriteEntity*>(entity)) {
      NotePicture(sprite->GetSprite(), !sprite->OwnsSprite(), inUse);
    } else if (auto* anim = dynamic_cast<OrvexFramework::CAnimEntity*>(entity)) {
      NotePicture(anim->GetAnimation(), !anim->OwnsAnimation(), inUse);
    } else if (auto* particles = dynamic_cast<CParticleSystemEntity*>(entity)) {
      if (const kesParticleSystem* system = particles->GetParticleSystem())
        NotePicture(system->info.sprite, true, inUse);
    }
  }
  return inUse;
}

}  // namespace

CMenuScreen::CMenuScreen(const std::string& name)
    : CScriptedScreen<CMenuScreen>(name, kScriptVariable, kScriptPath, 0.0f, 1.0f) {
  AttachScriptAndPlace();
  m_elapsed = 0.0f;
  AddHotKey(KESK_P, "SelectPlayer");
  SetOpacity(0.0f);
  ScreenShow();
  OrvexFramework::EnableExitRequests();
  if (AudioManager* audio = OrvexFramework::GetGlobalAudioManager()) audio->PlayMusic(kMusic, true);
  if (OrvexFramework::CGameServices* app = OrvexFramework::GetGameServices()) app->SetRunWhenInactive(false);
}

CMenuScreen::~CMenuScreen() {
  kesResourceManager* resources = OrvexFramework::GetGlobalResourceManager();
  EntityManager* entities = OrvexFramework::GetGlobalEntityManager();
  if (resources && entities) {
    // Passing this as the leaving entity keeps the menu's own pictures out of the spared set, so
    // they are freed.
    const kesResourceManager::InUse inUse = PicturesInUse(*entities, this);
    // Groups 254 to 257 inclusive give four purges, each told what is still in use.
    for (int group = kFirstLoadedGroup; group <= kLastLoadedGroup; ++group) resources->Purge(group, inUse);
  } else if (resources) {
    // Without an entity manager nothing can be checked, so the groups are purged without sparing
    // anything.
    for (int group = kFirstLoadedGroup; group <= kLastLoadedGroup; ++group) resources->Purge(group);
  }
  CScriptManager::GetInstance()->CallFunction("OnMenuDestroy");
}

void CMenuScreen::Update(float dt) {
  CScriptedScreen<CMenuScreen>::Update(dt);
  m_elapsed += dt;
  // With dt of 1/60 s, the 0.75 s delay is first passed after about 46 updates. From then on, each
  // update that still has no current player presses "SelectPlayer" again.
  if (!CProfileManager::GetInstance()->GetCurrentProfile() && m_elapsed > kPlayersDelay)
    ButtonPress("SelectPlayer");
}

void CMenuScreen::OpenPlayersScreen() {
  // With no current player, the players screen opens as mandatory. Its constructor presses
  // "MSG_NEW_PLAYER" at once, and a name entered there then presses "MSG_OK".
  const bool mandatory = !CProfileManager::GetInstance()->GetCurrentProfile();
  auto* players = new PlayersScreen(kPlayersScreenName, this, mandatory);
  players->SetLayer(kPlayersLayer);
}

void CMenuScreen::ButtonPress(const std::string& name) {
  CScriptedScreen<CMenuScreen>::ButtonPress(name);
  if (IsClosing()) return;
  CProfileManager* profiles = CProfileManager::GetInstance();
  if (name == "Play") {
    // Without any player, "Play" does nothing. A player comes from the players screen, which
    // Update opens by itself.
    if (!profiles->HasProfiles()) return;
    CPointer<CProfile> profile = profiles->GetCurrentProfile();
    // Players but none chosen: the player chooses first, instead of a
    // level starting for nobody.
    if (!profile) {
      OpenPlayersScreen();
      return;
    }
    // A finished story names no level to continue: the player is asked
    // before the story starts again.
    if (profile->IsStoryFinished()) {
      // The answer arrives in OnAnswer; "No" leaves the menu as it is.
      auto* question = new ScriptedDialog(kRestartId, kQuestionScript, EngineStringOr("MENU_RESTART_CAPTION", ""),
                                          EngineStringOr("MENU_RESTART_QUESTION", ""), this);
      question->SetLayer(kQuestionLayer);
      question->SetZ(kQuestionDepth);
      return;
    }
    // The level continues only when a last level is named and its save is usable. For example, an
    // empty name gives OnAnswer("CONT", false), which starts a new game.
    OnAnswer(kContinueId, !profile->GetLastLevelName().empty() && !profile->IsSavedLevelUnusable());
  } else if (name == "Options") {
    auto* options = new OptionsScreen2(OptionsScreen2::kScriptPath, this);
    options->SetLayer(kOptionsLayer);
    options->SetZ(kOptionsDepth);
  } else if (name == "SelectPlayer") {
    OpenPlayersScreen();
  } else if (name == "Help") {
    auto* help = new CHelpScreen("Help", nullptr);
    help->SetLayer(kHelpLayer);
    help->SetZ(kHelpDepth);
  } else if (name == "Credits") {
    auto* credits = new CreditsScreen("Credits");
    credits->SetLayer(kCreditsLayer);
    credits->SetZ(kCreditsDepth);
  } else if (name == "Exit") {
    if (OrvexFramework::CGameServices* app = OrvexFramework::GetGameServices()) {
      app->SetAskBeforeExit(true);
      app->ExitRequested();
    }
  }
}

void CMenuScreen::ShowMessage(const std::string& captionKey, const std::string& textKey) {
  auto* message = new ScriptedDialog(kMessageId, kMessageScript, EngineStringOr(captionKey, captionKey),
                                     EngineStringOr(textKey, textKey), nullptr);
  message->SetLayer(kMessageLayer);
}

void CMenuScreen::ButtonMouseOver(const std::string& name) {
  CScriptManager::GetInstance()->CallFunction("OnHighlightButton", name);
}

void CMenuScreen::OnInput(const std::string& id, const std::string& value) {
  if (id == kPlayersScreenName && value == "MSG_OK")
    CScriptManager::GetInstance()->CallFunction("OnUpdateCurrentProfileName");
}

void CMenuScreen::OnAnswer(const std::string& id, bool continueLevel) {
  if (id == kRestartId) {
    // A yes that arrives after the menu began closing starts nothing.
    if (continueLevel && !IsClosing()) OnAnswer(kContinueId, false);
    return;
  }
  if (id != kContinueId) return;
  CPointer<CProfile> profile = CProfileManager::GetInstance()->GetCurrentProfile();
  if (!profile) return;
  if (!continueLevel) {
    // A new game clears the level name, the saved state's start and the unusable mark, so the
    // profile no longer points at the old save.
    profile->SetLastLevelName("");
    profile->ClearLastLevelStateDumpStart();
    profile->SetSavedLevelUnusable(false);
  }
  // Closing begins before the script starts the level. After a new game the name read here is
  // empty, so the call is StartLevel("", false).
  ScreenDestroy();
  Go();
  CallStartLevel(profile->GetLastLevelName(), continueLevel);
}
