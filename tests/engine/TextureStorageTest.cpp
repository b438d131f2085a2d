// How the device keeps textures loaded from files: a picture whose sides
// are not powers of two is kept without its padding, and a white picture as
// its alpha alone. Neither may show: each is drawn beside the same picture
// in a texture kept whole (made with Texture_Create and filled through a
// lock, which keeps every texel), in every addressing and filtering mode,
// on both stages, with texture coordinates inside and outside the texture,
// and the two must give the same pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "support/GfxFixture.h"

namespace {

using gfxtest::Distance;
using gfxtest::GfxFixture;
using gfxtest::kScreenH;
using gfxtest::kScreenW;

class TextureStorageTest : public GfxFixture {
 protected:
  // The picture as a file-loaded texture, and the same picture padded to
  // the texture's size in a texture that keeps all of it.
  void MakePair(const std::vector<uint32_t>& picture, int w, int h, const char* file) {
    loaded = kes->Texture_Load(testsupport::WriteTempFile(file, fixtures::Png(picture, w, h)).c_str());
    ASSERT_NE(loaded, 0u) << Error();
    const int tw = kes->Texture_GetWidth(loaded), th = kes->Texture_GetHeight(loaded);
    std::vector<uint32_t> padded(size_t(tw) * size_t(th), 0u);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) padded[size_t(y * tw + x)] = picture[size_t(y * w + x)];
    whole = MakeTexture(tw, th, padded);
  }

  // The screen after drawing one quad with `tex` (stage 0, or stage 1 over
  // a white stage 0) mapped from (u0, v0) to (u1, v1).
  std::vector<uint32_t> Draw(HTEXTURE tex, bool stage1, int blend, float u0, float v0, float u1, float v1) {
    EXPECT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF204060u);
    // The ranges and sizes are such that no pixel's centre falls on a
    // border between texels, where the two may round to either side.
    kesQuad q = Quad(2, 3, 2 + 45, 3 + 31, 0xFFFFFFFFu, stage1 ? white : tex, blend);
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i) {
      q.v[i].tx = q.v[i].tx2 = uv[i][0];
      q.v[i].ty = q.v[i].ty2 = uv[i][1];
    }
    if (stage1) q.tex2 = tex;
    kes->Gfx_RenderQuad(&q);
    kes->Gfx_EndScene();
    return device->ReadPixels(0, 0, kScreenW, kScreenH);
  }

  // Draws both textures in every mode and compares the screens.
  void ExpectSamePixels() {
    struct Range {
      float u0, v0, u1, v1;
    } ranges[] = {{0.0031f, 0.0017f, 1.0031f, 1.0017f}, {-0.61f, -0.29f, 1.71f, 1.43f}, {0.11f, 0.21f, 0.57f, 0.73f}};
    for (bool linear : {false, true})
      for (bool clamp : {false, true})
        for (int stage : {0, 1})
          for (int blend : {int(BLEND_DEFAULT), int(BLEND_COLORADD | BLEND_ALPHABLEND | BLEND_NOZWRITE)})
            for (const Range& r : ranges) {
              if (stage == 1 && blend != BLEND_DEFAULT) continue;
              SCOPED_TRACE(testing::Message() << (linear ? "linear" : "point") << (clamp ? " clamped" : " repeating")
                                              << " stage " << stage << " blend " << blend << " u " << r.u0 << ".."
                                              << r.u1 << " v " << r.v0 << ".." << r.v1);
              kes->System_SetStateBool(KES_TEXTUREFILTER, linear);
              kes->System_SetStateBool(KES_TEXTURECLAMP, clamp);
              const std::vector<uint32_t> expected = Draw(whole, stage == 1, blend, r.u0, r.v0, r.u1, r.v1);
              const std::vector<uint32_t> actual = Draw(loaded, stage == 1, blend, r.u0, r.v0, r.u1, r.v1);
              ASSERT_EQ(actual.size(), expected.size());
              // Filtering weighs neighbouring texels in steps of 1/256 (on
              // the software rasteriser), counted over the size kept, and
              // blending rounds again: a channel may differ by a few steps.
              const int tolerance = linear ? 4 : 0;
              int differing = 0;
              for (size_t i = 0; i < actual.size(); ++i)
                if (Distance(actual[i], expected[i]) > tolerance && ++differing <= 3)
                  ADD_FAILURE() << "pixel " << i % kScreenW << "," << i / kScreenW << std::hex << ": 0x" << actual[i]
                                << " instead of 0x" << expected[i];
              EXPECT_EQ(differing, 0);
            }
  }

  void SetUp() override {
    GfxFixture::SetUp();
    if (HasFatalFailure()) return;
    white = MakeTexture(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu));
  }

  HTEXTURE loaded = 0, whole = 0, white = 0;
};

// 5 x 3 texels padded to 8 x 4: colours and alphas that tell every texel
// apart, transparent ones among them, and opaque texels on every edge so
// that whatever lies beyond the picture shows.
std::vector<uint32_t> OddPicture() {
  std::vector<uint32_t> p(15);
  for (int i = 0; i < 15; ++i) p[size_t(i)] = uint32_t(0xFF - i * 9) << 24 | uint32_t(i * 0x110D07 + 0x301020);
  p[7] = 0x00FF00FFu;  // transparent, with a colour
  p[8] = 0u;
  return p;
}

TEST_F(TextureStorageTest, PictureWithoutItsPaddingDrawsAsThePaddedTexture) {
  MakePair(OddPicture(), 5, 3, "storage/odd.png");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(kes->Texture_GetWidth(loaded), 8);
  EXPECT_EQ(kes->Texture_GetHeight(loaded), 4);
  ExpectSamePixels();
}

TEST_F(TextureStorageTest, PicturePaddedOnOneSideOnlyDrawsAsThePaddedTexture) {
  // 4 wide (a power of two: it repeats within itself) by 3 high.
  std::vector<uint32_t> picture = OddPicture();
  picture.resize(12);
  MakePair(picture, 4, 3, "storage/wide.png");
  ASSERT_FALSE(HasFatalFailure());
  ExpectSamePixels();
}

TEST_F(TextureStorageTest, WhitePictureKeptAsItsAlphaDrawsAsTheWholeTexture) {
  std::vector<uint32_t> glyphs(8 * 4);
  for (size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = uint32_t(i * 37 % 256) << 24 | 0x00FFFFFFu;
  MakePair(glyphs, 8, 4, "storage/glyphs.png");
  ASSERT_FALSE(HasFatalFailure());
  ExpectSamePixels();
}

// Writes through a lock reach the device whatever it keeps: texels written
// into the padding of a picture kept without it, and colour written into a
// white picture kept as its alpha; transparent black written into the
// padding, or white into the white picture, changes nothing.
TEST_F(TextureStorageTest, WritesThroughALockShowWhateverTheDeviceKept) {
  struct Case {
    const char* name;
    std::vector<uint32_t> picture;
    int w, h;
    std::vector<std::pair<int, uint32_t>> writes;  // texel (x + y * 8 of the 8 x 4 texture), value
  } cases[] = {
      {"padding stays empty", OddPicture(), 5, 3, {{6 + 1 * 8, 0u}, {2 + 3 * 8, 0u}, {1, 0xFF00FF00u}}},
      {"padding written", OddPicture(), 5, 3, {{6 + 1 * 8, 0xFFFF0000u}, {2 + 3 * 8, 0x800000FFu}, {1, 0xFF00FF00u}}},
      {"white stays white", std::vector<uint32_t>(32, 0x80FFFFFFu), 8, 4, {{9, 0xFFFFFFFFu}, {30, 0x00FFFFFFu}}},
      {"colour into white", std::vector<uint32_t>(32, 0x80FFFFFFu), 8, 4, {{9, 0xFF0000FFu}, {30, 0x4000FF00u}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakePair(c.picture, c.w, c.h, "storage/written.png");
    ASSERT_FALSE(HasFatalFailure());
    for (HTEXTURE tex : {loaded, whole}) {
      uint32_t* texels = kes->Texture_Lock(tex, false);
      ASSERT_NE(texels, nullptr);
      for (const auto& [at, value] : c.writes) texels[at] = value;
      kes->Texture_Unlock(tex);
    }
    ExpectSamePixels();
    // What was written shows, drawn one texel to a pixel.
    kes->System_SetStateBool(KES_TEXTUREFILTER, false);
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    kesQuad q = Quad(0, 0, 8, 4, 0xFFFFFFFFu, loaded, BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE);
    kes->Gfx_RenderQuad(&q);
    kes->Gfx_EndScene();
    for (const auto& write : c.writes) {
      const int at = write.first;
      const uint32_t value = write.second;
      const uint32_t a = value >> 24;
      auto channel = [&](int shift) { return ((value >> shift) & 0xFF) * a / 255; };
      const uint32_t expected = channel(16) << 16 | channel(8) << 8 | channel(0);
      const uint32_t got = Rgb(at % 8, at / 8);
      for (int shift : {0, 8, 16})
        EXPECT_NEAR(int((got >> shift) & 0xFF), int((expected >> shift) & 0xFF), 1)
            << "texel " << at << std::hex << " 0x" << got << " for 0x" << value;
    }
    kes->Texture_Free(loaded);
    kes->Texture_Free(whole);
  }
}

// A picture kept without its padding, point sampled where texel borders
// fall exactly on pixel centres: a 300 x 200 picture in its 512 x 256
// texture drawn onto 256 x 128 pixels puts the centre of pixel (149, 99)
// on the top-left corner of texel (299, 199), which the padded texture
// shows. Coordinates scaled onto the kept part round below that corner.
class TexelBorderTest : public GfxFixture {
 protected:
  TexelBorderTest() {
    engineOptions.width = 256;
    engineOptions.height = 128;
  }
};

TEST_F(TexelBorderTest, PointSamplingPicksTheTexelThePaddedTextureShowed) {
  constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBackground = 0xFF204060u;
  std::vector<uint32_t> picture(300 * 200, kRed);
  picture.back() = kGreen;
  const HTEXTURE tex =
      kes->Texture_Load(testsupport::WriteTempFile("storage/border.png", fixtures::Png(picture, 300, 200)).c_str());
  ASSERT_NE(tex, 0u) << Error();
  ASSERT_EQ(kes->Texture_GetWidth(tex), 512);
  ASSERT_EQ(kes->Texture_GetHeight(tex), 256);
  kes->System_SetStateBool(KES_TEXTUREFILTER, false);
  struct Probe {
    int x, y;
    uint32_t colour;
  };
  struct Case {
    const char* name;
    bool clamp;
    float u0, v0, u1, v1;  // mapped onto the whole screen
    std::vector<Probe> probes;
  } cases[] = {
      {"the picture's last texel", false, 0, 0, 1, 1,
       {{149, 99, kGreen}, {148, 98, kRed}, {148, 99, kRed}, {149, 98, kRed}, {150, 99, kBackground},
        {149, 100, kBackground}, {255, 127, kBackground}}},
      {"clamped, the same", true, 0, 0, 1, 1, {{149, 99, kGreen}, {148, 99, kRed}, {150, 99, kBackground}}},
      // Two texels a pixel, from the second round on: pixel x shows texel
      // 512 + 2x + 1, the whole padded texture repeating.
      {"repeating, second round", false, 1, 1, 2, 2,
       {{149, 99, kGreen}, {148, 99, kRed}, {150, 99, kBackground}, {0, 0, kRed}}},
      // Clamped, beyond the end lies the padding, before the start the
      // first texels.
      {"clamped beyond the end", true, 1, 1, 2, 2, {{149, 99, kBackground}, {0, 0, kBackground}}},
      {"clamped before the start", true, -1, -1, 0, 0, {{149, 99, kRed}, {255, 127, kRed}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kes->System_SetStateBool(KES_TEXTURECLAMP, c.clamp);
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(kBackground);
    kesQuad q = Quad(0, 0, 256, 128, 0xFFFFFFFFu, tex);
    const float uv[4][2] = {{c.u0, c.v0}, {c.u1, c.v0}, {c.u1, c.v1}, {c.u0, c.v1}};
    for (int i = 0; i < 4; ++i) {
      q.v[i].tx = uv[i][0];
      q.v[i].ty = uv[i][1];
    }
    kes->Gfx_RenderQuad(&q);
    kes->Gfx_EndScene();
    for (const Probe& p : c.probes)
      EXPECT_EQ(Rgb(p.x, p.y), p.colour & 0xFFFFFFu)
          << "pixel " << p.x << "," << p.y << std::hex << ": 0x" << Rgb(p.x, p.y) << " instead of 0x" << p.colour;
  }
  kes->Texture_Free(tex);
}

}  // namespace
