#include "game/level/LevelScreen.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "framework/AnimationEffector.h"
#include "framework/AnimationEffectorEx.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "base/HtmlLog.h"
#include "base/Utils.h"
#include "platform/Files.h"
#include "framework/script/ScriptManager.h"
#include "game/base/GameKeys.h"
#include "game/base/GameManager.h"
#include "game/base/ProfileManager.h"
#include "game/screens/ScriptedDialog.h"
#include "game/menu/HelpScreen.h"
#include "game/menu/MenuScreen.h"
#include "game/level/LevelPanelLink.h"
#include "game/level/LevelScreenScript.h"
#include "game/level/LevelStateDump.h"
#include "game/level/MiniGameScreen.h"
#include "game/level/GameObject.h"
#include "game/level/HiddenObjectsPlayField.h"
#include "game/level/PlayFieldScript.h"
#include "game/level/LevelStateScript.h"
#include "game/hint/HintDialog.h"

namespace {

// The found-object choreography, in seconds from the find: two pulses to
// 1.5 times the size, then the flight along the path.
constexpr float kPulseUp1 = 0.275f, kPulseDown1 = 0.55f, kPulseUp2 = 0.825f;
constexpr float kFlightStart = 1.1f;
constexpr float kFlightDuration = 1.25f;
constexpr int kFlightSteps = 20;
constexpr float kPulseScale = 1.5f;
constexpr float kFlightDepth = 400.0f;
// The icon size every found object shrinks to: its larger side 80 pixels.
constexpr float kIconSize = 80.0f;
// The fade at the arrival, and how long a found task object lives on.
constexpr float kArrivalFade = 0.3f;
constexpr float kLeftoverLife = 0.3f;
// The control points of the flight lie over the right-hand part of the
// screen: x 800..1023, y 0..767.
constexpr int kControlLeft = 800, kControlWidth = 224, kControlHeight = 768;

// The main menu again, with the message that the saved game could not be
// continued; the player's next "Play" starts a new game. The profile keeps
// its saved level until then.
void ReturnToMenuUncontinued() {
  if (const CPointer<CProfile> profile = CProfileManager::GetInstance()->GetCurrentProfile())
    profile->SetSavedLevelUnusable(true);
  auto* menu = new CMenuScreen("MenuScreen");
  menu->SetOpacity(0.0f);
  menu->ScreenShow();
  menu->ShowMessage("MSG_CONTINUE_FAILED_CAPTION", "MSG_CONTINUE_FAILED");
}

OrvexFramework::BezierPoint RandomControlPoint() {
  const int y = std::rand() % kControlHeight;
  const int x = kControlLeft + std::rand() % kControlWidth;
  return {float(x), float(y)};
}

}  // namespace

CLevelScreen::CLevelScreen(const std::string& scene, bool restore) : VuskScreen(scene) {
  m_panel = levelpanel::Create(this);
  m_playField = new CHiddenObjectsPlayField(this);
  Init(this, this, m_playField);
  m_playField->AttachTo(this);
  levelstate::ForgetSceneStateFunctions();
  m_sceneLoaded = m_playField->Load(scene, restore);
  // A restored level's saved state fills the panel itself.
  if (!m_restored) levelpanel::RefreshTasks(m_panel, std::string(), false, std::string());
  AudioManager* audio = OrvexFramework::GetGlobalAudioManager();
  CHtmlLog::GetInstance()->Debug(std::string("Engine->AudioManager->GetMusicVolume()") + " = " +
                                 ToString(audio ? audio->GetMusicVolume() : 0.0f));
  PlayLevelMusic();
  CProfileManager* profiles = CProfileManager::GetInstance();
  profiles->SetLevelStateSaver([](CLevelScreen* level) { return level->SaveLevelState(); });
  profiles->SetCurrentLevelScreen(this);
}

CLevelScreen::~CLevelScreen() {
  CProfileManager* profiles = CProfileManager::GetInstance();
  profiles->SetCurrentLevelScreen(nullptr);
  profiles->OnLevelScreenDestroyed(this);
}

void CLevelScreen::PlayLevelMusic() {
  static const char* const kMusic[4] = {"music1", "music2", "music3", "music4"};
  // Drawn even when the scene named its own piece, so that the game's later
  // random numbers do not depend on that choice.
  const int r = std::rand() % 4;
  m_musicStarted = true;
  AudioManager* audio = OrvexFramework::GetGlobalAudioManager();
  if (!audio) return;
  audio->PlayMusic(!m_music.empty() && audio->FindMusic(m_music) ? m_music : kMusic[r], true);
}

void CLevelScreen::SetMusic(const std::string& name) {
  m_music = name;
  if (!m_musicStarted) return;
  AudioManager* audio = OrvexFramework::GetGlobalAudioManager();
  if (audio && audio->FindMusic(name)) audio->PlayMusic(name, true);
}

void CLevelScreen::Update(float dt) {
  // A screen over the level stops its play field: the level's fade and
  // timed actions (the found-object arrivals among them) wait with it.
  const bool running = m_playField && !m_playField->IsPaused();
  if (running || IsFadingOut()) VuskScreen::Update(dt);
  // A hint window that waited for another opens once the level is in
  // front again (whatever closed the other one).
  if (HasWaitingHint() && IsActiveScreen()) OpenWaitingHint();
  if (running && IsCheatMode()) {
    if (gamekeys::KeyDown(KESK_F8)) CScriptManager::GetInstance()->CallFunction("OnWin");
  }
}

void CLevelScreen::OnDeactivate() {
  VuskScreen::OnDeactivate();
  if (m_skipNextPause) {
    m_skipNextPause = false;
  } else if (m_playField) {
    m_playField->Stop();
  }
  levelpanel::Stop(m_panel);
}

void CLevelScreen::OnActivate() {
  // A request to keep running that no screen used is stale by now.
  m_skipNextPause = false;
  HideTip();
  SetTipLayer(1.0f);
  VuskScreen::OnActivate();
  levelpanel::Go(m_panel);
  if (m_playField) {
    m_playField->ReloadScene();
    m_playField->Go();
  }
}

void LetScreensGoOf(const OrvexFramework::CQuestionListener* listener) {
  GameManager* game = GameManager::GetExisting();
  EntityManager* manager = OrvexFramework::GetGlobalEntityManager();
  if (!game || !listener) return;
  const std::vector<VuskScreen*> screens = game->GetLiveScreens();
  for (VuskScreen* screen : screens) {
    if (!game->IsLiveScreen(screen) || !screen->LetGoOfListener(listener)) continue;
    if (auto* dialog = dynamic_cast<ScriptedDialog*>(screen)) {
      dialog->ScreenDestroy();
      if (manager) manager->RemoveScreen(dialog);
    } else if (auto* scripted = dynamic_cast<CScriptedScreenBase*>(screen)) {
      if (!scripted->IsClosing()) scripted->ScreenDestroy();
    }
  }
}

void CLevelScreen::ScreenDestroy() {
  VuskScreen::ScreenDestroy();
  LetScreensGoOf(this);
  if (!m_playField) return;
  m_playField->Stop();
  if (!m_playField->IsSceneFreed()) m_playField->Free();
}

void CLevelScreen::ButtonPress(const std::string& name) { CScriptManager::GetInstance()->CallFunction("OnButtonPress", name); }

void CLevelScreen::OnInput(const std::string& id, const std::string& value) { CallSceneDialogButtonPress(id, value); }

void CLevelScreen::OnHintClosedByClick(float x, float y) { levelpanel::PressToolbarButtonAt(m_panel, x, y); }

void CLevelScreen::OnAnswer(const std::string& id, bool yes) {
  CallSceneDialogButtonPress(id, yes ? "true" : "false");
  if (id == CHintDialog::kScreenName) OpenWaitingHint();
}

void CLevelScreen::AddTask(const CTask& task) {
  // Such a task can never be done, and the level never won.
  for (const std::string& name : task.GetRemainingObjects())
    if (m_playField && !m_playField->HasObject(name))
      CHtmlLog::GetInstance()->Error("CLevelScreen::AddTask : The level \"" + GetName() + "\" has a task (\"" +
                                     task.GetTextSingular() + "\") that names the object \"" + name +
                                     "\", which the scene does not have");
  const auto added = m_tasks.insert(m_tasks.end(), task);
  for (const std::string& name : added->GetRemainingObjects()) m_objectMap[name] = added;
}

bool CLevelScreen::IsTaskObject(const std::string& name) const {
  return m_objectMap.count(name) != 0 && levelpanel::HasTaskObject(m_panel, name);
}

CTask* CLevelScreen::FindTask(const std::string& name) {
  const auto found = m_objectMap.find(name);
  return found == m_objectMap.end() ? nullptr : &*found->second;
}

bool CLevelScreen::HasTask(const CTask& task) const {
  return std::any_of(m_tasks.begin(), m_tasks.end(),
                     [&](const CTask& t) { return t.GetTextSingular() == task.GetTextSingular(); });
}

bool CLevelScreen::HasUncompletedTask() const {
  return std::any_of(m_tasks.begin(), m_tasks.end(), [](const CTask& t) { return !t.IsComplete(); });
}

void CLevelScreen::ExitToMenu() {
  // A closing level is on its way already, and whoever closed it opened
  // what follows.
  if (IsOwnerClosing()) return;
  // The level as it is now (a win among it) is saved before it goes.
  CProfileManager::GetInstance()->SaveProfiles();
  if (m_playField) m_playField->Stop();
  ScreenDestroy();
  auto* menu = new CMenuScreen("MenuScreen");
  menu->SetOpacity(0.0f);
  menu->ScreenShow();
}

void CLevelScreen::ShowHelpScreen() {
  if (IsOwnerClosing()) return;
  auto* help = new CHelpScreen("Help", this);
  help->SetLayer(10.0f);
  help->SetZ(100.0f);
}

void CLevelScreen::RunMiniGame(const std::string& scene) {
  if (IsOwnerClosing()) return;
  if (m_playField) m_playField->Stop();
  auto* miniGame = new CMiniGameScreen(scene, this);
  miniGame->AttachTo(this);
  miniGame->SetLayer(CMiniGameScreen::kLayer);
  miniGame->SetZ(CMiniGameScreen::kDepth);
}

void CLevelScreen::OnObjectFound(CGameObject* object) {
  if (!object) return;
  const std::string name = object->GetName();
  // An object the scene reports that no task holds changes no task.
  const auto mapped = m_objectMap.find(name);
  if (mapped != m_objectMap.end()) {
    mapped->second->OnObjectFound(name);
    m_objectMap.erase(mapped);
  }
  // An object the scene deleted as it was found counts for its task but
  // does not fly.
  if (object->IsDead()) {
    levelpanel::RefreshTasks(m_panel, name, false, std::string());
    return;
  }
  object->SetZ(kFlightDepth);

  auto* flight = new OrvexFramework::CAnimationEffector;
  flight->AttachTo(object);
  const bool tool = object->IsToolObject();
  const kesVector target =
      tool ? levelpanel::GetToolTargetPosition(m_panel) : levelpanel::GetTaskObjectPosition(m_panel, name);
  const float s = std::max(object->GetScaleX(), object->GetScaleY());
  const float a = object->GetOpacity();
  float m = 0.0f;
  if (const kesAnimation* picture = object->GetAnimation()) m = std::max(picture->GetWidth(), picture->GetHeight());
  const float icon = m > kIconSize ? kIconSize / m : 1.0f;

  flight->SetKey(OrvexFramework::CAnimationEffector::kScale, 0.0f, s);
  flight->SetKey(OrvexFramework::CAnimationEffector::kScale, kPulseUp1, kPulseScale * s);
  flight->SetKey(OrvexFramework::CAnimationEffector::kScale, kPulseDown1, s);
  flight->SetKey(OrvexFramework::CAnimationEffector::kScale, kPulseUp2, kPulseScale * s);
  flight->SetKey(OrvexFramework::CAnimationEffector::kScale, kFlightStart, s);
  flight->SetKey(OrvexFramework::CAnimationEffector::kOpacity, 0.0f, a);
  flight->SetKey(OrvexFramework::CAnimationEffector::kOpacity, kFlightStart, a);
  flight->SetKey(OrvexFramework::CAnimationEffector::kOpacity, kFlightStart + kFlightDuration, 0.0f);
  const OrvexFramework::BezierPoint first = RandomControlPoint();
  const OrvexFramework::BezierPoint second = RandomControlPoint();
  OrvexFramework::SetBezierPathKeys(flight, OrvexFramework::BezierPoint{object->GetScrX(), object->GetScrY()}, second, OrvexFramework::BezierPoint{target.x, target.y},
                    first, kFlightSteps, kFlightDuration, kFlightStart);
  flight->SetKey(OrvexFramework::CAnimationEffector::kScale, kFlightStart, s);
  flight->SetKey(OrvexFramework::CAnimationEffector::kScale, kFlightStart + kFlightDuration, icon);

  object->SetFoundTrail(true);
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(flight);
  flight->Play();
  // The scene may delete the object before it arrives: the arrival then
  // has nothing to do.
  const CGameObject::CWeakRef found(object);
  GetTimer()->Add(kFlightTime, [this, found] {
    if (CGameObject* arriving = found.Get()) OnObjectAddToPanel(arriving);
  });
  levelpanel::RefreshTasks(m_panel, name, tool, std::string());
  levelpanel::CheckToolbarAfterFind(m_panel);
}

void CLevelScreen::OnObjectAddToPanel(CGameObject* object) {
  // A closing level has freed its scene, which hears nothing more: a find
  // that lands while the level fades out (the player left it during the
  // flight) neither wins the level nor opens anything over what comes
  // next. The find itself is in the level's saved state, taken before the
  // level closed, and a continued level with nothing left to find is won.
  if (!object || IsOwnerClosing() || !m_playField || m_playField->IsSceneFreed()) return;
  CHtmlLog::GetInstance()->Debug("Object added to panel: " + object->GetName());
  auto* fade = new OrvexFramework::CAnimationEffector;
  fade->AttachTo(object);
  fade->SetKey(OrvexFramework::CAnimationEffector::kOpacity, 0.0f, object->GetOpacity());
  fade->SetKey(OrvexFramework::CAnimationEffector::kOpacity, kArrivalFade, 0.0f);
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(fade);
  fade->Play();
  if (object->IsToolObject()) {
    levelpanel::ToolArrived(m_panel, object->GetName());
  } else {
    const CGameObject::CWeakRef leftover(object);
    GetTimer()->Add(kLeftoverLife, [leftover] {
      if (CGameObject* gone = leftover.Get()) gone->Destroy();
    });
  }
  object->SetFoundTrail(false);
  CallSceneObjectFunction("OnObjectReachPanel", object);
}

bool CLevelScreen::GetSceneState(std::string& text, std::string& why) { return levelstate::CallSceneLevelState(text, why); }

std::string CLevelScreen::GetPanelStateDump() { return levelpanel::GetStateDump(m_panel); }

std::string CLevelScreen::GetTaskStateDump() {
  return levelstate::TaskStateText(m_playField ? m_playField->GetIgnoredNames() : std::set<std::string>(), m_tasks);
}

bool CLevelScreen::SaveLevelState() {
  const CPointer<CProfile> profile = CProfileManager::GetInstance()->GetCurrentProfile();
  if (!profile) return false;
  // A level that is closing has freed its scene: the scene's globals may
  // belong to the next file by now, and the profile keeps what it holds.
  if (!m_playField || m_playField->IsSceneFreed()) return false;
  // A scene that did not load whole holds less than the saved level may:
  // the last good state stays for a start that works.
  if (!m_sceneLoaded || m_sceneDamaged) return false;
  const std::string tasks = GetTaskStateDump();
  const std::string panel = GetPanelStateDump();
  std::string game, message;
  if (levelstate::SceneHasLevelState()) {
    // The scene hands over its state table. When that fails, the profile
    // keeps its previous level and state together.
    if (!GetSceneState(game, message) || !levelstate::StateCompiles(game, panel, tasks, message)) {
      CHtmlLog::GetInstance()->Error("CLevelScreen::SaveLevelState : The state of the level \"" + GetName() +
                                     "\" cannot be saved; the previous state stays: " + message);
      return false;
    }
  } else {
    // A scene that writes its state as Lua text: that text (empty when the
    // scene gives none) and the snippet that gives the zoom zones their
    // methods back. Read back, it runs in the sandbox like every saved
    // state; a text that assigns no gameState is refused then.
    game = GetGameStateDump(message);
    if (!message.empty())
      CHtmlLog::GetInstance()->Error("CLevelScreen::SaveLevelState : The level \"" + GetName() +
                                     "\" saves no state of its scene: " + message);
    if (!levelstate::StateCompiles(game, panel, tasks, message)) {
      CHtmlLog::GetInstance()->Error("CLevelScreen::SaveLevelState : The state of the level \"" + GetName() +
                                     "\" cannot be saved; the previous state stays: " + message);
      return false;
    }
  }
  if (profile->GetLastLevelName() != GetName()) profile->SetLastLevelName(GetName());
  profile->SetLastLevelStateDump(game, panel, tasks);
  return true;
}

std::string CLevelScreen::GetGameStateDump(std::string& why) {
  return levelstate::CallSceneGameStateDump(why) + levelstate::kZoneMethodsSnippet;
}

void CLevelScreen::ReportMissingPicture(const std::string& object, const std::string& file) {
  m_sceneDamaged = true;
  CHtmlLog::GetInstance()->Error("CLevelScreen::ReportMissingPicture : The level \"" + GetName() +
                                 "\" goes on without the object \"" + object + "\": its picture \"" + file +
                                 "\" cannot be loaded");
}

namespace {

void RefuseSavedState(const std::string& level, const std::string& why) {
  CHtmlLog::GetInstance()->Warning("CLevelScreen::RestoreSavedState : The saved state of the level \"" + level +
                                   "\" is refused, and the level starts new: " + why);
}

}  // namespace

bool CLevelScreen::RestoreSavedState(const std::vector<std::string>& groups,
                                     const std::function<bool(std::string& why)>& accept) {
  const CPointer<CProfile> profile = CProfileManager::GetInstance()->GetCurrentProfile();
  if (!profile || !profile->HasLastLevelState() || !m_playField || groups.empty()) {
    RefuseSavedState(GetName(), "there is no saved state");
    return false;
  }
  levelstate::SavedPanel panel;
  levelstate::SavedTasks tasks;
  std::string why;
  const levelstate::SavedTexts texts{profile->GetSavedSceneState(), profile->GetSavedPanelState(),
                                     profile->GetSavedTaskState()};
  if (!levelstate::ReadSavedState(texts, GetName(), panel, tasks, why)) {
    RefuseSavedState(GetName(), why);
    return false;
  }
  levelstate::LevelShape shape;
  for (const CGameObject* object : m_playField->GetObjects()) shape.objects.insert(object->GetName());
  shape.groups.insert(groups.begin(), groups.end());
  if (!levelstate::CheckSavedState(panel, tasks, shape, why) || (accept && !accept(why))) {
    levelstate::DropSceneState();
    RefuseSavedState(GetName(), why);
    return false;
  }
  levelpanel::RestoreState(m_panel, panel);
  for (const std::string& name : tasks.ignored) m_playField->IgnoreOnTestPoint(name);
  for (const levelstate::SavedTask& saved : tasks.tasks) RestoreTask(saved);
  levelpanel::FinishRestore(m_panel, groups.front());
  m_restored = true;
  return true;
}

// One task as it was: its objects, its rules, and each found object out of
// the scene again, or (a tool still in the toolbar) back in the tool set as
// an invisible icon.
void CLevelScreen::RestoreTask(const levelstate::SavedTask& saved) {
  CTask task(saved.location, saved.singular, saved.plural);
  for (const std::string& name : saved.objects) task.AddObject(name);
  for (const std::string& name : saved.found) task.AddObject(name);
  for (const std::string& name : saved.found) {
    task.OnObjectFound(name);
    CGameObject* object = m_playField->GetObject(name);
    if (!object) continue;  // found twice in the saved task
    if (object->IsToolObject() && levelpanel::HasToolObject(m_panel, object)) {
      m_playField->RemoveObject(name);
      m_playField->AddTool(object);
      object->SetOpacity(0.0f);
      object->ResetClippingRect();
      object->RenderIcon(true);
      object->AttachTo(m_playField);
    } else {
      m_playField->DeleteObject(name);
    }
  }
  task.SetHighPriority(saved.highPriority);
  task.SetRequiredCubeIndex(saved.requiredCube);
  if (task.GetRemainingObjects().empty() && task.GetFoundObjects().empty()) return;
  AddTask(task);
}

void CloseLevelsForExit() {
  EntityManager* manager = OrvexFramework::GetGlobalEntityManager();
  if (!manager) return;
  const std::vector<OrvexFramework::CScreenEntity*> screens = manager->GetScreens();
  // From the top down: a mini-game's scene is freed before the level's
  // under it, whose file then runs again, since the mini-game's file
  // defined the scene callbacks last.
  bool otherSceneRan = false;
  for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
    if (!OrvexFramework::CEntity::IsLive(*it) || (*it)->IsDead()) continue;
    if (auto* miniGame = dynamic_cast<CMiniGameScreen*>(*it)) {
      if (!miniGame->IsClosing()) miniGame->ScreenDestroy();
      otherSceneRan = true;
    } else if (auto* level = dynamic_cast<CLevelScreen*>(*it)) {
      CHiddenObjectsPlayField* field = level->GetPlayField();
      if (!field || field->IsSceneFreed()) continue;
      if (otherSceneRan) field->ReloadScene();
      level->ScreenDestroy();
      otherSceneRan = true;
    }
  }
}

namespace {

// The list of the game's levels that a saved game may continue, and where
// the content defines it.
constexpr const char* kLevelListName = "GameLevels (data/Scripts/GameInit.lua)";

// A level that no saved game could continue says so as it is loaded, not
// only when "Play" later refuses to continue it: it is not listed in
// GameLevels, or the list is missing. A file that does not exist is left
// to the level's own load, which fails.
void ReportUnlistedLevel(const std::string& scene) {
  const std::string name = scene.substr(0, 200);
  if (!levelstate::HasGameLevelList()) {
    CHtmlLog::GetInstance()->Error("load_level : The level \"" + name + "\" is loaded, but there is no list " +
                                   kLevelListName + ": no saved game can continue any level");
    return;
  }
  if (!plat::FileExists(scene) || levelstate::IsListedLevel(scene, levelstate::GameLevelScripts())) return;
  CHtmlLog::GetInstance()->Error("load_level : The level \"" + name + "\" is not listed in " + kLevelListName +
                                 ": a saved game cannot continue it");
}

}  // namespace

CLevelScreen* load_level(const std::string& scene, bool restore) {
  if (!restore || !levelstate::HasGameLevelList()) ReportUnlistedLevel(scene);
  std::string why;
  if (restore && !levelstate::IsLevelScriptName(scene, levelstate::GameLevelScripts(), why)) {
    CHtmlLog::GetInstance()->Warning("load_level : The saved level \"" + scene.substr(0, 200) +
                                     "\" is refused and never run: " + why);
    ReturnToMenuUncontinued();
    return nullptr;
  }
  auto* level = new CLevelScreen(scene, restore);
  if (restore && !level->IsSceneLoaded()) {
    CHtmlLog::GetInstance()->Warning("load_level : The saved level \"" + scene + "\" could not be opened");
    if (level->GetPlayField()) level->GetPlayField()->Stop();
    level->ScreenDestroy();
    ReturnToMenuUncontinued();
    return nullptr;
  }
  level->SetOpacity(0.2f);
  level->ScreenShow();
  return level;
}
