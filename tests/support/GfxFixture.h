// A started engine with a small windowed screen for the drawing and texture
// tests, and pixel read-back from its back buffer (or a render target).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/kes.h"
#include "platform/GLDevice.h"
#include "support/HeadlessEngine.h"
#include "support/test_support.h"

namespace gfxtest {

constexpr int kScreenW = 64;
constexpr int kScreenH = 48;

// Largest difference of the red, green and blue channels of two pixels.
inline int Distance(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 24; shift += 8)
    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}

// The engine started on a screen of kScreenW x kScreenH (a fixture that
// needs another size or the depth buffer sets engineOptions in its
// constructor), pixel-exact: no depth buffer, no texture filtering.
class GfxFixture : public WithHeadlessEngine<> {
 protected:
  GfxFixture() {
    engineOptions.width = kScreenW;
    engineOptions.height = kScreenH;
    engineOptions.zbuffer = false;
    engineOptions.textureFilter = false;
    engineStage = EngineStage::kStarted;
  }
  void SetUp() override {
    WithHeadlessEngine::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(device, nullptr);
  }

  // The back buffer's pixel (row 0 at the top), or a render target's.
  uint32_t Pixel(int x, int y, HTARGET target = 0) {
    uint32_t deviceTarget = 0;
    if (target) deviceTarget = testsupport::EngineDeviceTarget(target);
    std::vector<uint32_t> px = device->ReadPixels(x, y, 1, 1, deviceTarget);
    return px.empty() ? 0xDEADBEEFu : px[0];
  }
  // Colour of a pixel without its alpha (the back buffer's alpha is what
  // blending left there).
  uint32_t Rgb(int x, int y, HTARGET target = 0) { return Pixel(x, y, target) & 0xFFFFFFu; }

  // An axis-aligned quad over pixels [x0, x1) x [y0, y1) with the whole
  // texture (its real size) mapped onto it.
  static kesQuad Quad(float x0, float y0, float x1, float y1, uint32_t color, HTEXTURE tex = 0,
                      int blend = BLEND_DEFAULT, float u1 = 1, float v1 = 1) {
    kesQuad q;
    q.tex = tex;
    q.blend = blend;
    const float xy[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const float uv[4][2] = {{0, 0}, {u1, 0}, {u1, v1}, {0, v1}};
    for (int i = 0; i < 4; ++i) {
      q.v[i].x = xy[i][0];
      q.v[i].y = xy[i][1];
      q.v[i].z = 0.5f;
      q.v[i].col = color;
      q.v[i].tx = uv[i][0];
      q.v[i].ty = uv[i][1];
      q.v[i].tx2 = uv[i][0];
      q.v[i].ty2 = uv[i][1];
    }
    return q;
  }

  // A texture made with Texture_Create and filled through a write lock.
  HTEXTURE MakeTexture(int w, int h, const std::vector<uint32_t>& texels) {
    HTEXTURE tex = kes->Texture_Create(w, h);
    EXPECT_NE(tex, 0u);
    const int pitch = kes->Texture_GetWidth(tex);
    uint32_t* p = kes->Texture_Lock(tex, false);
    EXPECT_NE(p, nullptr);
    if (p)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[y * pitch + x] = texels[size_t(y * w + x)];
    kes->Texture_Unlock(tex);
    return tex;
  }

  uint64_t DrawCalls() const { return device->DrawCallCount(); }

  std::string Error() { return kes->System_GetErrorMessage(); }
};

}  // namespace gfxtest
