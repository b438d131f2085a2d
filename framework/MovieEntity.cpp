#include "framework/MovieEntity.h"

#include <cmath>

#include "engine/kesSprite.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "base/HtmlLog.h"
#include "platform/AudioSource.h"

namespace OrvexFramework {

CMovieEntity::CMovieEntity() : m_kes(kesCreate(KES_VERSION)) {}

CMovieEntity::~CMovieEntity() {
  Close();
  if (m_kes) m_kes->Release();
}

void CMovieEntity::PlayMovie(const std::string& movieFile, const std::string& soundFile) {
  if (m_playing) return;
  // Copies: a restart passes the remembered names.
  const std::string movie = movieFile, sound = soundFile;
  // The start decodes only the first picture: a full queue of pictures at
  // once would stall the frame that starts the movie (Update fills it).
  m_decoder.SetQueueLimit(1);
  switch (m_decoder.OpenFile(movie)) {
    case CMovieDecoder::OpenResult::CantOpen:
      CHtmlLog::GetInstance()->Warning("Can't open movie file: " + movie);
      return;
    case CMovieDecoder::OpenResult::NoTheora:
      CHtmlLog::GetInstance()->Warning("Theora stream not found in file: " + movie);
      return;
    case CMovieDecoder::OpenResult::Opened:
      break;
  }
  m_clock = 0.0f;
  m_lastShown = -1;
  m_playing = true;
  m_movieFile = movie;
  m_soundFile = sound;
  m_soundtrack.reset();
  m_sampleRate = 1;
  if (!sound.empty()) OpenSoundtrack(sound);
  CreateSprite();
}

void CMovieEntity::OpenSoundtrack(const std::string& soundFile) {
  AudioManager* audio = OrvexFramework::GetGlobalAudioManager();
  if (!audio || !audio->GetDevice()) return;  // the movie keeps its own clock
  std::unique_ptr<plat::AudioSource> source = plat::OpenAudioSource(soundFile);
  if (!source) return;
  const int rate = source->SampleRate();
  plat::AudioSoundPtr sound = audio->GetDevice()->OpenSound(std::move(source), false);
  if (!sound) return;
  sound->SetRepeat(false);
  sound->SetVolume(audio->GetSoundVolume());
  sound->Play();
  m_soundtrack = std::move(sound);
  m_sampleRate = rate;
}

void CMovieEntity::SetQueueLimit(size_t limit) {
  m_queueLimit = limit;
  if (m_decoder.GetQueueLimit() > limit) m_decoder.SetQueueLimit(limit);
}

void CMovieEntity::StopMovie() {
  if (m_playing) Close();
}

void CMovieEntity::CreateSprite() {
  // The picture, widened to whole chroma pairs from an even offset.
  const int px = m_decoder.GetPictureX(), py = m_decoder.GetPictureY();
  const int w = ((m_decoder.GetPictureWidth() + px + 1) & ~1) - 2 * (px / 2);
  const int h = ((m_decoder.GetPictureHeight() + py + 1) & ~1) - 2 * (py / 2);
  if (m_texture) m_kes->Texture_Free(m_texture);
  m_texture = m_kes ? m_kes->Texture_Create(w, h) : 0;
  m_sprite.reset();
  // Without a texture nothing is drawn (a sprite without one is a white
  // rectangle).
  if (!m_texture) return;
  m_sprite = std::make_unique<kesSprite>(m_texture, 0.0f, 0.0f, float(w), float(h));
  m_sprite->SetHotSpot(float(w / 2), float(h / 2));
}

void CMovieEntity::Update(float dt) {
  if (!m_playing) return;
  // The queue ahead grows by one picture a frame up to its limit.
  if (m_decoder.GetQueueLimit() < m_queueLimit) {
    m_decoder.SetQueueLimit(m_decoder.GetQueueLimit() + 1);
    m_decoder.DecodeAhead();
  }
  m_clock += dt;
  if (m_soundtrack) {
    const float position = float(double(m_soundtrack->GetPosition()) / double(m_sampleRate));
    if (position - m_clock > 0.05f) m_clock = position;
  }
  // The frame index: the product truncated, its low 32 bits divided.
  float product = float(m_decoder.GetFpsNumerator()) * m_clock;
  if (!(product >= 0.0f)) product = 0.0f;
  if (product > 4.0e18f) product = 4.0e18f;
  const uint32_t frame = uint32_t(int64_t(product)) / m_decoder.GetFpsDenominator();
  if (frame == 0 || int64_t(frame) == m_lastShown) return;
  m_lastShown = frame;

  // Frame k is due at index k + 1: frames below frame - 1 are late and go
  // unseen, so a slow game skips pictures instead of trailing its sound.
  const uint32_t due = frame - 1;
  m_decoder.DropBefore(due);
  if (!m_decoder.Front()) m_decoder.DecodeAhead(due);
  const CMovieFrame* next = m_decoder.Front();
  if (next && next->index <= frame) {
    UploadFrame(*next);
    m_decoder.PopFront();
    // The last picture stays for its period: the end is acted on at the
    // next change of the index.
    m_decoder.DecodeAhead();
    return;
  }
  DecodeAhead();
}

void CMovieEntity::DecodeAhead() {
  if (!m_decoder.IsFinished()) {
    m_decoder.DecodeAhead();
    return;
  }
  const bool repeat = m_repeat;
  const std::string movie = m_movieFile, sound = m_soundFile;
  Close();
  if (repeat) PlayMovie(movie, sound);
}

void CMovieEntity::UploadFrame(const CMovieFrame& frame) {
  const int width = m_decoder.GetPictureWidth(), height = m_decoder.GetPictureHeight();
  if (frame.pixels.empty() || !m_texture || frame.pixels.size() != size_t(width) * size_t(height)) return;
  uint32_t* texels = m_kes->Texture_Lock(m_texture, false);
  if (!texels) {
    CHtmlLog::GetInstance()->Warning("Theora: Can't lock texture");
    return;
  }
  const int pitch = m_kes->Texture_GetWidth(m_texture);
  const uint32_t* word = frame.pixels.data();
  uint32_t lastWord = ~*word, lastColour = 0;
  for (int row = 0; row < height; ++row) {
    uint32_t* out = texels + size_t(row) * size_t(pitch);
    for (int col = 0; col < width; ++col, ++word) {
      if (*word != lastWord) {
        lastWord = *word;
        lastColour = YCbCrToARGB(lastWord);
      }
      out[col] = lastColour;
    }
  }
  m_kes->Texture_Unlock(m_texture);
}

void CMovieEntity::Render() {
  if (!m_sprite) return;
  const float opacity = GetScrOpacity();
  uint32_t alpha = opacity >= 1.0f ? 255u : opacity > 0.0f ? uint32_t(255.0f * opacity) : 0u;
  m_sprite->SetColor(alpha << 24 | 0xFFFFFFu);
  m_sprite->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
}

void CMovieEntity::Close() {
  m_sprite.reset();
  if (m_texture && m_kes) m_kes->Texture_Free(m_texture);
  m_texture = 0;
  if (m_soundtrack) {
    m_soundtrack->Stop();
    m_soundtrack.reset();
  }
  m_decoder.Close();
  m_playing = false;
}

}  // namespace OrvexFramework
