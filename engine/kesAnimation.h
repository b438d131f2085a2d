// Sprite animations. Frames of the sprite's size follow each other to the
// right of the first one in the texture and continue on the next rows of
// the image. CAnimation also keeps a counted hold on its texture's cache
// entry so that the texture stays loaded while the animation lives.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/kesSprite.h"

// Mode bits.
enum {
  KESANIM_FWD = 0,
  KESANIM_REV = 1,
  KESANIM_NOPINGPONG = 0,
  KESANIM_PINGPONG = 2,
  KESANIM_NOLOOP = 0,
  KESANIM_LOOP = 4,
};

class kesAnimation : public kesSprite {
 public:
  // An animation of frames frames at fps frames per second whose first frame
  // is the rectangle x, y, w, h of the texture. Not playing; mode forward
  // and looping; frame 0.
  kesAnimation(HTEXTURE texture, int frames, float fps, float x, float y, float w, float h);
  kesAnimation(const kesAnimation& other) = default;
  kesAnimation& operator=(const kesAnimation& other) = default;

  // Starts from the first frame (the last one when playing in reverse).
  void Play();
  void Stop() { m_playing = false; }
  void Resume() { m_playing = true; }
  bool IsPlaying() const { return m_playing; }
  // Advances by dt seconds: as many frames as whole frame periods passed.
  void Update(float dt);

  // Stores the mode and goes to the first frame of its direction.
  void SetMode(int mode);
  int GetMode() const { return m_mode; }
  // Frames per second; zero or less never advances.
  void SetSpeed(float fps) { m_secondsPerFrame = 1.0f / fps; }
  float GetSpeed() const { return 1.0f / m_secondsPerFrame; }
  // Selects frame n (taken modulo the frame count; -1 is the last frame).
  void SetFrame(int n);
  int GetFrame() const { return m_frame; }
  // Changes the frame count only (the layout follows on the next SetFrame).
  void SetFrames(int n) { m_frames = n; }
  int GetFrames() const { return m_frames; }
  // To the last frame (toEnd) or the first one.
  void Rewind(bool toEnd = false);
  // Moves the first frame to x, y with the size w, h and shows the current
  // frame of the new layout.
  void SetTextureRect(float x, float y, float w, float h);

  // False when the frames cannot be laid out over the texture's image (no
  // frames, no image, a frame narrower than a pixel or wider than the
  // image); such an animation draws nothing.
  bool HasFrameLayout() const { return IsDrawable(); }

  // Where frame n of a layout lies in the texture: frames of width w and
  // height h follow the first one (at tx, ty) to the right; past the
  // image's right edge they continue from x 0 on the following rows.
  // Returns null with *x, *y set, or the reason why the frames cannot be
  // laid out.
  static const char* FramePosition(int n, int imageWidth, float tx, float ty, float w, float h, float* x,
                                   float* y);

  // Helpers of the script interface.
  // All four corners := ParseColor(text).
  void SetColorText(const char* text);
  // The colour of corner 0 as "0x" and eight upper-case hexadecimal digits.
  std::string GetColorText() const;
  // Moves the texture rectangle by dx, dy, wrapping around the image.
  void ChangeTextureRect(float dx, float dy);

 private:
  // One frame step of Update.
  void Step();

  int m_imageWidth;
  bool m_playing;
  float m_secondsPerFrame;
  float m_time;  // since the last frame; -1 before the first Update
  int m_mode;
  int m_step;
  int m_frames;
  int m_frame;
};

// An animation that holds its texture through a counted hold on a cache
// entry; the hold goes when the animation does (copies share it).
class CAnimation : public kesAnimation {
 public:
  // texture is the hold's texture (0 when the hold is empty).
  CAnimation(HTEXTURE texture, std::shared_ptr<void> textureHold, int frames, float fps, float x, float y,
             float w, float h);
  const std::shared_ptr<void>& GetTextureHold() const { return m_textureHold; }

 private:
  std::shared_ptr<void> m_textureHold;
};

// A colour from text: "0x" and hexadecimal digits (the "0x" itself is read
// as digits too, so "0xFF" gives 0xFFF), or an unsigned decimal number (0
// when the text holds none).
uint32_t ParseColor(const char* text);
