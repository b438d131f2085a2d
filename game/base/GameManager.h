// The game-wide services that scripts and game code share: the live game
// screens and which of them is current, a counted cache of the textures
// behind the animations scripts create, the data folder, and a global timer
// that runs apart from any screen. Its construction completes the script
// interface and runs "data/Scripts/GameInit.lua".
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/kes.h"
#include "timer/Timer.h"

class CProfileManager;
class VuskScreen;
class kesAnimation;

class GameManager {
 public:
  // The instance, made on first use: the profile manager, the data folder
  // from the save-folder search, the game manager's script wave, then
  // "data/Scripts/GameInit.lua" (which may already use the instance).
  static GameManager* GetInstance();
  // Ends the instance; the next GetInstance makes a fresh one. The program
  // calls it in its exit order; tests between cases.
  static void Destroy();
  // The instance when one exists, without making it.
  static GameManager* GetExisting();

  CProfileManager* GetProfileManager() const;
  VuskScreen* GetCurrentScreen() const { return m_currentScreen; }
  // The global timer; the application advances it every frame.
  Timer* GetTimer() { return &m_timer; }

  // A game screen's constructor: it becomes current, joins the live set and
  // is appended to the stack. The screen is never dereferenced here.
  void AddScreen(VuskScreen* screen);
  // A game screen's destructor: it leaves the live set and its first entry
  // in the stack; when it was current, the last screen of the stack becomes
  // current (none when the stack is empty).
  void RemoveScreen(VuskScreen* screen);
  // Every live game screen, in the order they were made (those fading out
  // off the screen stack among them).
  const std::vector<VuskScreen*>& GetLiveScreens() const { return m_screenStack; }
  bool IsLiveScreen(const VuskScreen* screen) const {
    return m_liveScreens.count(const_cast<VuskScreen*>(screen)) != 0;
  }
  // The live screen whose own timer that is, or null.
  VuskScreen* FindScreenOfTimer(const Timer* timer) const;

  void SetDataFolder(const std::string& folder) { m_dataFolder = folder; }
  const std::string& GetDataFolder() const { return m_dataFolder; }

  // The texture of the path (keyed by the path as requested), loaded on the
  // first request and counted on every one. The loader's exception for a
  // missing file goes on to the caller; a file that loads as texture 0 is
  // not cached.
  HTEXTURE GetTexture(const std::string& path, const std::string& alphaMask);
  // Gives one use back; the last one frees the texture. A texture that is
  // not in the cache: a Warning row, nothing else.
  void ReleaseTexture(HTEXTURE texture);
  // Takes one more use of a texture that is in the cache, for a holder that
  // gives it back with ReleaseTexture; false (and nothing taken) for a
  // texture that is not cached.
  bool RetainTexture(HTEXTURE texture);
  // The uses of the path's cached texture; 0 when it is not cached.
  int GetTextureUseCount(const std::string& path) const;

  // The texture path each script-made animation came from.
  void SetAnimationPath(const kesAnimation* animation, const std::string& path);
  // An animation that is being freed leaves the map.
  void ForgetAnimation(const kesAnimation* animation) { m_animationPaths.erase(animation); }
  const std::map<const kesAnimation*, std::string>& GetAnimationPaths() const { return m_animationPaths; }

  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

 private:
  struct CachedTexture {
    HTEXTURE texture;
    int32_t useCount;
  };

  GameManager();
  // The global timer is cleared first. Cached textures stay with the engine.
  ~GameManager();
  // Construction steps that may call back into the instance.
  void Start();

  std::map<const kesAnimation*, std::string> m_animationPaths;
  std::string m_dataFolder;
  VuskScreen* m_currentScreen = nullptr;
  std::set<VuskScreen*> m_liveScreens;
  std::vector<VuskScreen*> m_screenStack;
  std::map<std::string, CachedTexture> m_texturesByName;
  std::map<HTEXTURE, std::string> m_namesByTexture;
  Timer m_timer;
};

// The hidden modes, switched on by the name of the current profile: tester
// mode by the tester code, cheat mode by the cheat code or tester mode.
bool IsTesterMode();
bool IsCheatMode();

// The name of the music track playing now; without an audio manager or a
// current track a Warning row and the empty text.
std::string GetCurrentlyPlayingMusicName();
