/*
 * Opens the AVI's video stream, takes the frame timing from its scale and rate, and owns a texture
 * of the video's size that a sprite draws. Play records a start time. Each Update turns the
 * elapsed time into whole frames and applies the end mode past the last frame. ShowFrame then
 * converts the frame reached into the locked texture through ConvertFrame.
 */
#include "framework/AVI.h"

#include <algorithm>
#include <cmath>

#include "engine/kesSprite.h"
#include "platform/AviFrameSource.h"

namespace {

constexpr size_t kBitmapHeader = 40;

uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

AVI::AVI(const std::string& fileName, int endMode, KES* engine) : m_endMode(endMode), m_kes(engine) {
  m_source = plat::AviFrameSource::Open(fileName);
  // A stream without frame timing counts as no stream.
  if (m_source && (!m_source->HasVideoStream() || m_source->Scale() <= 0 || m_source->Rate() <= 0))
    m_source.reset();
  if (m_source) {
    m_width = float(m_source->Width());
    m_height = float(m_source->Height());
    m_firstFrame = m_currentFrame = m_source->StreamStart();
    m_frameCount = m_source->StreamLength();
    // Scale over rate is the frame time: scale 1 and rate 25 give 0.04 seconds.
    m_secondsPerFrame = float(m_source->Scale()) / float(m_source->Rate());
    m_duration = float(m_frameCount) * m_secondsPerFrame;
  }
  // Without a file there is no size to make a texture of: nothing is drawn.
  if (!m_kes || m_width <= 0.0f || m_height <= 0.0f) return;
  m_texture = m_kes->Texture_Create(int(m_width), int(m_height));
  if (!m_texture) return;
  m_sprite = std::make_unique<kesSprite>(m_texture, 0.0f, 0.0f, m_width, m_height);
  m_sprite->SetColor(0xFFFFFFFFu);
  if (uint32_t* texels = m_kes->Texture_Lock(m_texture, false)) {
    // Counts texels by the texture's own row width (the same pitch ShowFrame passes to
    // ConvertFrame) times the video height.
    const size_t count = size_t(m_kes->Texture_GetWidth(m_texture)) * size_t(m_height);
    for (size_t i = 0; i < count; ++i) texels[i] = 0xFFFFFFFFu;
    m_kes->Texture_Unlock(m_texture);
  }
}

AVI::~AVI() {
  m_source.reset();
  if (m_texture && m_kes) m_kes->Texture_Free(m_texture);
  m_sprite.reset();
}

bool AVI::Play() {
  if (!m_source) return false;
  if (m_state != Playing) {
    m_state = Playing;
    // Resuming after Pause restarts the clock from now, so time spent paused skips no frames.
    m_startTime = m_kes ? m_kes->Timer_GetTime() : 0.0f;
  }
  return true;
}

void AVI::Pause() {
  if (m_state == Playing) m_state = Paused;
}

void AVI::Stop() {
  m_currentFrame = m_firstFrame;
  m_state = Stopped;
}

int AVI::GetState() { return m_state; }

void AVI::Update() {
  if (m_state != Playing || !m_kes || !m_source) return;
  const float now = m_kes->Timer_GetTime();
  // -1 marks a start time not yet taken, since the state starts as Playing without Play being
  // called.
  if (m_startTime == -1.0f) m_startTime = now;
  // Whole frame times since m_startTime. With 0.04 s frames and 0.1 s passed, passed is 2: the
  // frame moves on by 2 and m_startTime by 0.08, which keeps the 0.02 remainder for the next
  // Update.
  const float passed = std::floor((now - m_startTime) / m_secondsPerFrame);
  if (!(passed >= 1.0f) || passed > 1.0e6f) return;  // within one frame time (or a clock gone wrong)
  const int n = m_currentFrame + int(passed);
  m_startTime += float(n - m_currentFrame) * m_secondsPerFrame;
  m_currentFrame = n;
  // Past the last frame, end mode 0 rewinds through Stop and shows nothing; mode 1 wraps to the
  // first frame before it is shown.
  if (m_currentFrame >= m_firstFrame + m_frameCount) {
    if (m_endMode == 0) {
      Stop();
      return;
    }
    if (m_endMode == 1) m_currentFrame = m_firstFrame;
  }
  ShowFrame();
}

void AVI::ShowFrame() {
  const uint8_t* bitmap = m_source->GetFrame(m_currentFrame - m_source->StreamStart());
  if (!bitmap || !m_texture) return;
  // The size passed on is the 40-byte header plus the header's image-size field at byte 20.
  const size_t size = kBitmapHeader + size_t(Read32(bitmap + 20));
  uint32_t* texels = m_kes->Texture_Lock(m_texture, false);
  if (!texels) return;
  ConvertFrame(bitmap, size, texels, m_kes->Texture_GetWidth(m_texture), int(m_width), int(m_height));
  m_kes->Texture_Unlock(m_texture);
}

bool AVI::ConvertFrame(const uint8_t* bitmap, size_t bitmapSize, uint32_t* texels, int pitch, int maxWidth,
                       int maxHeight) {
  if (!bitmap || bitmapSize < kBitmapHeader) return false;
  const uint32_t headerSize = Read32(bitmap);
  const int32_t width = int32_t(Read32(bitmap + 4)), height = int32_t(Read32(bitmap + 8));
  const int bits = Read16(bitmap + 14);
  if (headerSize < kBitmapHeader || headerSize > bitmapSize || width <= 0 || height <= 0 ||
      (bits != 16 && bits != 24 && bits != 32))
    return false;
  const size_t bytesPerPixel = size_t(bits / 8);
  // Rows are padded to 4 bytes.
  const size_t stride = (size_t(width) * bytesPerPixel + 3) & ~size_t(3);
  // Dividing instead of multiplying checks that height full rows fit after the header, without the
  // product overflowing.
  if ((bitmapSize - headerSize) / stride < size_t(height)) return false;
  const uint8_t* pixels = bitmap + headerSize;
  const int rows = std::min(height, maxHeight), columns = std::min(width, maxWidth);
  for (int row = 0; row < rows; ++row) {
    // The bitmap's last row is the top of the picture, so output row 0 reads input row height - 1.
    const uint8_t* in = pixels + size_t(height - 1 - row) * stride;  // bottom-up
    uint32_t* out = texels + size_t(row) * size_t(pitch);
    for (int col = 0; col < columns; ++col, in += bytesPerPixel) {
      if (bits == 24) {
        out[col] = 0xFF000000u | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
      } else if (bits == 16) {
        const uint32_t p = Read16(in);
        // Each 5-bit field moves to the top of its 8-bit channel, so a red field of 31 becomes
        // 0xF8.
        out[col] = 0xFF000000u | ((p >> 10) & 31) << 19 | ((p >> 5) & 31) << 11 | (p & 31) << 3;
      } else {
        out[col] = Read32(in) | 0x80000000u;
      }
    }
  }
  return true;
}

void AVI::Render() {
  if (!m_sprite) return;
  if (m_sprite->GetWidth() == m_width && m_sprite->GetHeight() == m_height)
    m_sprite->Render(m_x, m_y);
  else
    m_sprite->RenderStretch(m_x, m_y, m_x + m_width, m_y + m_height);
}
