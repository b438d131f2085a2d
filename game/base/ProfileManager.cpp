#include "game/base/ProfileManager.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/kes.h"
#include "framework/Engine.h"
#include "base/HtmlLog.h"
#include "base/Utils.h"
#include "framework/script/ScriptManager.h"
#include "framework/StringTableManager.h"
#include "platform/CloseSignals.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "game/base/ProfileSaveText.h"

namespace {

CProfileManager* g_instance = nullptr;

}  // namespace

CProfileManager* CProfileManager::GetInstance() {
  if (!g_instance) {
    // At process exit the profiles are released with the manager.
    static bool exitHandler = (std::atexit(&CProfileManager::Destroy), true);
    (void)exitHandler;
    g_instance = new CProfileManager;
  }
  return g_instance;
}

void CProfileManager::Destroy() {
  CProfileManager* instance = g_instance;
  g_instance = nullptr;
  delete instance;
}

bool CProfileManager::HasProfile(const std::string& name) const { return GetProfile(name).Get() != nullptr; }

bool CProfileManager::AddNewProfile(const std::string& name) {
  if (HasProfile(name)) return false;
  m_profiles.push_back(CPointer<CProfile>(new CProfile(name, GetGameSettings())));
  return true;
}

bool CProfileManager::DeleteProfile(const std::string& name) {
  for (auto it = m_profiles.begin(); it != m_profiles.end(); ++it) {
    if ((*it)->GetName() == name) {
      m_profiles.erase(it);
      return true;
    }
  }
  return false;
}

CPointer<CProfile> CProfileManager::GetProfile(const std::string& name) const {
  for (const CPointer<CProfile>& profile : m_profiles)
    if (profile->GetName() == name) return profile;
  return nullptr;
}

std::string BudgetSizeText(size_t bytes) {
  const size_t megabyte = size_t(1) << 20;
  return bytes % megabyte == 0 ? std::to_string(bytes / megabyte) + " MB" : std::to_string(bytes) + " bytes";
}

CPointer<CProfile> CProfileManager::GetCurrentProfile() const {
  for (const CPointer<CProfile>& profile : m_profiles)
    if (profile->IsActive()) return profile;
  return nullptr;
}

bool CProfileManager::SetCurrentProfile(const std::string& name) {
  const CPointer<CProfile> chosen = GetProfile(name);
  if (!chosen) return false;
  if (m_readingFile) {
    for (const CPointer<CProfile>& profile : m_profiles) profile->RecordActive(false);
    chosen->RecordActive(true);
    return true;
  }
  // A copy: deactivating runs no script, but the list stays untouched
  // whatever a profile does.
  const std::vector<CPointer<CProfile>> profiles = m_profiles;
  const ProfileGameSettings game = GetGameSettings();
  for (const CPointer<CProfile>& profile : profiles) profile->SetActive(false, game);
  chosen->SetActive(true, game);
  return true;
}

void CProfileManager::SetProfileActive(CProfile& profile, bool active) {
  if (m_readingFile)
    profile.RecordActive(active);
  else
    profile.SetActive(active, GetGameSettings());
}

std::vector<std::string> CProfileManager::GetProfileNames() const {
  std::vector<std::string> names;
  for (const CPointer<CProfile>& profile : m_profiles) names.push_back(profile->GetName());
  return names;
}

bool CProfileManager::IsFullScreen() {
  KES* kes = OrvexFramework::GetGlobalKES();
  return kes && !kes->System_GetStateBool(KES_WINDOWED);
}

void CProfileManager::SetCurrentLevelScreen(CLevelScreen* screen) {
  if (!m_previousRemembered) {
    m_previousLevelScreen = m_currentLevelScreen;
    m_previousRemembered = m_previousLevelScreen != nullptr;
    m_currentLevelScreen = screen;
    if (m_previousRemembered || screen) SaveProfiles();
  } else if (!screen) {
    m_previousLevelScreen = nullptr;
    m_previousRemembered = false;
  } else {
    m_currentLevelScreen = screen;
    SaveProfiles();
  }
}

void CProfileManager::CaptureCurrentLevelState() {
  if (m_currentLevelScreen && m_levelStateSaver) m_levelStateSaver(m_currentLevelScreen);
}

void CProfileManager::OnLevelScreenDestroyed(CLevelScreen* screen) {
  if (!screen) return;
  if (m_previousLevelScreen == screen) m_previousLevelScreen = nullptr;
  if (m_currentLevelScreen == screen) m_currentLevelScreen = nullptr;
}

void CProfileManager::KeepFileAside() {
  static const std::string kPrefix = "CProfileManager::LoadProfiles : The profile file could not be loaded and ";
  const std::string path = plat::ResolvePath(m_filePath);
  const size_t slash = path.rfind('/');
  const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  // The usual name replaces an older kept file (rename() does). When it
  // cannot be used (a folder of that name, say), the file goes under the
  // first numbered name where nothing is yet, so no kept file is lost.
  std::string kept;
  if (std::rename(path.c_str(), (path + ".bad").c_str()) == 0) kept = name + ".bad";
  for (int n = 1; kept.empty() && n <= kMaxKeptFileNumber; ++n) {
    const std::string suffix = ".bad" + std::to_string(n);
    struct stat st;
    if (lstat((path + suffix).c_str(), &st) == 0 || errno != ENOENT) continue;
    if (std::rename(path.c_str(), (path + suffix).c_str()) == 0) kept = name + suffix;
  }
  plat::ClearPathCache();
  if (kept.empty())
    CHtmlLog::GetInstance()->Warning(kPrefix + "could not be kept aside; the next save replaces it");
  else
    CHtmlLog::GetInstance()->Warning(kPrefix + "was kept as " + kept);
}

bool CProfileManager::LoadProfiles() {
  try {
    // A save cut short by a kill leaves its temporary file behind; the
    // files of processes that no longer run are removed at start-up.
    if (!m_filePath.empty()) plat::RemoveStaleReplaceFiles(m_filePath);
    if (m_filePath.empty()) return true;  // no profiles yet
    std::string bytes;
    const plat::ReadResult read = plat::ReadWholeFileUpTo(m_filePath, m_loadBudget.fileBytes, bytes);
    if (read == plat::ReadResult::kUnreadable) return true;  // no profiles yet
    if (read == plat::ReadResult::kTooLarge) {
      // Far larger than any file the game writes: damaged, or not the
      // game's. Reading it whole would cost memory and time for nothing.
      CHtmlLog::GetInstance()->Error("CProfileManager::LoadProfiles : The profile file is larger than its budget of " +
                                     BudgetSizeText(m_loadBudget.fileBytes) +
                                     ", far larger than any the game writes: it is not read");
      KeepFileAside();
      return true;
    }
    if (!LoadSaveText(bytes) && !m_keepFileAsItIs) KeepFileAside();
  } catch (const std::exception&) {
    CHtmlLog::GetInstance()->Error("CProfileManager::LoadProfiles : Some errors occured while profiles were loading !");
  }
  return true;
}

bool CProfileManager::LoadSaveText(const std::string& bytes) {
  if (bytes.empty()) return true;  // an empty set
  // Without a script state nothing can run the file; it stays as it is.
  if (!CScriptManager::GetInstance()->GetLuaState()) return true;
  const unsigned char stored = static_cast<unsigned char>(bytes.back());
  if (SaveFileChecksum(bytes, bytes.size() - 1) != stored) return false;
  // What the game holds before the file runs, for a refusal to bring back:
  // the list and each player's values. The game's settings need nothing:
  // the run only records, so they are untouched until it is accepted.
  const std::vector<CPointer<CProfile>> listBefore = m_profiles;
  std::vector<CProfile> valuesBefore;
  valuesBefore.reserve(listBefore.size());
  for (const CPointer<CProfile>& profile : listBefore) valuesBefore.push_back(*profile);
  bool accepted = false;
  {
    // Down again however the run ends.
    struct Reading {
      bool& flag;
      explicit Reading(bool& f) : flag(f) { flag = true; }
      ~Reading() { flag = false; }
    } reading(m_readingFile);
    accepted = RunProfileScript(bytes, "@" + m_filePath, m_loadBudget);
  }
  if (!accepted) {
    m_profiles = listBefore;
    for (size_t i = 0; i < listBefore.size(); ++i) *listBefore[i] = valuesBefore[i];
    return false;
  }
  // The end of the story carries no level state.
  for (const CPointer<CProfile>& profile : m_profiles) {
    if (!profile->IsStoryFinished()) continue;
    if (profile->GetSavedSceneState().empty() && profile->GetSavedPanelState().empty() &&
        profile->GetSavedTaskState().empty())
      continue;
    profile->SetLastLevelStateDump(std::string(), std::string(), std::string());
    CHtmlLog::GetInstance()->Warning("CProfileManager::LoadProfiles : The player \"" + profile->GetName() +
                                     "\" has played the story to its end: the level state saved with it is dropped");
  }
  // The player the file made current brings his settings, once.
  if (const CPointer<CProfile> current = GetCurrentProfile()) current->ApplySettings();
  return true;
}

std::string CProfileManager::BuildSaveText() {
  if (m_profiles.empty()) return std::string();
  std::string text = kSaveFileOpening;
  // The current level screen, when there is one, puts its level state into
  // the current profile first, so that the blocks carry the level as it is
  // now.
  if (m_currentLevelScreen && m_levelStateSaver) m_levelStateSaver(m_currentLevelScreen);
  for (const CPointer<CProfile>& profile : m_profiles) {
    if (profile->IsActive()) profile->CaptureSettings(GetGameSettings());
    text += profile->GetSaveText();
  }
  const CPointer<CProfile> current = GetCurrentProfile();
  text += SaveFileClosing(current ? current->GetName() : std::string());
  text += static_cast<char>(SaveFileChecksum(text, text.size()));
  return text;
}

bool CProfileManager::SaveProfiles() {
  static const std::string kPrefix = "CProfileManager::SaveProfiles : ";
  if (m_keepFileAsItIs) {
    CHtmlLog::GetInstance()->Warning(kPrefix +
                                     "A close request stopped the reading of the saved games: the profile file is "
                                     "kept as it is, for the next start to read it whole");
    // The player chose to play on: what he does now is not saved.
    if (m_tellSkippedSaves) TellSaveFailed();
    return true;
  }
  const std::string text = BuildSaveText();
  std::string message;
  if (!text.empty() && !CompileProfileScript(text, message)) {
    CHtmlLog::GetInstance()->Error(kPrefix + "The profile text would not load, the file is kept: " + message);
    TellSaveFailed();
    return false;
  }
  if (!plat::ReplaceFile(m_filePath, ToCrLf(text))) {
    CHtmlLog::GetInstance()->Error(kPrefix + "The profile file could not be written: " + m_filePath);
    TellSaveFailed();
    return false;
  }
  plat::ClearPathCache();
  m_saveFailureTold = false;
  return true;
}

void CProfileManager::TellSaveFailed() {
  // Once until a save succeeds again: the saves that follow a failure
  // (quitting, closing the game) would otherwise say it once more each.
  if (m_saveFailureTold) return;
  m_saveFailureTold = true;
  const StringTableManager* texts = StringTableManager::GetInstance();
  // The game closes on a signal (SIGTERM, SIGINT, SIGHUP): nobody may be
  // there to press OK, and a box would hold the exit. The log tells it.
  if (plat::ClosingOnSignal()) {
    const std::string told = "The game closes on a signal: no message box tells the player \"" +
                             texts->GetString("MSG_SAVE_FAILED") + "\"";
    CHtmlLog::GetInstance()->Warning("CProfileManager::SaveProfiles : " + told);
    return;
  }
  plat::ShowMessageBox(texts->GetString("MSG_SAVE_FAILED_CAPTION"), texts->GetString("MSG_SAVE_FAILED"),
                       plat::kMbOk | plat::kMbIconWarning);
}
