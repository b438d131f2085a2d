// Plays the video stream of an AVI file onto a texture of its own and draws
// it with a sprite. Not an entity: the owner calls Update and Render. The
// frames come from the platform's AVI frame source; the time from the
// engine's Timer_GetTime.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/kes.h"

class kesSprite;
namespace plat {
class AviFrameSource;
}

class AVI {
 public:
  enum State { Stopped = 0, Playing = 1, Paused = 2 };

  // endMode 0 stops at the end, 1 starts again at the first frame, any
  // other value stays on the last frame. A file that cannot be opened, or
  // has no usable video stream, leaves a player that draws nothing.
  AVI(const std::string& fileName, int endMode, KES* engine);
  virtual ~AVI();
  AVI(const AVI&) = delete;
  AVI& operator=(const AVI&) = delete;

  // While playing: moves on by the whole frame times passed since the last
  // frame and converts the frame reached into the texture.
  virtual void Update();
  // At the video's size, or stretched to it when the sprite's size differs.
  virtual void Render();
  // Starts or resumes from the engine's time now. False without a video
  // stream.
  virtual bool Play();
  virtual void Pause();
  // Back to the first frame, stopped.
  virtual void Stop();
  virtual int GetState();

  // Converts a bottom-up device-independent bitmap (40-byte header, then
  // rows padded to 4 bytes) of 16 (5-5-5), 24 or 32 bits into A8R8G8B8
  // texels, `pitch` texels apart, at most maxWidth × maxHeight. False (and
  // nothing written) for other depths or a header that does not fit.
  static bool ConvertFrame(const uint8_t* bitmap, size_t bitmapSize, uint32_t* texels, int pitch, int maxWidth,
                           int maxHeight);

  HTEXTURE GetTexture() const { return m_texture; }
  kesSprite* GetSprite() const { return m_sprite.get(); }
  int GetCurrentFrame() const { return m_currentFrame; }

 private:
  void ShowFrame();

  int m_state = Playing;
  int m_endMode;
  HTEXTURE m_texture = 0;
  std::unique_ptr<kesSprite> m_sprite;
  KES* m_kes;
  std::unique_ptr<plat::AviFrameSource> m_source;  // file, stream and frame reader
  int m_firstFrame = 0;
  int m_currentFrame = 0;
  int m_frameCount = 0;
  float m_secondsPerFrame = 0.0f;
  float m_duration = 0.0f;
  float m_startTime = -1.0f;
  float m_x = 0.0f;
  float m_y = 0.0f;
  float m_width = 0.0f;
  float m_height = 0.0f;
};
