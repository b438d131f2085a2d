#include "framework/Engine.h"

#include <malloc.h>

#include <cstdio>
#include <string>

#include "engine/kes.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/AudioManager.h"
#include "framework/Entity.h"
#include "framework/EntityManager.h"
#include "framework/FontTable.h"
#include "framework/ResourceManager.h"
#include "framework/StringManager.h"
#include "framework/Track.h"
#include "base/HtmlLog.h"
#include "framework/script/ScriptManager.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

namespace OrvexFramework {

bool exitRequestsEnabled = true;
void DisableExitRequests() { exitRequestsEnabled = false; }
void EnableExitRequests() { exitRequestsEnabled = true; }

namespace {

CEngine* g_engine = nullptr;
CEngine::AudioDeviceOpener g_audioDeviceOpener;

// Frames between two looks at the heap, and the free bytes that make a look
// give them back.
constexpr int kHeapTrimFrames = 120;
constexpr size_t kHeapTrimSlack = size_t(2) << 20;

// Loading decodes every picture into buffers of megabytes that are freed
// once its texture is made, and the heap is prepared at start-up to keep
// such blocks for the next picture (plat::PrepareProcessMemory) rather
// than give them back. Past the loading they would stay resident for good:
// the free pages of the heap go back to the system once enough lie free.
void ReleaseFreeHeap() {
  const struct mallinfo2 heap = mallinfo2();
  if (heap.fordblks >= kHeapTrimSlack) malloc_trim(0);
}

void HtmlRow(const char* level, const std::string& text) {
  CHtmlLog* log = CHtmlLog::GetInstance();
  const std::string l = level;
  if (l == "Error")
    log->Error(text);
  else if (l == "Warning")
    log->Warning(text);
  else
    log->Info(text);
}

}  // namespace

CEngine* GetGlobalEngine() { return g_engine; }

KES* GetGlobalKES() { return g_engine ? g_engine->GetKES() : nullptr; }
kesResourceManager* GetGlobalResourceManager() { return g_engine ? g_engine->GetResourceManager() : nullptr; }
EntityManager* GetGlobalEntityManager() { return g_engine ? g_engine->GetEntityManager() : nullptr; }
AudioManager* GetGlobalAudioManager() { return g_engine ? g_engine->GetAudioManager() : nullptr; }
StringManager* GetGlobalStringManager() { return g_engine ? g_engine->GetStringManager() : nullptr; }

bool IsEngineCursorEnabled() { return g_engine && g_engine->GetEngineCursorFlag(); }

void CEngine::SetAudioDeviceOpener(AudioDeviceOpener opener) { g_audioDeviceOpener = std::move(opener); }

CEngine::CEngine() { g_engine = this; }

CEngine::~CEngine() {
  // An engine front that never started (a test's stand-in) logs nothing.
  const bool log = m_started;
  delete m_stringManager;
  m_stringManager = nullptr;
  if (log) LogStep("----HINT: StringManager is destroyed.", "Info", "StringManager is destroyed.");

  // The pointer stays set while the manager is being deleted: entity
  // destructors may still call it then. Afterwards it reads null.
  delete m_entityManager;
  m_entityManager = nullptr;
  const int liveEntities = CCountBase::GetLiveCount();
  if (log)
    LogStep("----HINT: EntityManager is destroyed (" + std::to_string(liveEntities) + ").", "Info",
          "EntityManager is destroyed: " + std::to_string(liveEntities));

  delete m_audioManager;
  m_audioManager = nullptr;
  const int liveTracks = CTrack::GetLiveCount();
  if (log)
    LogStep("----HINT: AudioManager is destroyed (" + std::to_string(liveTracks) + ").", "Info",
          "AudioManager is destroyed: " + std::to_string(liveTracks));

  if (m_resourceManager) {
    m_resourceManager->Purge();
    delete m_resourceManager;
    m_resourceManager = nullptr;
    LogStep("----HINT: ResourceManager is destroyed.", "Info", "ResourceManager is destroyed.");
  }

  if (m_kes) {
    // Process-lifetime caches hold engine textures and fonts: they are
    // emptied while the engine can still free them.
    DeleteAllFonts();
    CResourceManager::GetInstance()->Clear();
    m_kes->System_Shutdown();
    LogStep("----HINT: KES is destroyed.", "Info", "KES is destroyed.");
    m_kes->Release();
    m_kes = nullptr;
  }
  if (g_engine == this) g_engine = nullptr;
  // Every file is written: another copy may have the folder now.
  plat::ReleaseFileLock(m_saveFolderLock);
  m_saveFolderLock = -1;
}

bool CEngine::Update(float) { return false; }
bool CEngine::Render() { return false; }
bool CEngine::GfxRestore() { return false; }
bool CEngine::FocusLost() { return false; }
bool CEngine::FocusGain() { return false; }
bool CEngine::ExitRequested() { return true; }

void CEngine::LogStep(const std::string& engineLine, const char* level, const std::string& text) {
  if (m_kes) m_kes->System_Log("%s", engineLine.c_str());
  HtmlRow(level, text);
}

bool CEngine::Startup() {
  m_started = true;
  // 1. Sound first, so a missing card is known before the window opens.
  m_audioManager = new AudioManager();
  if (g_audioDeviceOpener)
    m_audioManager->SetDevice(g_audioDeviceOpener());
  else
    m_audioManager->OpenDevice();
  if (!m_audioManager->GetDevice() && !m_noSoundCardShown)
    plat::ShowMessageBox("Warning", "Sound Card not detected. The game will continue without audio.",
                         plat::kMbOk);

  // 2-3. The engine object and its callbacks.
  m_kes = kesCreate(KES_VERSION);
  if (!m_kes) return false;
  m_kes->System_SetStateFunc(KES_FRAMEFUNC, &CEngine::FrameCallback);
  m_kes->System_SetStateFunc(KES_RENDERFUNC, &CEngine::RenderCallback);
  m_kes->System_SetStateFunc(KES_GFXRESTOREFUNC, &CEngine::GfxRestoreCallback);
  m_kes->System_SetStateFunc(KES_FOCUSLOSTFUNC, &CEngine::FocusLostCallback);
  m_kes->System_SetStateFunc(KES_FOCUSGAINFUNC, &CEngine::FocusGainCallback);
  m_kes->System_SetStateFunc(KES_EXITFUNC, &CEngine::ExitCallback);

  // 4. The ini file is copied once and never replaced: the player's copy in
  // the save folder keeps the settings written there.
  plat::CopyFileOnce(m_iniFileName, m_saveFolder + m_iniFileName);
  m_kes->System_SetStateString(KES_INIFILE, (m_saveFolder + m_iniFileName).c_str());
  m_kes->System_SetStateString(KES_LOGFILE, (m_saveFolder + m_logFileName).c_str());

  // 5. The HTML log beside it.
  CHtmlLog::GetInstance()->SetFileName(m_saveFolder + "Log.html");
  CHtmlLog::GetInstance()->WriteHeader();

  // 6.
  m_kes->System_Log("Production name: %s ( version: %s )", m_title.c_str(), m_version.c_str());
  CHtmlLog::GetInstance()->Info("Production name: " + m_title + " ( version: " + m_version + " )");

  // 7. The window and device settings.
  if (m_iconResourceId != 0) {
    m_iconFile = "data/Icons/" + std::to_string(m_iconResourceId) + ".bmp";
    m_kes->System_SetStateString(KES_ICON, m_iconFile.c_str());
  }
  m_kes->System_SetStateString(KES_TITLE, m_title.c_str());
  m_kes->System_SetStateInt(KES_SCREENWIDTH, int(m_width));
  m_kes->System_SetStateInt(KES_SCREENHEIGHT, int(m_height));
  m_kes->System_SetStateBool(KES_WINDOWED, m_kes->Ini_GetInt("SYSTEM", "Windowed", 0) != 0);
  m_kes->System_SetStateBool(KES_HIDEMOUSE, m_kes->Ini_GetInt("SYSTEM", "SysCursor", 0) == 0);
  // Presentation waits for the display; where it cannot, the frame loop
  // sleeps to about 60 frames a second, so a quiet screen leaves the
  // processor alone.
  m_kes->System_SetStateInt(KES_FPS, KESFPS_VSYNC);
  m_kes->System_SetStateBool(kesBoolState(7), false);
  m_kes->System_SetStateBool(KES_USESOUND, false);

  // 8-9.
  if (!m_kes->System_Initiate()) {
    LogStep("ERORR: Error KES creating.", "Error", "Error KES creating.");
    return false;
  }
  LogStep("----HINT: KES is created.", "Info", "KES is created.");

  // 10.
  if (m_audioManager) {
    LogStep("----HINT: AudioManager is created.", "Info", "AudioManager is created.");
    if (m_audioManager->GetDevice()) {
      m_audioManager->SetSoundVolume(m_kes->Ini_GetFloat("SYSTEM", "SoundVolume", 1.0f));
      m_audioManager->SetMusicVolume(m_kes->Ini_GetFloat("SYSTEM", "MusicVolume", 0.8f), false);
      LogStep("----HINT: Audio device is created.", "Info", "Audio device is created.");
    } else {
      LogStep("-WARNING: Audio device is NOT created.", "Warning", "Audio device is NOT created.");
    }
  }

  // 11. No pack is named, so resources come from the disk.
  if (!m_packFile.empty() &&
      !m_kes->Resource_AttachPack(m_packFile.c_str(), m_packPassword.empty() ? nullptr : m_packPassword.c_str())) {
    LogStep("ERORR: Error ResPack attaching.", "Error", "Error ResPack attaching.");
    return false;
  }

  // 12.
  if (!m_resourceScript.empty()) {
    m_resourceManager = new kesResourceManager(m_resourceScript.c_str(),
                                               [this](const std::string& line) { ReportResourceProblem(line); });
    LogStep("----HINT: ResourceManager is created. Resource file: " + m_resourceScript, "Info",
            "ResourceManager is created. Resource file: " + m_resourceScript);
    if (m_resourceManager->Precache(1))
      LogStep("----HINT: Init resource group is loaded.", "Info", "Init resource group is loaded.");
    else
      LogStep("-WARNING: Init resource group is NOT loaded.", "Warning", "Init resource group is NOT loaded.");
  } else {
    LogStep("-WARNING: Resource file is not used.", "Warning", "Resource file is not used.");
  }

  // 13.
  m_entityManager = new EntityManager();
  LogStep("----HINT: EntityManager is created.", "Info", "EntityManager is created.");

  // 14.
  m_stringManager = new StringManager();
  m_stringManager->Load(StringManager::GetLanguageFile(m_kes));
  LogStep("----HINT: StringManager is created.", "Info", "StringManager is created.");
  return true;
}

void CEngine::ReportResourceProblem(const std::string& line) {
  CHtmlLog::GetInstance()->Error("Resource error: " + line);
  if (m_resourceProblemShown) return;
  m_resourceProblemShown = true;
  const std::string& log = CHtmlLog::GetInstance()->GetFileName();
  std::fprintf(stderr, "Resource error: %s (every resource error is listed in %s)\n", line.c_str(),
               log.empty() ? "Log.html" : log.c_str());
  std::fflush(stderr);
}

bool CEngine::Frame() {
  // Script errors that came in every frame so far are counted, not written
  // again; a frame that passes without one ends its run.
  CScriptManager::NextFrame();
  const float dt = m_kes->Timer_GetDelta() * m_timeScale;
  m_kes->Input_GetMousePos(&m_mouseX, &m_mouseY);
  if (m_entityManager) m_entityManager->Update(dt);
  if (m_audioManager) m_audioManager->Update(dt);
  Update(dt);
  if (++m_framesSinceHeapTrim >= kHeapTrimFrames) {
    m_framesSinceHeapTrim = 0;
    ReleaseFreeHeap();
  }
  return m_quit;
}

bool CEngine::RenderFrame() {
  m_kes->Gfx_BeginScene();
  m_kes->Gfx_Clear(m_clearColour);
  if (m_entityManager) m_entityManager->Render();
  Render();
  if (m_kes->System_GetStateBool(KES_HIDEMOUSE) && m_kes->Input_IsMouseOver() && m_engineCursor &&
      m_resourceManager) {
    if (kesSprite* cursor = m_resourceManager->GetSprite(m_cursorName.c_str())) cursor->Render(m_mouseX, m_mouseY);
  }
  m_kes->Gfx_EndScene();
  return false;
}

bool CEngine::FrameCallback() { return g_engine ? g_engine->Frame() : true; }
bool CEngine::RenderCallback() { return g_engine ? g_engine->RenderFrame() : false; }
bool CEngine::GfxRestoreCallback() { return g_engine ? g_engine->GfxRestore() : false; }
bool CEngine::FocusLostCallback() { return g_engine ? g_engine->FocusLost() : false; }
bool CEngine::FocusGainCallback() { return g_engine ? g_engine->FocusGain() : false; }
bool CEngine::ExitCallback() {
  if (!exitRequestsEnabled || !g_engine) return true;
  return g_engine->ExitRequested();
}

void CEngine::Run() {
  if (!m_kes) return;
  m_kes->Random_Seed(0);
  m_kes->System_Start();
}

void CEngine::DrawDebugRect(float x, float y, float width, float height, int count, uint32_t colour) {
  if (!m_kes) return;
  for (int i = 0; i < count; ++i) {
    const float hw = width / 2 + float(i);
    const float hh = height / 2 + float(i);
    m_kes->Gfx_RenderLine(x - hw - 1, y - hh, x + hw, y - hh, colour, 0.5f);
    m_kes->Gfx_RenderLine(x + hw, y - hh, x + hw, y + hh, colour, 0.5f);
    m_kes->Gfx_RenderLine(x + hw, y + hh, x - hw, y + hh, colour, 0.5f);
    m_kes->Gfx_RenderLine(x - hw, y + hh, x - hw, y - hh, colour, 0.5f);
  }
}

bool CEngine::CreateDirectoryPath(const std::string& path) { return plat::CreateFolders(plat::ToSlashes(path)); }

}  // namespace OrvexFramework
