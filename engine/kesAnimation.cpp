#include "engine/kesAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <locale>
#include <sstream>
#include <utility>

#include "base/Utils.h"

namespace {

// Largest float magnitude that converts to a 32-bit integer safely.
constexpr float kIntRange = 2147483520.0f;

bool FitsInt(float v) { return std::isfinite(v) && v > -kIntRange && v < kIntRange; }

}  // namespace

kesAnimation::kesAnimation(HTEXTURE texture, int frames, float fps, float x, float y, float w, float h)
    : kesSprite(texture, x, y, w, h),
      m_imageWidth(texture ? m_kes->Texture_GetWidth(texture, true) : 0),
      m_playing(false),
      m_secondsPerFrame(1.0f / fps),
      m_time(-1.0f),
      m_mode(KESANIM_FWD | KESANIM_LOOP),
      m_step(1),
      m_frames(frames),
      m_frame(0) {
  SetFrame(0);
}

void kesAnimation::Play() {
  m_playing = true;
  m_time = -1.0f;
  if (m_mode & KESANIM_REV) {
    m_step = -1;
    SetFrame(m_frames - 1);
  } else {
    m_step = 1;
    SetFrame(0);
  }
}

void kesAnimation::SetMode(int mode) {
  m_mode = mode;
  if (mode & KESANIM_REV) {
    m_step = -1;
    SetFrame(m_frames - 1);
  } else {
    m_step = 1;
    SetFrame(0);
  }
}

void kesAnimation::Rewind(bool toEnd) { SetFrame(toEnd ? m_frames - 1 : 0); }

void kesAnimation::SetTextureRect(float x, float y, float w, float h) {
  kesSprite::SetTextureRect(x, y, w, h, true);
  SetFrame(m_frame);
}

const char* kesAnimation::FramePosition(int n, int imageWidth, float tx, float ty, float w, float h, float* x,
                                        float* y) {
  if (!FitsInt(w) || w < 1.0f) return "the frame is narrower than one pixel";
  if (imageWidth <= 0) return "there is no image to take frames from";
  const int frameWidth = int(w);
  const int columns = imageWidth / frameWidth;
  if (columns == 0) return "the frame is wider than its image";
  *x = w * float(n) + tx;
  *y = ty;
  if (*x > float(imageWidth) - w) {
    // Past the right edge: the first row started at tx, further rows start
    // at 0, one below the other.
    const float firstRow = float(imageWidth) - tx;
    if (!FitsInt(firstRow)) return "the frame lies outside its image";
    const int64_t k = int64_t(n) - int64_t(int(firstRow) / frameWidth);
    *x = w * float(k % columns);
    *y = ty + float(k / columns + 1) * h;
  }
  return nullptr;
}

void kesAnimation::SetFrame(int n) {
  const char* problem = nullptr;
  float x = 0, y = 0;
  if (m_frames <= 0) {
    m_frame = 0;
    problem = "it has no frames";
  } else {
    n %= m_frames;
    if (n < 0) n += m_frames;
    m_frame = n;
    problem = FramePosition(n, m_imageWidth, m_tx, m_ty, m_width, m_height, &x, &y);
  }
  if (problem) {
    // Logged once each time the layout turns unusable.
    if (IsDrawable())
      m_kes->System_Log(
          "kesAnimation::SetFrame: %s (texture %u, image width %d, frame %gx%g, %d frames); the animation "
          "draws nothing",
          problem, unsigned(m_quad.tex), m_imageWidth, double(m_width), double(m_height), m_frames);
    SetDrawable(false);
    return;
  }
  SetCornerCoords(x, y, m_width, m_height);
  SetDrawable(true);
}

void kesAnimation::Step() {
  const int next = m_frame + m_step;
  const int mode = m_mode & 7;
  if (next == m_frames) {
    if (mode == 0 || mode == 3)
      m_playing = false;
    else if (mode == 2 || mode == 6 || mode == 7)
      m_step = -m_step;
  } else if (next < 0) {
    if (mode == 1 || mode == 2)
      m_playing = false;
    else if (mode == 3 || mode == 6 || mode == 7)
      m_step = -m_step;
  }
  if (m_playing) SetFrame(m_frame + m_step);
}

void kesAnimation::Update(float dt) {
  if (!m_playing) return;
  if (m_time == -1.0f)
    m_time = 0.0f;
  else
    m_time += dt;
  // A zero or negative speed (or a broken one) never advances.
  if (!(m_secondsPerFrame > 0.0f) || !std::isfinite(m_time)) return;
  if (m_frames <= 0) return;

  // A long gap runs whole cycles at once: a looping animation repeats
  // after one cycle (entered after the first step), a non-looping one
  // stops within two passes over its frames.
  const double due = std::floor(double(m_time) / double(m_secondsPerFrame));
  const double cycle = (m_mode & KESANIM_PINGPONG) ? std::max(2.0 * (m_frames - 1), 2.0) : double(m_frames);
  if (due > 4.0 * cycle + 16.0) {
    m_time = std::fmod(m_time, m_secondsPerFrame);
    double steps = due;
    if (m_mode & KESANIM_LOOP) steps = 1.0 + std::fmod(due - 1.0, cycle);
    for (double i = 0; i < steps && m_playing; i += 1.0) Step();
    return;
  }
  while (m_time >= m_secondsPerFrame) {
    m_time -= m_secondsPerFrame;
    if (m_playing) Step();
  }
}

void kesAnimation::SetColorText(const char* text) { SetColor(ParseColor(text)); }

std::string kesAnimation::GetColorText() const { return ToHexString(GetColor(0)); }

void kesAnimation::ChangeTextureRect(float dx, float dy) {
  float x = m_tx + dx, y = m_ty + dy;
  const HTEXTURE tex = m_quad.tex;
  const float W = tex ? float(m_kes->Texture_GetWidth(tex, true)) : 0.0f;
  const float H = tex ? float(m_kes->Texture_GetHeight(tex, true)) : 0.0f;
  // Without an image size there is nothing to wrap around.
  if (W > 0) x = x - W * std::floor(x / W);
  if (H > 0) y = y - H * std::floor(y / H);
  kesSprite::SetTextureRect(x, y, m_width, m_height, true);
}

CAnimation::CAnimation(HTEXTURE texture, std::shared_ptr<void> textureHold, int frames, float fps, float x,
                       float y, float w, float h)
    : kesAnimation(texture, frames, fps, x, y, w, h), m_textureHold(std::move(textureHold)) {}

uint32_t ParseColor(const char* text) {
  if (!text) return 0;
  if (text[0] == '0' && text[1] == 'x') return uint32_t(ParseHex(text));
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  // A stream sets 0 when it finds no number (and the largest value when
  // the number does not fit).
  unsigned int value = 0;
  in >> value;
  return uint32_t(value);
}
