// The game manager's global script functions as plain functions; their
// script names are bound in GameManagerScript.cpp. The sound functions,
// "GetTextString", "GetMousePos" and "GetEngine" go through the global
// engine: without one, setters do nothing and getters answer 0, the empty
// text or none.
#pragma once
#include <string>

#include "engine/kesVector.h"
#include "framework/script/ScriptGlobalHold.h"

class Timer;
class kesAnimation;
class GameManager;
namespace OrvexFramework {
class CEngine;
}

namespace GlobalScript {

// Info rows "Lua: " + the value.
void Log(const std::string& text);
void LogInt(int value);
void LogFloat(float value);  // as a stream writes a float (6 significant digits)

// The engine string table's text of the key, or "* NO APPROPRIATE TEXT *".
std::string GetTextString(const std::string& key);

// "0x" + eight upper-case hexadecimal digits; each component cut to 0..255.
std::string ColorARGB(int alpha, int red, int green, int blue);

// One-shot delayed calls. A null timer means the current screen's timer;
// without a current screen, a Warning row and the global timer. A call on
// a screen's own timer does nothing once that screen is closing.
void AddTimerCall(const std::string& functionName, float delay, Timer* timer);
// The same with a function value the script handed over (held until the
// action goes), so that a screen's delayed call can be bound to that
// screen's own state rather than to a global name.
void AddTimerHeldCall(const ScriptGlobalHold& function, float delay, Timer* timer);
void AddTimerDoString(const std::string& code, float delay, Timer* timer);
void AddGlobalTimerDoString(const std::string& code, float delay);
void DoString(const std::string& code);
// Decodes pictures ahead on a worker thread, so that a screen that loads
// them later (a level) does not decode them in its first frame: a file, or
// every .png, .jpg and .bmp file in a folder (a path that ends with '/').
// Returns how many were taken in; the rest load as ever.
int PrefetchPictures(const std::string& path);

// New animations over the game manager's texture cache; the path is noted
// in its animation paths. A missing texture file throws.
kesAnimation* CreateAnimation(const std::string& path, float x, float y, float width, float height, int frames,
                              float fps);
kesAnimation* CreateAnimationWithMask(const std::string& path, const std::string& alphaMask, float x, float y,
                                      float width, float height, int frames, float fps);
// One frame over the whole texture; asks the cache twice (two uses).
kesAnimation* CreateAnimationByPath(const std::string& path);

kesVector GetMousePos();
OrvexFramework::CEngine* GetEngine();
GameManager* GetGameManager();

void SetAudioManagerSoundVolume(float volume);
float GetAudioManagerSoundVolume();
void SetAudioManagerMusicVolume(float volume);  // with fade
float GetAudioManagerMusicVolume();
void AddSound(const std::string& name, const std::string& file);  // track volume 0.999
void RemoveSound(const std::string& name);
void PlaySound(const std::string& name);
// Plays once; with repeat the cyclic assistant keeps it going.
void PlaySoundRepeating(const std::string& name, bool repeat);
void StopSound(const std::string& name);
void SetSoundVolume(const std::string& name, float volume);
float GetSoundVolume(const std::string& name);
void SetMusicVolume(const std::string& name, float volume);
float GetMusicVolume(const std::string& name);
std::string GetCurrentMusicName();

}  // namespace GlobalScript
