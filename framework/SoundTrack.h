// A sound effect loaded whole. It plays once or, with the loop flag, is
// started again by the manager's update whenever it has stopped.
#pragma once
#include "framework/Track.h"
#include "platform/Audio.h"

namespace OrvexFramework {

class CSoundTrack : public CTrack {
 public:
  CSoundTrack(AudioManager* manager, const std::string& name, plat::AudioSoundPtr stream);
  ~CSoundTrack() override;  // stops the stream before releasing it

  // Restarts a looping track that has stopped.
  void Update(float dt) override;
  // The track volume; the stream plays at it times the sound volume.
  void SetVolume(float volume) override;

  // Sets the loop flag and the stream's volume, then plays the stream (a
  // stream already playing goes on).
  void Play(bool loop);
  // Stops the stream (it resumes where it stopped) and clears the loop flag.
  void Stop();
  bool IsPlaying() const;
  bool IsLooping() const { return m_loop; }
  const plat::AudioSoundPtr& GetStream() const { return m_stream; }

 private:
  plat::AudioSoundPtr m_stream;
  bool m_loop = false;
};

}  // namespace OrvexFramework
