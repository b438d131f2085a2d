// Drawing through the real renderer, read back from the offscreen back
// buffer (a snapshot file of the frame): sprites at their hot spot,
// flipped, turned and scaled, with corner colours; animation frames; text
// aligned and wrapped; the built-in font; particles in the sprite's colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "engine/kesFont.h"
#include "engine/kesParticle.h"
#include "engine/kesSprite.h"
#include "support/HeadlessEngine.h"
#include "support/test_support.h"

namespace {

constexpr int kWidth = 256, kHeight = 192;
constexpr float kPi = 3.14159265f;

// A frame read back as 0xRRGGBB values, row 0 at the top.
struct Frame {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xDEADBEEF;
    return pixels[size_t(y) * size_t(width) + size_t(x)];
  }
  // The bounding box of the pixels that are not black: x1, y1, x2, y2
  // (inclusive); all -1 when there is none.
  void Extent(int* x1, int* y1, int* x2, int* y2) const {
    *x1 = *y1 = *x2 = *y2 = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y) != 0) {
          if (*x1 < 0 || x < *x1) *x1 = x;
          if (*x2 < x) *x2 = x;
          if (*y1 < 0) *y1 = y;
          *y2 = y;
        }
  }
};

// Reads the 24-bit bottom-up BMP that the engine's snapshot writes.
Frame ReadBmp(const std::string& path) {
  Frame f;
  const std::string data = testsupport::ReadFile(path);
  if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return f;
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(data[at])) | uint32_t(uint8_t(data[at + 1])) << 8 |
           uint32_t(uint8_t(data[at + 2])) << 16 | uint32_t(uint8_t(data[at + 3])) << 24;
  };
  const uint32_t offset = u32(10);
  f.width = int(u32(18));
  f.height = int(u32(22));
  const size_t row = (size_t(f.width) * 3 + 3) & ~size_t(3);
  if (data.size() < offset + row * size_t(f.height)) return Frame();
  f.pixels.resize(size_t(f.width) * size_t(f.height));
  for (int y = 0; y < f.height; ++y) {
    const char* src = data.data() + offset + size_t(f.height - 1 - y) * row;
    for (int x = 0; x < f.width; ++x) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(src + x * 3);
      f.pixels[size_t(y) * size_t(f.width) + size_t(x)] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
  }
  return f;
}

class DrawingTest : public HeadlessEngineTest {
 protected:
  DrawingTest() {
    engineOptions.width = kWidth;
    engineOptions.height = kHeight;
    engineStage = EngineStage::kStarted;
  }
  void TearDown() override {
    for (HTEXTURE t : textures_) kes->Texture_Free(t);
    kes->System_Shutdown();
    HeadlessEngineTest::TearDown();
  }

  // Draws one frame on black and reads it back.
  Frame Draw(const std::function<void()>& draw) {
    EXPECT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000);
    draw();
    kes->Gfx_EndScene();
    const std::string path = testsupport::TempDir() + "frame" + std::to_string(frames_++) + ".bmp";
    kes->System_Snapshot(path.c_str());
    Frame f = ReadBmp(path);
    EXPECT_EQ(f.width, kWidth);
    EXPECT_EQ(f.height, kHeight);
    return f;
  }

  // A texture of w x h texels from a function of the texel position.
  HTEXTURE MakeTexture(int w, int h, const std::function<uint32_t(int, int)>& texel) {
    HTEXTURE t = kes->Texture_Create(w, h);
    EXPECT_NE(t, 0u);
    if (!t) return 0;
    uint32_t* p = kes->Texture_Lock(t, false);
    EXPECT_NE(p, nullptr);
    if (!p) return t;
    const int pitch = kes->Texture_GetWidth(t);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p[y * pitch + x] = texel(x, y);
    kes->Texture_Unlock(t);
    textures_.push_back(t);
    return t;
  }
  int frames_ = 0;
  std::vector<HTEXTURE> textures_;
};

TEST_F(DrawingTest, SpriteCoversItsRectangleAroundTheHotSpot) {
  kesSprite s(0, 0, 0, 64, 32);
  s.SetHotSpot(32, 16);
  s.SetColor(0xFFFFFFFF);
  const Frame f = Draw([&] { s.Render(100, 100); });
  int x1, y1, x2, y2;
  f.Extent(&x1, &y1, &x2, &y2);
  EXPECT_EQ(x1, 68);
  EXPECT_EQ(y1, 84);
  EXPECT_EQ(x2, 131);
  EXPECT_EQ(y2, 115);
  EXPECT_EQ(f.At(100, 100), 0xFFFFFFu);
}

TEST_F(DrawingTest, TexturedSpriteFlippedTurnedAndScaled) {
  // Left half red, right half green; top row of the right half blue.
  const HTEXTURE t = MakeTexture(16, 8, [](int x, int y) {
    if (x >= 8 && y == 0) return 0xFF0000FFu;
    return x < 8 ? 0xFFFF0000u : 0xFF00FF00u;
  });
  kesSprite s(t, 0, 0, 16, 8);
  Frame f = Draw([&] { s.Render(10, 10); });
  EXPECT_EQ(f.At(12, 14), 0xFF0000u);
  EXPECT_EQ(f.At(22, 14), 0x00FF00u);
  EXPECT_EQ(f.At(22, 10), 0x0000FFu);
  s.SetFlip(true, false);
  f = Draw([&] { s.Render(10, 10); });
  EXPECT_EQ(f.At(12, 14), 0x00FF00u);
  EXPECT_EQ(f.At(22, 14), 0xFF0000u);
  s.SetFlip(false, true);
  f = Draw([&] { s.Render(10, 10); });
  EXPECT_EQ(f.At(22, 17), 0x0000FFu);  // the blue row is now at the bottom
  s.SetFlip(false, false);
  // Twice the size, a quarter turn clockwise about the top-left corner: the
  // texture's x axis runs down the screen, its y axis to the left.
  f = Draw([&] { s.RenderEx(100, 50, kPi / 2, 2); });
  EXPECT_EQ(f.At(95, 60), 0xFF0000u);  // 10 down: the red half
  EXPECT_EQ(f.At(95, 75), 0x00FF00u);  // 25 down: the green half
  EXPECT_EQ(f.At(99, 75), 0x0000FFu);  // right by the pivot: texture row 0
  EXPECT_EQ(f.At(105, 60), 0u);        // nothing right of the pivot
}

TEST_F(DrawingTest, CornerColoursBlendAcrossTheSprite) {
  kesSprite s(0, 0, 0, 100, 100);
  s.SetColor(0xFFFF0000, 0);
  s.SetColor(0xFFFF0000, 1);
  s.SetColor(0xFF0000FF, 2);
  s.SetColor(0xFF0000FF, 3);
  const Frame f = Draw([&] { s.Render(0, 0); });
  EXPECT_GT((f.At(50, 2) >> 16) & 0xFF, 0xF0u);  // red along the top
  EXPECT_GT(f.At(50, 97) & 0xFF, 0xF0u);         // blue along the bottom
  const uint32_t mid = f.At(50, 50);
  EXPECT_NEAR(double((mid >> 16) & 0xFF), 128, 8);
  EXPECT_NEAR(double(mid & 0xFF), 128, 8);
}

// Writes a 24-bit BMP file of w x h pixels (0xRRGGBB from a function of
// the position); returns its path.
std::string WriteBmp(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& pixel) {
  const size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
  std::string data(54 + row * size_t(h), '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + size_t(i)] = char(v >> (8 * i));
  };
  data[0] = 'B';
  data[1] = 'M';
  put32(2, uint32_t(data.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  data[26] = 1;
  data[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = pixel(x, y);
      char* p = &data[54 + size_t(h - 1 - y) * row + size_t(x) * 3];
      p[0] = char(c);
      p[1] = char(c >> 8);
      p[2] = char(c >> 16);
    }
  return testsupport::WriteTempFile(name, data);
}

TEST_F(DrawingTest, AnimationShowsItsFramesAcrossRows) {
  // Four 8 x 8 frames in a 20 x 16 image: two per row (4 pixels spare on
  // the right), frames 2 and 3 on the second row.
  const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
  const std::string path = WriteBmp(
      "frames.bmp", 20, 16, [&](int x, int y) { return x < 16 ? colours[(y / 8) * 2 + x / 8] : 0x808080; });
  const HTEXTURE t = kes->Texture_Load(path.c_str());
  ASSERT_NE(t, 0u);
  kesAnimation a(t, 4, 4.0f, 0, 0, 8, 8);
  ASSERT_TRUE(a.HasFrameLayout());
  a.SetHotSpot(4, 4);
  a.Play();
  a.Update(0);
  for (int frame = 0; frame < 6; ++frame) {
    const Frame f = Draw([&] { a.Render(40, 40); });
    EXPECT_EQ(a.GetFrame(), frame % 4);
    EXPECT_EQ(f.At(37, 37), colours[frame % 4]) << frame;
    EXPECT_EQ(f.At(43, 43), colours[frame % 4]) << frame;
    EXPECT_EQ(f.At(45, 40), 0u);
    a.Update(0.25f);
  }
  kes->Texture_Free(t);
}

TEST_F(DrawingTest, BrokenAnimationDrawsNothing) {
  const HTEXTURE t = MakeTexture(8, 8, [](int, int) { return 0xFFFFFFFFu; });
  kesAnimation a(t, 2, 4.0f, 0, 0, 8, 8);  // made in memory: no image to lay frames over
  kesSprite s(t, 0, 0, 8, 8);
  const Frame f = Draw([&] {
    a.Render(10, 10);
    s.Render(30, 10);
  });
  EXPECT_EQ(f.At(12, 12), 0u);
  EXPECT_EQ(f.At(32, 12), 0xFFFFFFu);
}

class TextTest : public DrawingTest {
 protected:
  // Glyphs "a" and "b": solid 10 x 20 blocks from a white texture.
  void SetUp() override {
    DrawingTest::SetUp();
    if (HasFatalFailure()) return;
    tex_ = kes->Texture_Create(64, 64);
    uint32_t* p = kes->Texture_Lock(tex_, false);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64 * 64; ++i) p[i] = 0xFFFFFFFF;
    kes->Texture_Unlock(tex_);
    const std::string desc =
        "[KESFONT]\nChar=\"a\",0,0,10,20,0,0\nChar=\"b\",0,0,10,20,0,0\nChar=\" \",0,0,10,20,0,0\n";
    font_.reset(new kesFont(uint32_t(desc.size()), desc.data(), "blocks", tex_));  // owns the texture
    // Blanks draw nothing: a transparent corner of the texture.
  }
  std::unique_ptr<kesFont> font_;
  HTEXTURE tex_ = 0;
};

TEST_F(TextTest, AlignedLeftRightAndCentre) {
  struct Case {
    int align;
    int x1, x2;
  } cases[] = {{KESTEXT_LEFT, 100, 119}, {KESTEXT_RIGHT, 80, 99}, {KESTEXT_CENTER, 90, 109}};
  for (const Case& c : cases) {
    const Frame f = Draw([&] { font_->Render(100, 50, c.align, "ab"); });
    int x1, y1, x2, y2;
    f.Extent(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, c.x1) << c.align;
    EXPECT_EQ(x2, c.x2) << c.align;
    EXPECT_EQ(y1, 50);
    EXPECT_EQ(y2, 69);
  }
}

TEST_F(TextTest, WrappedInABox) {
  font_->SetColor(0xFF00FF00);
  // "ab ab ab" in a box 45 wide: one word per line, centred in the box.
  const Frame f = Draw([&] { font_->RenderFormattedBox(20, 10, 45, 100, KESTEXT_CENTER, "ab ab ab"); });
  int x1, y1, x2, y2;
  f.Extent(&x1, &y1, &x2, &y2);
  EXPECT_EQ(x1, 20 + 22 - 10);
  EXPECT_EQ(x2, 20 + 22 + 9);
  EXPECT_EQ(y1, 10);
  EXPECT_EQ(y2, 10 + 3 * 20 - 1);
  EXPECT_EQ(f.At(40, 15), 0x00FF00u);
}

TEST_F(DrawingTest, SystemFontDrawsAKnownGlyph) {
  std::unique_ptr<kesFont> font(kesFont::CreateSystemFont());
  ASSERT_NE(font->GetTexture(), 0u);
  // "|" is a vertical bar in the middle of its cell; "_" a line at the
  // bottom; a blank draws nothing.
  Frame f = Draw([&] { font->Render(50, 40, KESTEXT_LEFT, "|"); });
  int x1, y1, x2, y2;
  f.Extent(&x1, &y1, &x2, &y2);
  ASSERT_GE(x1, 0);
  EXPECT_LE(x2 - x1, 4);   // a thin bar
  EXPECT_GE(y2 - y1, 20);  // and a tall one
  EXPECT_NEAR((x1 + x2) / 2, 50 - 1 + 7, 2);
  f = Draw([&] { font->Render(50, 40, KESTEXT_LEFT, "_"); });
  f.Extent(&x1, &y1, &x2, &y2);
  EXPECT_GE(x2 - x1, 8);  // a wide line
  EXPECT_LE(y2 - y1, 4);  // and a flat one
  f = Draw([&] { font->Render(50, 40, KESTEXT_LEFT, "   "); });
  f.Extent(&x1, &y1, &x2, &y2);
  EXPECT_EQ(x1, -1);
}

TEST_F(DrawingTest, GameFontsInTheDataFolderDrawText) {
  for (const char* name : {"data/Font/Main.fnt", "data/Font/Title.fnt"}) {
    const std::string path = testsupport::SourceDir() + name;
    kesFontEx font(path.c_str());
    for (int c = 32; c <= 255; ++c)
      EXPECT_NE(font.GetSprite(static_cast<unsigned char>(c)), nullptr) << name << " " << c;
    const float width = font.GetStringWidth("Hidden");
    const Frame f = Draw([&] { font.Render(10, 100, KESTEXT_LEFT, "Hidden"); });
    int x1, y1, x2, y2;
    f.Extent(&x1, &y1, &x2, &y2);
    EXPECT_NEAR(x1, 10, 3) << name;
    EXPECT_NEAR(x2, 10 + width, 3) << name;
    EXPECT_LT(y1, 100) << name;  // drawn about the middle of the line
    EXPECT_GT(y2, 100) << name;
  }
}

TEST_F(DrawingTest, ParticlesInTheSpriteColourWithTheirAlpha) {
  kesSprite sprite(0, 0, 0, 4, 4);
  sprite.SetHotSpot(2, 2);
  sprite.SetColor(0xFF00FF00);
  kesParticleSystemInfo info;
  info.sprite = &sprite;
  info.nEmission = 20;
  info.fParticleLifeMin = info.fParticleLifeMax = 10;
  info.colColorStart = kesColor(-1, 0, 0, 0.5f);  // keep the sprite's colour
  info.colColorEnd = kesColor(-1, 0, 0, 0.5f);
  kesParticleSystem ps(&info);
  ps.FireAt(128, 96);
  ps.Update(0.05f);
  ASSERT_EQ(ps.GetParticlesAlive(), 1);
  const kesParticle& p = *ps.GetParticle(0);
  Frame f = Draw([&] { ps.Render(); });
  const uint32_t c = f.At(int(p.x), int(p.y));
  EXPECT_EQ(c & 0xFF00FFu, 0u);
  EXPECT_NEAR(double((c >> 8) & 0xFF), 127, 3);  // half of green over black
  f = Draw([&] { ps.RenderWithAlpha(0); });
  EXPECT_EQ(f.At(int(p.x), int(p.y)), 0u);
  EXPECT_EQ(sprite.GetColor(0), 0xFF00FF00u);
}

}  // namespace
