#include "game/DemoProfiles.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/kes.h"
#include "engine/kesFont.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/SaveFolder.h"
#include "framework/StringManager.h"
#include "src/Base/GameManager.h"
#include "src/Base/ProfileManager.h"

namespace demoprofiles {

namespace {

// The engine front of the demo: its own engine string manager, and the
// demo's audio manager lent to it (taken back before the front goes).
class DemoFront : public OrvexFramework::CEngine {
 public:
  DemoFront(KES* kes, AudioManager* audio) {
    m_kes = kes;
    m_audioManager = audio;
    m_stringManager = new StringManager;
    m_stringManager->Load(StringManager::GetLanguageFile(kes));
  }
  ~DemoFront() override {
    m_audioManager = nullptr;  // the demo's own
    m_kes = nullptr;           // released by the demo
  }
  void SetMouse(float x, float y) {
    m_mouseX = x;
    m_mouseY = y;
  }
};

std::unique_ptr<DemoFront> g_front;

// The program's save folder: the user's data folder with the game's
// sub-path; beside the program when it cannot be written.
std::string SaveFolder() {
  const std::string folder =
      OrvexFramework::MakeSaveFolderPath(OrvexFramework::SaveFolderBase::kUserData, "Tavik Works\\Nela Tarrow\\");
  return !folder.empty() && OrvexFramework::IsFolderWritable(folder) ? folder : std::string();
}

}  // namespace

void Start(KES* kes, AudioManager* audio) {
  g_front = std::make_unique<DemoFront>(kes, audio);
  GameManager* manager = GameManager::GetInstance();
  const std::string folder = SaveFolder();
  manager->SetDataFolder(folder);
  CProfileManager* profiles = manager->GetProfileManager();
  profiles->SetFilePath(folder + "profiles.lua");
  profiles->LoadProfiles();
}

void Update(float dt) {
  if (!g_front) return;
  float x = 0, y = 0;
  g_front->GetKES()->Input_GetMousePos(&x, &y);
  g_front->SetMouse(x, y);
  GameManager::GetInstance()->GetTimer()->Update(dt);
}

void Render(kesFont* font) {
  if (!font || !g_front) return;
  const CountedPtr<CProfile> profile = CProfileManager::GetInstance()->GetCurrentProfile();
  const AudioManager* audio = g_front->GetAudioManager();
  font->RenderFormatted(8, 40, KESTEXT_LEFT, "Profile: %s   Sound volume: %.2f (set by Demo.lua, kept in %s)",
                        profile ? profile->GetName().c_str() : "(none)",
                        double(audio ? audio->GetSoundVolume() : 0.0f),
                        CProfileManager::GetInstance()->GetFilePath().c_str());
}

void Stop() {
  if (!g_front) return;
  CProfileManager* profiles = CProfileManager::GetInstance();
  // As the program's shut-down: no level screen, then the save.
  profiles->SetCurrentLevelScreen(nullptr);
  if (!profiles->SaveProfiles()) std::fprintf(stderr, "The profiles could not be saved; see Log.html\n");
  GameManager::Destroy();
  CProfileManager::Destroy();
  g_front.reset();
}

}  // namespace demoprofiles
