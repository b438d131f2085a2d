// A streamed music track that fades: towards the music volume while it
// plays, and down to silence (then stopped) while it stops.
#pragma once
#include "framework/Track.h"
#include "platform/Audio.h"

namespace OrvexFramework {

class CMusicTrack : public CTrack {
 public:
  // Volume units per second by which a fading track moves.
  static constexpr float kFadeRate = 0.2f;
  // The volume at which a track counts as silent; fades start and end here.
  static constexpr float kSilent = 0.001f;

  CMusicTrack(AudioManager* manager, const std::string& name, plat::AudioSoundPtr stream);
  ~CMusicTrack() override;  // stops the stream before releasing it

  // Moves the stream's volume one step of the fade (see the .cpp).
  void Update(float dt) override;
  // The track volume; the stream plays at it times the music volume.
  void SetVolume(float volume) override;

  // Playing from now on; a stream that is not playing starts repeating
  // from silence, and the updates fade it in.
  void Play();
  // Stopping from now on: the updates fade it out and then stop it.
  void Stop();
  bool IsPlaying() const { return m_playing; }
  bool IsStopping() const { return m_stopping; }
  void SetFade(bool fade) { m_fade = fade; }
  bool GetFade() const { return m_fade; }
  const plat::AudioSoundPtr& GetStream() const { return m_stream; }

 private:
  plat::AudioSoundPtr m_stream;
  bool m_playing = false;
  bool m_stopping = false;
  bool m_fade = true;
};

}  // namespace OrvexFramework
