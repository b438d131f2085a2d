/*
 * Keeps one lazily made game manager and the bookkeeping it shares. Screens register and
 * unregister themselves, so the current screen follows the end of the stack. Textures are cached
 * by requested path with a use count, and a reverse map from handle to path lets release and
 * retain find the entry by handle alone. GetInstance sets the global pointer before Start, so the
 * start-up script can reach the instance. The hidden-mode checks compare the current profile's
 * name with fixed codes.
 */
#include "game/base/GameManager.h"

#include <algorithm>
#include <cstdlib>

#include "engine/kes.h"
#include "engine/TextureLoad.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/SaveFolder.h"
#include "base/HtmlLog.h"
#include "framework/script/ScriptManager.h"
#include "game/base/GameManagerScript.h"
#include "game/base/ProfileManager.h"
#include "game/base/VuskScreen.h"

namespace {

GameManager* g_instance = nullptr;

// The access codes of the hidden modes, tester first, compared exactly.
const char* const kAccessCodes[2] = {"TaViKtEsT", "NelaChe77"};

bool CurrentProfileIs(const char* code) {
  const CPointer<CProfile> profile = CProfileManager::GetInstance()->GetCurrentProfile();
  return profile && profile->GetName() == code;
}

}  // namespace

GameManager* GameManager::GetInstance() {
  if (!g_instance) {
    // The static initializer registers Destroy with atexit only on the first creation, so an
    // instance made again after a Destroy is not registered twice; because Destroy clears the
    // pointer, a second call does nothing.
    static bool exitHandler = (std::atexit(&GameManager::Destroy), true);
    (void)exitHandler;
    g_instance = new GameManager;
    // The start-up script may ask for the instance, so it is set first.
    g_instance->Start();
  }
  return g_instance;
}

GameManager* GameManager::GetExisting() { return g_instance; }

void GameManager::Destroy() {
  GameManager* instance = g_instance;
  // Cleared before the delete, so GetExisting answers null while the destructor runs.
  g_instance = nullptr;
  delete instance;
}

GameManager::GameManager() {
  CProfileManager::GetInstance();
  m_dataFolder = OrvexFramework::FindWritableSaveFolder("Tavik Works\\Wayloft\\", ".");
}

void GameManager::Start() {
  CScriptManager* host = CScriptManager::GetInstance();
  if (lua_State* state = host->GetLuaState()) RegisterGameManager(state);
  host->DoFile("data/Scripts/GameInit.lua");
}

GameManager::~GameManager() { m_timer.Clear(); }

CProfileManager* GameManager::GetProfileManager() const { return CProfileManager::GetInstance(); }

void GameManager::AddScreen(VuskScreen* screen) {
  m_currentScreen = screen;
  m_liveScreens.insert(screen);
  m_screenStack.push_back(screen);
}

void GameManager::RemoveScreen(VuskScreen* screen) {
  m_liveScreens.erase(screen);
  const auto it = std::find(m_screenStack.begin(), m_screenStack.end(), screen);
  if (it != m_screenStack.end()) m_screenStack.erase(it);
  // Example: with stack A, B, C and C current, removing C makes B current; removing B instead
  // leaves C current.
  if (m_currentScreen == screen) m_currentScreen = m_screenStack.empty() ? nullptr : m_screenStack.back();
}

VuskScreen* GameManager::FindScreenOfTimer(const Timer* timer) const {
  if (!timer) return nullptr;
  for (VuskScreen* screen : m_liveScreens)
    if (screen->GetTimer() == timer) return screen;
  return nullptr;
}

HTEXTURE GameManager::GetTexture(const std::string& path, const std::string& alphaMask) {
  const auto found = m_texturesByName.find(path);
  if (found != m_texturesByName.end()) {
    ++found->second.useCount;
    return found->second.texture;
  }
  // Throws for a missing file; nothing is entered then.
  const kesTextureFile file = TextureLoad(path, alphaMask);
  if (!file.texture) return 0;
  m_texturesByName[path] = CachedTexture{file.texture, 1};
  m_namesByTexture[file.texture] = path;
  return file.texture;
}

void GameManager::ReleaseTexture(HTEXTURE texture) {
  const auto name = m_namesByTexture.find(texture);
  // Both lookups go through the reverse map, so an unknown handle reaches the end iterator without
  // touching the path map.
  const auto entry = name == m_namesByTexture.end() ? m_texturesByName.end() : m_texturesByName.find(name->second);
  if (entry == m_texturesByName.end()) {
    CHtmlLog::GetInstance()->Warning("GameManager::ReleaseTexture : Texture is not in the cache");
    return;
  }
  // Example: two GetTexture calls for one path give a count of 2. The first release leaves 1 and
  // returns; the second reaches 0 and erases both map entries before the engine frees the texture.
  if (--entry->second.useCount > 0) return;
  m_texturesByName.erase(entry);
  m_namesByTexture.erase(name);
  if (KES* kes = OrvexFramework::GetGlobalKES()) kes->Texture_Free(texture);
}

bool GameManager::RetainTexture(HTEXTURE texture) {
  const auto name = m_namesByTexture.find(texture);
  if (name == m_namesByTexture.end()) return false;
  // Here operator[] always finds an existing entry, since the reverse map holds only cached paths.
  ++m_texturesByName[name->second].useCount;
  return true;
}

int GameManager::GetTextureUseCount(const std::string& path) const {
  const auto found = m_texturesByName.find(path);
  return found == m_texturesByName.end() ? 0 : found->second.useCount;
}

void GameManager::SetAnimationPath(const kesAnimation* animation, const std::string& path) {
  m_animationPaths[animation] = path;
}

bool IsTesterMode() { return CurrentProfileIs(kAccessCodes[0]); }

bool IsCheatMode() { return CurrentProfileIs(kAccessCodes[1]) || IsTesterMode(); }

std::string GetCurrentlyPlayingMusicName() {
  AudioManager* audio = OrvexFramework::GetGlobalAudioManager();
  if (audio && audio->GetCurrentMusic()) return audio->GetCurrentMusic()->GetName();
  CHtmlLog::GetInstance()->Warning(
      "GetCurrentlyPlayingMusicName : Unsuccessful attempt to hack some data from AudioManager!");
  return std::string();
}
