#include "game/base/CyclicSoundPlaybackAssistant.h"

#include <set>

#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"

namespace {

std::set<std::string>& Names() {
  static std::set<std::string> names;
  return names;
}

CCyclicSoundPlaybackAssistant* g_instance = nullptr;
bool g_mayMake = true;

}  // namespace

CCyclicSoundPlaybackAssistant* CCyclicSoundPlaybackAssistant::GetInstance() {
  if (g_instance || !g_mayMake) return g_instance;
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  if (!engine || !engine->GetEntityManager()) return nullptr;
  g_mayMake = false;
  return new CCyclicSoundPlaybackAssistant;
}

CCyclicSoundPlaybackAssistant::CCyclicSoundPlaybackAssistant() {
  // The game-layer base added it, under the current screen if any; it
  // stays top-level, so no screen takes it along.
  Detach();
  SetName(kName);
  g_instance = this;
}

CCyclicSoundPlaybackAssistant::~CCyclicSoundPlaybackAssistant() {
  if (g_instance == this) g_instance = nullptr;
}

void CCyclicSoundPlaybackAssistant::AddSound(const std::string& name) { Names().insert(name); }

void CCyclicSoundPlaybackAssistant::RemoveSound(const std::string& name) { Names().erase(name); }

bool CCyclicSoundPlaybackAssistant::Contains(const std::string& name) { return Names().count(name) != 0; }

void CCyclicSoundPlaybackAssistant::ResetForTests() {
  Names().clear();
  g_instance = nullptr;
  g_mayMake = true;
}

void CCyclicSoundPlaybackAssistant::Update(float) {
  OrvexFramework::CEngine* engine = GetEngine();
  AudioManager* audio = engine ? engine->GetAudioManager() : nullptr;
  if (!audio) return;
  for (const std::string& name : Names()) {
    OrvexFramework::CSoundTrack* track = audio->FindSound(name);
    if (!track) continue;
    // The track's own volume again: the stream plays at it times the
    // sound volume as that is now.
    track->SetVolume(track->GetVolume());
    // The assistant itself is the loop, so the track's loop flag stays off.
    if (!track->IsPlaying()) track->Play(false);
  }
}
