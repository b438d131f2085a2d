// An Ogg Theora movie as an entity, with an optional soundtrack from a
// separate audio file. The decoder keeps a few frames ahead (the start
// decodes only the first picture, and the queue then grows by one a frame,
// so that no frame decodes the whole queue); each update
// shows the frame the movie clock has reached by converting it into a
// texture of the entity's own, drawn centred on the entity's position. The
// clock follows the entity's updates and is pulled forward to the
// soundtrack whenever it lags behind it by more than 0.05 s.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/kes.h"
#include "framework/Entity.h"
#include "framework/MovieDecoder.h"
#include "platform/Audio.h"

class kesSprite;

namespace OrvexFramework {

class CMovieEntity : public CEntity {
 public:
  CMovieEntity();
  ~CMovieEntity() override;  // closes a playing movie

  void Update(float dt) override;
  void Render() override;

  // Starts the movie and its soundtrack (soundFile may be empty); nothing
  // while already playing. A missing file or one without a playable Theora
  // stream leaves the entity idle with a warning.
  void PlayMovie(const std::string& movieFile, const std::string& soundFile);
  // Closes the movie when playing.
  void StopMovie();
  bool IsPlaying() const { return m_playing; }
  // A repeating movie starts again from its first frame, and its soundtrack
  // from its beginning, when its last frame has been shown.
  void SetRepeat(bool repeat) { m_repeat = repeat; }
  bool GetRepeat() const { return m_repeat; }
  // The most decoded frames held ahead (10).
  void SetQueueLimit(size_t limit);
  // Decoded frames held ahead now.
  size_t GetQueuedCount() const { return m_decoder.GetQueuedCount(); }

  // The movie clock in seconds, and the soundtrack (null without one).
  float GetClock() const { return m_clock; }
  const plat::AudioSoundPtr& GetSoundtrack() const { return m_soundtrack; }

 private:
  void OpenSoundtrack(const std::string& soundFile);
  void CreateSprite();
  void UploadFrame(const CMovieFrame& frame);
  // Decodes ahead; at the end of the video, restarts or closes.
  void DecodeAhead();
  // Frees the picture, the soundtrack and the decoder; the entity is idle.
  void Close();

  KES* m_kes;
  std::unique_ptr<kesSprite> m_sprite;
  HTEXTURE m_texture = 0;
  plat::AudioSoundPtr m_soundtrack;
  CMovieDecoder m_decoder;
  int m_sampleRate = 1;
  bool m_playing = false;
  bool m_repeat = false;
  std::string m_movieFile;
  std::string m_soundFile;
  size_t m_queueLimit = 10;
  float m_clock = 0.0f;
  int64_t m_lastShown = -1;  // frame index acted on last
};

}  // namespace OrvexFramework
