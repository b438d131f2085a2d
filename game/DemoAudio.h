// Sound for the engine demo: the music fades in at start, a click plays the
// button sound, the pointer entering the demo button plays its hover sound,
// and the space key cross-fades to the next piece.
#pragma once
#include <memory>

class AudioManager;
struct kesInputEvent;

class DemoAudio {
 public:
  DemoAudio();  // opens the device and loads the demo's tracks
  ~DemoAudio();
  DemoAudio(const DemoAudio&) = delete;
  DemoAudio& operator=(const DemoAudio&) = delete;

  // One input event of the frame.
  void OnEvent(const kesInputEvent& event);
  // Once per frame, after the events; the mouse in screen pixels.
  void Update(float dt, float mouseX, float mouseY);
  AudioManager* GetAudioManager() const { return m_audio.get(); }

 private:
  std::unique_ptr<AudioManager> m_audio;
  int m_piece = 0;
  bool m_overButton = false;
};
