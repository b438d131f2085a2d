// The AVI player under a controlled engine clock, on the committed tiny
// files (tools/make_test_avis.sh): the texel conversion of each depth,
// odd widths, the end modes, pausing, a missing file, and drawing at size
// and stretched (pixels read back).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/kesSprite.h"
#include "framework/AVI.h"
#include "platform/GLDevice.h"
#include "support/HeadlessEngineFixture.h"

namespace {

// ---- Conversion ----

// A bitmap of one row of pixels given as bytes (padded to 4), bottom-up.
std::vector<uint8_t> Bitmap(int width, int height, int bits, const std::vector<uint8_t>& rowsBottomUp) {
  // The 40-byte header, then the rows.
  std::vector<uint8_t> b(40 + rowsBottomUp.size(), 0);
  std::copy(rowsBottomUp.begin(), rowsBottomUp.end(), b.begin() + 40);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, uint32_t(width));
  put32(8, uint32_t(height));
  b[12] = 1;
  b[14] = uint8_t(bits);
  put32(20, uint32_t(rowsBottomUp.size()));
  return b;
}

struct ConvertCase {
  const char* name;
  int bits;
  std::vector<uint8_t> pixel;  // one pixel, padded to 4 bytes
  uint32_t texel;
};
void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.name; }

class AviConversion : public testing::TestWithParam<ConvertCase> {};

TEST_P(AviConversion, GivesA8R8G8B8Texels) {
  const ConvertCase& c = GetParam();
  const std::vector<uint8_t> bitmap = Bitmap(1, 1, c.bits, c.pixel);
  uint32_t texel = 0x12345678u;
  ASSERT_TRUE(AVI::ConvertFrame(bitmap.data(), bitmap.size(), &texel, 1, 1, 1));
  EXPECT_EQ(texel, c.texel) << std::hex << texel;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AviConversion,
    testing::Values(ConvertCase{"Bits24BlueGreenRed", 24, {1, 2, 3, 0}, 0xFF030201u},
                    ConvertCase{"Bits16White555", 16, {0xFF, 0x7F, 0, 0}, 0xFFF8F8F8u},
                    ConvertCase{"Bits16PureBlue", 16, {0x1F, 0x00, 0, 0}, 0xFF0000F8u},
                    ConvertCase{"Bits16RedIgnoresTheTopBit", 16, {0x00, 0xFC, 0, 0}, 0xFFF80000u},
                    ConvertCase{"Bits32TopBitSet", 32, {0x33, 0x22, 0x11, 0x00}, 0x80112233u},
                    ConvertCase{"Bits32OpaqueKept", 32, {0x66, 0x55, 0x44, 0xFF}, 0xFF445566u}),
    [](const testing::TestParamInfo<ConvertCase>& info) { return std::string(info.param.name); });

TEST(AviConversion, ReadsOddWidthsWithRowsPaddedToFourBytes) {
  // Three 24-bit pixels a row: 9 bytes and 3 of padding; the bottom row first.
  const std::vector<uint8_t> rows = {1, 1, 1, 2, 2, 2, 3, 3, 3, 0xEE, 0xEE, 0xEE,   // bottom
                                     4, 4, 4, 5, 5, 5, 6, 6, 6, 0xEE, 0xEE, 0xEE};  // top
  const std::vector<uint8_t> bitmap = Bitmap(3, 2, 24, rows);
  std::vector<uint32_t> texels(8, 0);
  ASSERT_TRUE(AVI::ConvertFrame(bitmap.data(), bitmap.size(), texels.data(), 4, 3, 2));
  EXPECT_EQ(texels, (std::vector<uint32_t>{0xFF040404u, 0xFF050505u, 0xFF060606u, 0, 0xFF010101u, 0xFF020202u,
                                           0xFF030303u, 0}));
  // A bitmap shorter than its rows, or of another depth, writes nothing.
  std::vector<uint8_t> cut = bitmap;
  cut.resize(cut.size() - 1);
  EXPECT_FALSE(AVI::ConvertFrame(cut.data(), cut.size(), texels.data(), 4, 3, 2));
  const std::vector<uint8_t> eight = Bitmap(4, 1, 8, {1, 2, 3, 4});
  EXPECT_FALSE(AVI::ConvertFrame(eight.data(), eight.size(), texels.data(), 4, 4, 1));
}

// ---- The player ----

std::string Fixture(const std::string& name) { return testsupport::SourceDir() + "tests/fixtures/avi/" + name; }

// Pixel (x, y) of frame f of the files, as a texel.
uint32_t Written(int f, int x, int y) {
  return 0xFF000000u | uint32_t(32 * x + 8) << 16 | uint32_t(64 * y + 16) << 8 | uint32_t(64 * f + 24);
}

class AviPlayerTest : public HeadlessEngineFixture {
 protected:
  void SetUp() override {
    HeadlessEngineFixture::SetUp();
    kes->System_SetStateBool(KES_TEXTUREFILTER, false);
    Start();
    SetTime(0.0f);
  }
  static void SetTime(float seconds) { testsupport::SetEngineTime(seconds); }
  // Texel (x, y) of the player's texture.
  uint32_t Texel(AVI& avi, int x, int y) {
    const uint32_t* texels = kes->Texture_Lock(avi.GetTexture(), true);
    const uint32_t t = texels ? texels[y * kes->Texture_GetWidth(avi.GetTexture()) + x] : 0xDEADBEEFu;
    kes->Texture_Unlock(avi.GetTexture());
    return t;
  }
  // Draws the player on black and reads a pixel back.
  uint32_t Drawn(AVI& avi, int x, int y) {
    kes->Gfx_BeginScene();
    kes->Gfx_Clear(0xFF000000u);
    avi.Render();
    kes->Gfx_EndScene();
    std::vector<uint32_t> px = testsupport::EngineDevice()->ReadPixels(x, y, 1, 1);
    return px.empty() ? 0xDEADBEEFu : px[0] | 0xFF000000u;
  }
};

TEST_F(AviPlayerTest, ShowsEachFrameWhenItsTimeHasCome) {
  AVI avi(Fixture("raw24_5x3.avi"), 0, kes);
  EXPECT_EQ(avi.GetState(), AVI::Playing);
  EXPECT_EQ(Texel(avi, 4, 2), 0xFFFFFFFFu) << "white until a frame is shown";
  avi.Update();  // the start time
  SetTime(0.09f);
  avi.Update();
  EXPECT_EQ(avi.GetCurrentFrame(), 0) << "within one frame time nothing changes";
  EXPECT_EQ(Texel(avi, 4, 2), 0xFFFFFFFFu);
  SetTime(0.1f);
  avi.Update();
  EXPECT_EQ(avi.GetCurrentFrame(), 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Texel(avi, x, y), Written(1, x, y)) << x << "," << y;
}

struct EndCase {
  const char* name;
  int mode;
  int state;  // after the end
  int frame;  // current frame after the end
  int shown;  // the frame in the texture
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class AviEndModes : public AviPlayerTest, public testing::WithParamInterface<EndCase> {};

TEST_P(AviEndModes, ActAtTheEndAsTheirModeSays) {
  const EndCase& c = GetParam();
  AVI avi(Fixture("raw16_8x4.avi"), c.mode, kes);
  avi.Update();
  SetTime(0.2f);
  avi.Update();
  EXPECT_EQ(Texel(avi, 7, 3), Written(2, 7, 3));
  SetTime(0.3f);
  avi.Update();  // frame 3 is past the end
  EXPECT_EQ(avi.GetState(), c.state);
  EXPECT_EQ(avi.GetCurrentFrame(), c.frame);
  EXPECT_EQ(Texel(avi, 7, 3), Written(c.shown, 7, 3));
}

INSTANTIATE_TEST_SUITE_P(Modes, AviEndModes,
                         testing::Values(EndCase{"Mode0Stops", 0, AVI::Stopped, 0, 2},
                                         EndCase{"Mode1StartsAgain", 1, AVI::Playing, 0, 0},
                                         EndCase{"OtherModesStayOnTheLastFrame", 7, AVI::Playing, 3, 2}),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(AviPlayerTest, PlayAfterPauseResumesFromThePausedFrame) {
  AVI avi(Fixture("raw32_8x4.avi"), 0, kes);
  avi.Update();
  SetTime(0.1f);
  avi.Update();
  avi.Pause();
  EXPECT_EQ(avi.GetState(), AVI::Paused);
  SetTime(5.0f);
  avi.Update();
  EXPECT_EQ(avi.GetCurrentFrame(), 1);
  EXPECT_TRUE(avi.Play());
  SetTime(5.0625f);
  avi.Update();
  EXPECT_EQ(avi.GetCurrentFrame(), 1) << "the start time restarted at Play";
  SetTime(5.125f);
  avi.Update();
  EXPECT_EQ(avi.GetCurrentFrame(), 2);
  EXPECT_EQ(Texel(avi, 7, 0), (Written(2, 7, 0) & 0xFFFFFFu) | uint32_t((0x40 + 0x40 * 2) | 0x80) << 24)
      << "32-bit texels keep their alpha with the top bit set";
  avi.Stop();
  EXPECT_EQ(avi.GetState(), AVI::Stopped);
  EXPECT_EQ(avi.GetCurrentFrame(), 0);
}

TEST_F(AviPlayerTest, AMissingFileDrawsNothing) {
  AVI avi(Fixture("none.avi"), 1, kes);
  EXPECT_FALSE(avi.Play());
  EXPECT_EQ(avi.GetTexture(), 0u);
  SetTime(1.0f);
  avi.Update();
  EXPECT_EQ(Drawn(avi, 0, 0), 0xFF000000u);
}

TEST_F(AviPlayerTest, DrawsAtItsSizeOrStretchedToIt) {
  AVI avi(Fixture("raw24_5x3.avi"), 0, kes);
  avi.Update();
  SetTime(0.1f);
  avi.Update();
  EXPECT_EQ(Drawn(avi, 0, 0), Written(1, 0, 0));
  EXPECT_EQ(Drawn(avi, 4, 2), Written(1, 4, 2));
  EXPECT_EQ(Drawn(avi, 5, 2), 0xFF000000u);
  // A sprite over the left column only is stretched over the video's size.
  avi.GetSprite()->SetTextureRect(0, 0, 1, 3);
  EXPECT_EQ(Drawn(avi, 4, 2), Written(1, 0, 2));
  EXPECT_EQ(Drawn(avi, 4, 0), Written(1, 0, 0));
  EXPECT_EQ(Drawn(avi, 5, 0), 0xFF000000u);
}

}  // namespace
