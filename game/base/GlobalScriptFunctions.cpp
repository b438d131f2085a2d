#include "game/base/GlobalScriptFunctions.h"

#include <algorithm>
#include <cstdio>
#include <locale>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "engine/kesStringTable.h"
#include "engine/TexturePrefetch.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/StringManager.h"
#include "base/HtmlLog.h"
#include "framework/script/ScriptManager.h"
#include "game/base/CachedAnimation.h"
#include "game/base/CyclicSoundPlaybackAssistant.h"
#include "game/base/GameManager.h"
#include "game/base/VuskScreen.h"

namespace GlobalScript {

namespace {

// The timer of the game manager's current screen, or null without one.
Timer* CurrentScreenTimer() {
  VuskScreen* screen = GameManager::GetInstance()->GetCurrentScreen();
  return screen ? screen->GetTimer() : nullptr;
}

Timer* TimerOrDefault(Timer* timer) {
  if (timer) return timer;
  if (Timer* screenTimer = CurrentScreenTimer()) return screenTimer;
  CHtmlLog::GetInstance()->Warning("Timer : No current screen, the global timer is used.");
  return GameManager::GetInstance()->GetTimer();
}

void AddOneShot(Timer* timer, std::function<void()> callback, float delay, const char* description) {
  timer->Add(std::move(callback), delay, description, false, 0.0f, -1.0f, false);
}

// A call into the script made on a screen's own timer is that screen's:
// once the screen is closing it calls nothing. A closing screen fades out
// for up to half a second, and meanwhile another copy of it may have run
// the same file, whose globals (the callbacks, the state table) are then
// the other copy's, and its pieces may be freed before this screen. Nor
// does it call anything once the screen is gone: the actions of a timer
// freed with its screen still get their update in that pass.
std::function<void()> OwnScreenCall(Timer* timer, std::function<void()> call) {
  const VuskScreen* screen = GameManager::GetInstance()->FindScreenOfTimer(timer);
  return screen ? screen->OwnCall(std::move(call)) : call;
}

std::function<void()> DoStringCall(const std::string& code) {
  return [code] { CScriptManager::GetInstance()->DoString(code); };
}

// The animation holds `uses` uses of the cached texture and gives them back
// when it is freed.
kesAnimation* NewAnimation(const std::string& path, HTEXTURE texture, int uses, float x, float y, float width,
                           float height, int frames, float fps) {
  kesAnimation* animation = new CCachedAnimation(texture, uses, frames, fps, x, y, width, height);
  GameManager::GetInstance()->SetAnimationPath(animation, path);
  return animation;
}

}  // namespace

void Log(const std::string& text) {
  // Cut before the prefix joins it: a script's text of megabytes is never
  // copied again, and the row keeps it as cut here.
  static const std::string kPrefix = "Lua: ";
  CHtmlLog::GetInstance()->Info(kPrefix + CHtmlLog::CutText(text, CHtmlLog::kMaxRowText - kPrefix.size()));
}

void LogInt(int value) { CHtmlLog::GetInstance()->Info("Lua: " + std::to_string(value)); }

void LogFloat(float value) {
  std::ostringstream stream;
  stream.imbue(std::locale::classic());
  stream << value;
  CHtmlLog::GetInstance()->Info("Lua: " + stream.str());
}

std::string GetTextString(const std::string& key) { return EngineStringOr(key, "* NO APPROPRIATE TEXT *"); }

std::string ColorARGB(int alpha, int red, int green, int blue) {
  const auto byte = [](int value) { return static_cast<uint32_t>(std::min(std::max(value, 0), 255)); };
  const uint32_t color = (byte(alpha) << 24) | (byte(red) << 16) | (byte(green) << 8) | byte(blue);
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(color));
  return text;
}

void AddTimerCall(const std::string& functionName, float delay, Timer* timer) {
  timer = TimerOrDefault(timer);
  AddOneShot(timer, OwnScreenCall(timer, BindScriptFunctionCall(functionName)), delay, "Timer");
}

void AddTimerHeldCall(const ScriptGlobalHold& function, float delay, Timer* timer) {
  // The hold goes with the action (a hold of a state reset since holds
  // nothing, and letting it go does nothing).
  const auto hold = std::shared_ptr<ScriptGlobalHold>(new ScriptGlobalHold(function), [](ScriptGlobalHold* held) {
    CScriptManager::GetInstance()->ReleaseHold(*held);
    delete held;
  });
  timer = TimerOrDefault(timer);
  AddOneShot(timer, OwnScreenCall(timer, [hold] { CScriptManager::GetInstance()->CallHeld(*hold, "Timer"); }), delay,
             "Timer");
}

void AddTimerDoString(const std::string& code, float delay, Timer* timer) {
  timer = TimerOrDefault(timer);
  AddOneShot(timer, OwnScreenCall(timer, DoStringCall(code)), delay, "TimerDoString");
}

void AddGlobalTimerDoString(const std::string& code, float delay) {
  AddOneShot(GameManager::GetInstance()->GetTimer(), DoStringCall(code), delay, "GTimerDoString");
}

void DoString(const std::string& code) { CScriptManager::GetInstance()->DoString(code); }

int PrefetchPictures(const std::string& path) {
  KES* kes = OrvexFramework::GetGlobalKES();
  if (!kes || path.empty()) return 0;
  if (path.back() != '/' && path.back() != '\\') return TexturePrefetch(path) ? 1 : 0;
  // The names first: the search is the engine's one at a time.
  std::vector<std::string> names;
  for (const char* ext : {"*.png", "*.jpg", "*.bmp"})
    for (char* name = kes->Resource_EnumFiles((path + ext).c_str()); name; name = kes->Resource_EnumFiles())
      names.push_back(path + name);
  int taken = 0;
  for (const std::string& name : names) taken += TexturePrefetch(name) ? 1 : 0;
  return taken;
}

kesAnimation* CreateAnimation(const std::string& path, float x, float y, float width, float height,
                              int frames, float fps) {
  return CreateAnimationWithMask(path, std::string(), x, y, width, height, frames, fps);
}

kesAnimation* CreateAnimationWithMask(const std::string& path, const std::string& alphaMask, float x, float y,
                                      float width, float height, int frames, float fps) {
  const HTEXTURE texture = GameManager::GetInstance()->GetTexture(path, alphaMask);
  return NewAnimation(path, texture, 1, x, y, width, height, frames, fps);
}

kesAnimation* CreateAnimationByPath(const std::string& path) {
  GameManager* manager = GameManager::GetInstance();
  const HTEXTURE texture = manager->GetTexture(path, std::string());
  // The size is read from a second request, as the animation's own use.
  const HTEXTURE sized = manager->GetTexture(path, std::string());
  KES* kes = OrvexFramework::GetGlobalKES();
  const float width = kes && sized ? float(kes->Texture_GetWidth(sized, true)) : 0.0f;
  const float height = kes && sized ? float(kes->Texture_GetHeight(sized, true)) : 0.0f;
  // Both requests are this animation's uses.
  return NewAnimation(path, texture, sized ? 2 : 1, 0.0f, 0.0f, width, height, 1, 0.0f);
}

kesVector GetMousePos() {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  return engine ? kesVector(engine->GetMouseX(), engine->GetMouseY()) : kesVector();
}

OrvexFramework::CEngine* GetEngine() { return OrvexFramework::GetGlobalEngine(); }

GameManager* GetGameManager() { return GameManager::GetInstance(); }

void SetAudioManagerSoundVolume(float volume) {
  if (AudioManager* audio = OrvexFramework::GetGlobalAudioManager()) audio->SetSoundVolume(volume);
}

float GetAudioManagerSoundVolume() {
  AudioManager* audio = OrvexFramework::GetGlobalAudioManager();
  return audio ? audio->GetSoundVolume() : 0.0f;
}

void SetAudioManagerMusicVolume(float volume) {
  if (AudioManager* audio = OrvexFramework::GetGlobalAudioManager()) audio->SetMusicVolume(volume, true);
}

float GetAudioManagerMusicVolume() {
  AudioManager* audio = OrvexFramework::GetGlobalAudioManager();
  return audio ? audio->GetMusicVolume() : 0.0f;
}

void AddSound(const std::string& name, const std::string& file) {
  if (AudioManager* audio = OrvexFramework::GetGlobalAudioManager()) audio->AddSound(name, file, 0.999f);
}

void RemoveSound(const std::string& name) {
  if (AudioManager* audio = OrvexFramework::GetGlobalAudioManager()) audio->RemoveSound(name);
}

void PlaySound(const std::string& name) {
  if (AudioManager* audio = OrvexFramework::GetGlobalAudioManager()) audio->PlaySound(name, false);
}

void PlaySoundRepeating(const std::string& name, bool repeat) {
  PlaySound(name);
  if (repeat && CCyclicSoundPlaybackAssistant::GetInstance()) CCyclicSoundPlaybackAssistant::AddSound(name);
}

void StopSound(const std::string& name) {
  if (AudioManager* audio = OrvexFramework::GetGlobalAudioManager())
    if (OrvexFramework::CSoundTrack* track = audio->FindSound(name)) track->Stop();
  if (CCyclicSoundPlaybackAssistant::Contains(name)) CCyclicSoundPlaybackAssistant::RemoveSound(name);
}

void SetSoundVolume(const std::string& name, float volume) {
  AudioManager* audio = OrvexFramework::GetGlobalAudioManager();
  if (OrvexFramework::CSoundTrack* track = audio ? audio->FindSound(name) : nullptr) track->SetVolume(volume);
}

float GetSoundVolume(const std::string& name) {
  AudioManager* audio = OrvexFramework::GetGlobalAudioManager();
  OrvexFramework::CSoundTrack* track = audio ? audio->FindSound(name) : nullptr;
  return track ? track->GetVolume() : 0.0f;
}

void SetMusicVolume(const std::string& name, float volume) {
  AudioManager* audio = OrvexFramework::GetGlobalAudioManager();
  if (OrvexFramework::CMusicTrack* track = audio ? audio->FindMusic(name) : nullptr) track->SetVolume(volume);
}

float GetMusicVolume(const std::string& name) {
  AudioManager* audio = OrvexFramework::GetGlobalAudioManager();
  OrvexFramework::CMusicTrack* track = audio ? audio->FindMusic(name) : nullptr;
  return track ? track->GetVolume() : 0.0f;
}

std::string GetCurrentMusicName() { return GetCurrentlyPlayingMusicName(); }

}  // namespace GlobalScript
