#include "game/application/GameApp.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/Console.h"
#include "app/PerformanceCounter.h"
#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "engine/kesFont.h"
#include "engine/kesResourceManager.h"
#include "framework/AnimationEffector.h"
#include "framework/AudioManager.h"
#include "framework/Entity.h"
#include "framework/EntityManager.h"
#include "framework/FontTable.h"
#include "framework/SaveFolder.h"
#include "framework/SpriteExEntity.h"
#include "framework/StringManager.h"
#include "framework/StringTableManager.h"
#include "framework/TextUtils.h"
#include "base/HtmlLog.h"
#include "base/Profiler.h"
#include "framework/script/ScriptManager.h"
#include "framework/script/ScriptRegistration.h"
#include "platform/CrashReport.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "game/base/ClickPunishment.h"
#include "game/application/GameAppScript.h"
#include "game/base/GameManager.h"
#include "game/base/ProfileManager.h"
#include "game/startup/LoadScreen.h"
#include "game/startup/LogoScreens.h"
#include "game/screens/PauseScreen.h"
#include "game/screens/ScriptedDialog.h"
#include "game/comics/ComicsManager.h"
#include "timer/Timer.h"
#include "game/base/VuskAnimationEffector.h"
#include "game/base/VuskEntity.h"
#include "game/level/LevelScreen.h"

#ifndef KES_BUILD_VERSION
#define KES_BUILD_VERSION "dev"
#endif

namespace OrvexFramework {

namespace {

const char kArrowCursor[] = "CursorArrow";

// The pause screen, the quit question and the warning message.
constexpr float kPauseScreenLayer = 102000.0f;
const char kQuitQuestionId[] = "Q_EXIT";
const char kQuestionScript[] = "data/Scripts/Screens/DialogScreen.lua";
constexpr float kQuitQuestionLayer = 102400.0f;
constexpr float kQuitQuestionDepth = 500000.0f;
const char kWarningId[] = "MSG_WARNING";
const char kMessageScript[] = "data/Scripts/Screens/OKScreen.lua";
const char kMessageFont[] = "GUITextFont";
constexpr float kMessageWidth = 450.0f;
constexpr float kWarningLayer = 25000.0f;

struct FontRow {
  const char* name;
  const char* file;
  float tracking;
  float spacing;  // 0: the font's own
  float scale;    // 0: the font's own
};

const FontRow kFonts[] = {
    {"GamePanelCubeItemCaptionFont", "data/Font/GamePanelCubeItemCaptionFont.fnt", -2.0f, 0, 0},
    {"GamePanelCounterFont", "data/Font/GamePanelCounterFont.fnt", -8.0f, 0, 0},
    {"GUICaptionFont", "data/Font/GUICaptionFont.fnt", -8.0f, 0, 0},
    {"GUITextFont", "data/Font/GUITextFont.fnt", -5.0f, 0.9f, 0},
    {"GUIFont", "data/Font/GUIFont.fnt", -8.0f, 0, 0},
    {"TitleFont", "data/Font/TitleFont.fnt", -8.0f, 0, 0},
    {"TextFont", "data/Font/TextFont.fnt", -18.0f, 0.75f, 0.75f},
    {"TextFontBig", "data/Font/TextFontBig.fnt", -18.0f, 0.75f, 0.75f},
    {"ComicsTextFont", "data/Font/ComicsTextFont.fnt", -14.0f, 0.8f, 0},
    {"SystemFont", "data/Font/System.fnt", -4.0f, 0.8f, 0},
};

const struct {
  const char* name;
  const char* file;
} kMusic[] = {
    {"introStorySound", "data/Music/introStory.ogg"},
    {"introAnimationSound", "data/Music/introAnimation.ogg"},
    {"music1", "data/Music/music_1.ogg"},
    {"music2", "data/Music/music_2.ogg"},
    {"music3", "data/Music/music_3.ogg"},
    {"music4", "data/Music/music_4.ogg"},
    // The kitchen's own piece (the second level names it).
    {"kitchenMusic", "data/Music/kitchen.ogg"},
};

// Held by the running copy in its save folder for the whole run.
const char kLockFileName[] = "app.lock";
const char kAlreadyRunningText[] = "The game is already running.";

bool g_crashFiltersAllowed = true;
bool g_firstScreenSkipped = false;

}  // namespace

GameApp* GetGameApp() { return dynamic_cast<GameApp*>(GetGlobalEngine()); }

void CheckForEntityDuplication() {
  CEngine* engine = GetGlobalEngine();
  if (engine && engine->GetEntityManager())
    engine->GetEntityManager()->CheckForEntityDuplication();
  else
    CHtmlLog::GetInstance()->Warning(
        "CheckForEntityDuplication : Unsuccessful attempt to hack some data from EntityManager!");
}

GameApp::GameApp() {
  m_width = 1024.0f;
  m_height = 768.0f;
  m_iconResourceId = 101;
  m_title = "Nela Tarrow and The Sunken Vale";
  m_version = KES_BUILD_VERSION;
  m_resourceScript = "data\\Resource\\main.res";
  ClaimSaveFolder("Tavik Works\\Nela Tarrow\\");
  if (!m_alreadyRunning) SetupCrashReporting(m_saveFolder, m_title);
  // What the loading screen keeps for the run starts afresh with each run.
  CLoadScreen::ResetRunState();
  // Script errors show in the developer console from now on.
  CConsole::InstallScriptErrorHook();
}

GameApp::~GameApp() {
  // A level open at the quit is closed the game's own way before its
  // entities go.
  CloseLevelsForExit();
  if (m_cursorEntity) m_cursorEntity->Destroy();
  m_cursorEntity = nullptr;
  // The comics' characters are entities the comics manager owns: they go
  // while the entity manager still stands, so that it ends with none left
  // and their effectors go back to it, not after it is gone.
  CComicsManager::Destroy();
  m_profilingCounter.Reset();
  m_customCursorName.clear();
  CheckForEntityDuplication();
}

std::string GameApp::FindSaveFolder(const std::string& subPath) {
  const std::string folder = MakeSaveFolderPath(SaveFolderBase::kUserData, subPath);
  // An empty answer means no base folder could be had: that is a failure
  // too, never a probe of the working folder.
  if (!folder.empty() && IsFolderWritable(folder)) return folder;
  plat::ShowMessageBox("Storage path error", "Unable to find suitable folder to save data", plat::kMbOk);
  return "";
}

bool GameApp::LockFolder(const std::string& folder) {
  const std::string base = folder.empty() ? plat::ProgramFolder() : folder;
  // A folder that cannot hold the lock file (read-only, say) runs without it.
  return plat::TryLockFile(base + kLockFileName, &m_saveFolderLock) != plat::FileLock::kBusy;
}

void GameApp::ClaimSaveFolder(const std::string& subPath) {
  const std::string folder = MakeSaveFolderPath(SaveFolderBase::kUserData, subPath);
  if (!folder.empty() && !LockFolder(folder)) {
    m_alreadyRunning = true;
    m_saveFolder = folder;
    return;
  }
  m_saveFolder = FindSaveFolder(subPath);
  if (!m_saveFolder.empty()) return;
  // The files go to the program's folder: the lock goes with them.
  plat::ReleaseFileLock(m_saveFolderLock);
  m_saveFolderLock = -1;
  if (!LockFolder(m_saveFolder)) m_alreadyRunning = true;
}

void GameApp::SetCrashFiltersAllowed(bool allowed) { g_crashFiltersAllowed = allowed; }
void GameApp::SetFirstScreenSkipped(bool skipped) { g_firstScreenSkipped = skipped; }
bool GameApp::IsFirstScreenSkipped() { return g_firstScreenSkipped; }

std::string GameApp::MakeDumpBase(const std::string& folder) {
  // An empty folder means the program's folder, never the file-system root.
  std::string base = folder.empty() ? plat::ProgramFolder() : folder;
  if (base.back() != '/' && base.back() != '\\') base += '/';
  return base + "memory.dmp";
}

void GameApp::RotateCrashSnapshots(const std::string& dumpBase) {
  for (int n = 4; n >= 0; --n) {
    const std::string from = dumpBase + std::to_string(n) + ".zip";
    const std::string to = dumpBase + std::to_string(n + 1) + ".zip";
    if (access(from.c_str(), F_OK) != 0) continue;
    unlink(to.c_str());
    rename(from.c_str(), to.c_str());
  }
}

namespace {

// Filled by SetupCrashReporting; read in the fault handler.
std::string g_dumpBase;
std::string g_snapshotFile;

void SaveCrashSnapshot(int, void*) {
  GameApp::RotateCrashSnapshots(g_dumpBase);
  plat::BT_SaveSnapshot(g_snapshotFile.c_str());
}

}  // namespace

void GameApp::SetupCrashReporting(const std::string& folder, const std::string& appName) {
  static bool done = false;
  if (done || !g_crashFiltersAllowed) return;
  done = true;
  g_dumpBase = MakeDumpBase(folder);
  g_snapshotFile = g_dumpBase + "0" + ".zip";
  const std::string logFolder = folder.empty() ? plat::ProgramFolder() : folder;
  plat::BT_AddLogFile(logFolder + "app.log");
  plat::BT_AddLogFile(logFolder + "Log.html");
  plat::BT_SetAppName(appName);
  plat::BT_SetPreErrHandler(&SaveCrashSnapshot, nullptr);
  plat::BT_SetActivityType(2);
  plat::BT_SetFlags(33);
  plat::BT_InstallSehFilter();
  std::set_terminate(&plat::BT_CallCppFilter);
}

void GameApp::DisableExitRequests() { OrvexFramework::DisableExitRequests(); }
void GameApp::EnableExitRequests() { OrvexFramework::EnableExitRequests(); }

void GameApp::LoadFonts() {
  for (const FontRow& row : kFonts) {
    LoadFont(row.name, row.file);
    kesFontEx* font = FindFont(row.name);
    if (!font) continue;
    font->SetTracking(row.tracking);
    if (row.spacing != 0) font->SetSpacing(row.spacing);
    if (row.scale != 0) font->SetScale(row.scale);
  }
}

bool GameApp::Init() {
  // Another copy on the same save folder would mix its logs and profiles
  // with this one's: this copy ends before it touches a file.
  if (m_alreadyRunning) {
    plat::ShowMessageBox(m_title, kAlreadyRunningText, plat::kMbOk | plat::kMbIconWarning);
    return false;
  }
  // 1.
  StringTableManager::GetInstance()->Load("data\\text\\english.txt");
  // 2.
  if (!CApplication::Init()) return false;
  // 3.
  // The game manager's construction runs the start-up script and its own
  // save-folder search; the application's save folder replaces the latter.
  GameManager::GetInstance()->SetDataFolder(m_saveFolder);
  // 4.
  if (lua_State* state = CScriptManager::GetInstance()->GetLuaState())
    RegisterOncePerState(state, "GameApp", &RegisterGameApp);
  // 5.
  AddChild(CConsole::GetInstance());
  m_profilingCounter = CPointer<CProfilingCounter>(new CProfilingCounter());
  m_profilingCounter->SetRect(0.0f, 60.0f, 250.0f, 660.0f);
  AddChild(m_profilingCounter.Get());
  EnableProfilingInfo(false);
  // 6-7.
  LoadFonts();
  if (m_audioManager)
    for (const auto& music : kMusic) m_audioManager->AddMusic(music.name, music.file, 0.999f);
  // 8.
  CProfileManager* profiles = CProfileManager::GetInstance();
  profiles->SetFilePath(m_saveFolder + "profiles.lua");
  profiles->LoadProfiles();
  if (!profiles->HasProfiles() && m_audioManager) {
    m_audioManager->SetMusicVolume(m_kes->Ini_GetFloat("SYSTEM", "MusicVolume", 0.5f), false);
    m_audioManager->SetSoundVolume(m_kes->Ini_GetFloat("SYSTEM", "SoundVolume", 0.5f));
  }
  // 9.
  m_kes->System_SetStateBool(KES_DONTSUSPEND, false);
  m_kes->System_SetStateBool(KES_TEXTURECLAMP, false);
  m_engineCursor = false;
  // 10.
  SetCustomCursor(kArrowCursor);
  SetRunWhenInactive(true);
  // 11.
  if (!g_firstScreenSkipped) OpenFirstScreen();
  return true;
}

void GameApp::OpenFirstScreen() {
  auto* logo = new CGlimfinLogoScreen("TavikLogoScreen");
  logo->SetLayer(1.0f);
}

bool GameApp::Update(float dt) {
  // 1. The tester key shows and hides the console.
  if (IsTesterMode() && m_kes->Input_KeyDown(KESK_GRAVE)) {
    CConsole* console = CConsole::GetInstance();
    if (console->IsVisible()) {
      console->SetPaused(true);
      console->SetVisible(false);
    } else {
      console->Activate();
      console->SetVisible(true);
    }
  }
  // 2. A screenshot in every mode.
  if (m_kes->Input_GetKeyState(KESK_SHIFT) && m_kes->Input_KeyDown(KESK_GRAVE)) m_kes->System_Snapshot();
  // 3. The punishment's dummy drives the mouse until its effector pauses.
  // The frame that notices the pause still moves the mouse to where the
  // path ended: a slow frame that jumped over the last keys would
  // otherwise leave the cursor short of the path's end.
  if (m_punishmentRunning && m_punishmentDummy) {
    SetMousePosition(m_punishmentDummy->GetX(), m_punishmentDummy->GetY());
    m_kes->Input_SetMousePos(m_mouseX, m_mouseY);
    if (!m_punishmentEffector || m_punishmentEffector->IsPaused()) m_punishmentRunning = false;
  }
  // 4.
  if (m_cursorEntity) {
    const float offset = m_customCursorEnabled ? 0.0f : 1.0f;
    m_cursorEntity->SetXY(m_mouseX + 25.0f * offset, m_mouseY + 30.0f * offset);
    m_cursorEntity->OnPositionChanged();
  }
  // 5.
  GameManager::GetInstance()->GetTimer()->Update(dt);
  // 6.
  return CApplication::Update(dt);
}

void GameApp::EnableFastClickPunishment() {
  if (m_punishmentRunning) return;
  if (!m_punishmentDummy) {
    if (!m_entityManager) return;
    // The game entity joins the manager and the current screen; detached
    // at once, it is a top-level entity that survives every screen.
    m_punishmentDummy = new VuskEntity;
    m_punishmentDummy->Detach();
    m_punishmentDummy->SetName("CursorDummy (for click punishment)");
    auto* effector = new VuskAnimationEffector;
    effector->SetName("ClickPunishmentEffector");
    effector->AttachTo(m_punishmentDummy);
    m_punishmentEffector = effector;
  }
  m_punishmentEffector->Stop();
  m_punishmentEffector->EraseAllKeys();
  m_punishmentEffector->SetAnimationTime(0.0f);
  const kesVector mouse(m_mouseX, m_mouseY);
  const int r1 = std::rand();
  const int r2 = std::rand();
  for (const PunishmentKey& key : ComputePunishmentKeys(mouse, PunishmentTarget(r1, r2))) {
    m_punishmentEffector->SetKey(VuskAnimationEffector::kX, key.time, key.x);
    m_punishmentEffector->SetKey(VuskAnimationEffector::kY, key.time, key.y);
  }
  m_punishmentRunning = true;
  m_punishmentEffector->Play();
}

bool GameApp::Render() {
  KES_PROFILE_ZONE("OrvexFramework::GameApp::Render");
  CApplication::Render();
  if (m_profilingInfo) {
    if (kesFontEx* font = FindFont("GUIFont")) {
      const int entities = m_entityManager ? int(m_entityManager->GetEntities().size()) : 0;
      font->RenderFormatted(10, 20, KESTEXT_LEFT, "Entities = %d", entities);
      font->RenderFormatted(10, 50, KESTEXT_LEFT, "FPS = %d", m_kes->Timer_GetFPS());
    }
  }
  return false;
}

bool GameApp::IsKeyboardTaken() const { return IsTesterMode() && CApplication::IsKeyboardTaken(); }

bool GameApp::FocusLost() {
  CApplication::FocusLost();
  // The loop runs on for a second, so a pause screen comes up and is
  // drawn, then suspends while the window is inactive.
  SetRunWhenInactive(true);
  GameManager::GetInstance()->GetTimer()->Add(1.0f, [] {
    if (GameApp* app = GetGameApp()) app->SetRunWhenInactive(false);
  });
  ShowPauseScreen();
  return false;
}

bool GameApp::ShowPauseScreen() {
  if (m_paused) return false;
  VuskScreen* current = GameManager::GetInstance()->GetCurrentScreen();
  if (!current || !current->CanPauseOnFocusLoss()) return false;
  m_paused = true;
  auto* pause = new CPauseScreen(this);
  pause->SetLayer(kPauseScreenLayer);
  return true;
}

void GameApp::OnAnswer(const std::string& id, bool yes) {
  if (id == kQuitQuestionId && yes)
    Shutdown(true);
  else if (id == kQuitQuestionId)
    CProfileManager::GetInstance()->OnQuitDeclined();
  else if (id == CPauseScreen::kScreenName)
    m_paused = false;
}

bool GameApp::ExitRequested() {
  if (!m_askBeforeExit) {
    Shutdown(true);
    // The quit is honoured by the next frame: a loop suspended while the
    // window is inactive (a signal arrives then) must run it.
    SetRunWhenInactive(true);
    return false;
  }
  // The answer "yes" arrives in OnAnswer. The window stays either way.
  auto* question = new ScriptedDialog(kQuitQuestionId, kQuestionScript, EngineStringOr("EXIT", ""),
                                      EngineStringOr("Q_QUIT", ""), this);
  question->SetLayer(kQuitQuestionLayer);
  question->SetZ(kQuitQuestionDepth);
  m_askBeforeExit = false;
  return false;
}

void GameApp::ShowMessage(const std::string& caption, const std::string& text) {
  // The text is wrapped to the message window's width; its own line
  // breaks (LF, CR LF or CR) become spaces first.
  std::string flat;
  flat.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    flat.push_back(c == '\n' || c == '\r' ? ' ' : c);
  }
  kesFontEx* font = FindFont(kMessageFont);
  const float tracking = font ? font->GetTracking() : 0.0f;
  const std::string wrapped = AddNewLineMarkersByWidth(kMessageFont, tracking, flat, kMessageWidth);
  // The message always concerns staying in full screen.
  if (CPointer<CProfile> profile = CProfileManager::GetInstance()->GetCurrentProfile()) {
    if (!profile->IsFullScreenModeEnabled()) profile->SetFullScreenModeEnabled(true);
  }
  auto* message = new ScriptedDialog(kWarningId, kMessageScript, caption, wrapped, nullptr);
  message->SetLayer(kWarningLayer);
}

void GameApp::Shutdown(bool save) {
  m_quit = save;
  m_askBeforeExit = false;
  if (m_kes) m_kes->Ini_SetInt("SYSTEM", "Windowed", m_kes->System_GetStateBool(KES_WINDOWED) ? 1 : 0);
  if (save) {
    CProfileManager* profiles = CProfileManager::GetInstance();
    // Letting go of the level screen below writes the file without asking
    // it: its state is taken first, so a quit during a level keeps the
    // level as it is now rather than as it was when it started.
    profiles->CaptureCurrentLevelState();
    profiles->SetCurrentLevelScreen(nullptr);
    profiles->SaveProfiles();
  }
}

void GameApp::SetCustomCursor(const std::string& name) {
  // 1.
  if (name == m_customCursorName && (!m_customCursorEnabled || m_cursorEntity)) return;
  // 2.
  if (m_cursorEntity && name != m_customCursorName) {
    m_cursorEntity->Destroy();
    m_cursorEntity = nullptr;
  }
  // 3.
  if (!m_customCursorEnabled) {
    m_customCursorName = name;
    if (name == kArrowCursor) return;
  }
  // 4.
  if (m_cursorEntity && m_cursorEntity->IsAlive()) return;
  if (name.empty()) return;
  // 5.
  m_customCursorName = name;
  auto* cursor = new AnimExEntity;
  cursor->SetName(name);
  kesAnimation* animation = m_resourceManager ? m_resourceManager->GetAnimation(name.c_str()) : nullptr;
  cursor->SetAnimationCopy(animation);
  cursor->SetLayer(102401.0f);
  cursor->SetAngle(0.0f);
  if (m_customCursorEnabled) {
    if (cursor->GetAnimation()) cursor->GetAnimation()->Play();
  } else {
    cursor->SetScaleX(0.75f);
    cursor->SetScaleY(0.75f);
    cursor->OnScaleChanged();
    cursor->Stop();
  }
  m_cursorEntity = cursor;
  if (m_entityManager) m_entityManager->AddEntity(cursor);
}

void GameApp::SetCustomCursorVisible(bool visible) {
  if (!m_customCursorEnabled || !m_cursorEntity) return;
  m_cursorEntity->SetVisible(visible);
  m_cursorEntity->UpdateRenderState();
}

bool GameApp::IsCustomCursorVisible() const {
  return m_customCursorEnabled && m_cursorEntity && m_cursorEntity->IsVisible();
}

void GameApp::EnableCustomCursor(bool on) {
  if (m_customCursorEnabled && !on) {
    SetCustomCursorVisible(false);
    SetCustomCursor("");
    if (m_kes) m_kes->System_SetStateBool(KES_HIDEMOUSE, false);
    m_customCursorEnabled = false;
  } else if (!m_customCursorEnabled && on) {
    m_customCursorEnabled = true;
    const std::string previous = m_customCursorName;
    SetCustomCursor("");
    SetCustomCursor(previous);
    SetCustomCursorVisible(true);
    if (m_kes) m_kes->System_SetStateBool(KES_HIDEMOUSE, true);
  }
  CProfileManager::GetInstance()->SetCustomCursorFlag(m_customCursorEnabled);
}

void GameApp::EnableProfilingInfo(bool on) {
  m_profilingInfo = on;
  if (m_profilingCounter) {
    m_profilingCounter->SetVisible(on);
    m_profilingCounter->SetPaused(!on);
  }
}

void GameApp::SetRunWhenInactive(bool run) {
  if (m_kes) m_kes->System_SetStateBool(KES_DONTSUSPEND, run);
}

void GameApp::ApplyProfileSettings(bool fullScreen, bool customCursor) {
  SetFullScreen(fullScreen);
  EnableCustomCursor(customCursor);
}

}  // namespace OrvexFramework
