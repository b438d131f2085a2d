/*
 * Plays the demo's music and interface sounds through one owned audio manager. The constructor
 * registers the tracks and starts the first piece; events and the per-frame update then choose
 * which sounds play.
 */
#include "game/DemoAudio.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/kes.h"
#include "framework/AudioManager.h"

namespace {

// The space key cycles through these names in order, using m_piece as the index.
const char* const kPieces[] = {"music1", "music2", "music3", "music4"};

}  // namespace

DemoAudio::DemoAudio() : m_audio(std::make_unique<AudioManager>()) {
  // Without a device, no tracks are registered and the first piece is never started. Later calls
  // still go to the same manager.
  if (!m_audio->OpenDevice()) {
    std::fprintf(stderr, "No audio device: the demo runs without sound\n");
    return;
  }
  // The tracks the application registers at start-up. The sound effects
  // come from the start-up script "data/Scripts/GameInit.lua".
  m_audio->AddMusic("introStorySound", "data/Music/introStory.ogg", 0.999f);
  m_audio->AddMusic("introAnimationSound", "data/Music/introAnimation.ogg", 0.999f);
  for (int i = 0; i < 4; ++i)
    m_audio->AddMusic(kPieces[i], "data/Music/music_" + std::to_string(i + 1) + ".ogg", 0.999f);
  m_audio->PlayMusic(kPieces[0], true);
}

DemoAudio::~DemoAudio() = default;

void DemoAudio::OnEvent(const kesInputEvent& event) {
  if (event.type == INPUT_MBUTTONDOWN && event.key == KESK_LBUTTON) m_audio->PlaySound("OnButtonPress", false);
  if (event.type == INPUT_KEYDOWN && event.key == KESK_SPACE) {
    // The index wraps around: from 3 it goes to (3+1)%4 = 0, back to "music1".
    m_piece = (m_piece + 1) % 4;
    m_audio->PlayMusic(kPieces[m_piece], true);
  }
}

void DemoAudio::Update(float dt, float mouseX, float mouseY) {
  // The demo button's rectangle (see the render function).
  const bool over = std::fabs(mouseX - 512) < 64 && std::fabs(mouseY - 320) < 24;
  // The sound plays only on the frame the pointer enters; staying over the button plays nothing
  // more.
  if (over && !m_overButton) m_audio->PlaySound("MouseOver", false);
  m_overButton = over;
  m_audio->Update(dt);
}
