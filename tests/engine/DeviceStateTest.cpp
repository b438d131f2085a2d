// Drawing states that the device keeps for itself, checked by reading the
// back buffer: the alpha test under every kind of blend and with depth
// writes, states kept when a render target is made in the middle of a
// scene, and frames large enough to be handed to the driver in parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/GfxFixture.h"

namespace {

using gfxtest::GfxFixture;
using gfxtest::kScreenH;
using gfxtest::kScreenW;

using DeviceStateTest = GfxFixture;

using gfxtest::Distance;

struct AlphaCase {
  const char* name;
  int blend;
  uint32_t texel;     // ARGB of the one-texel texture
  uint32_t expected;  // over the background 0x204060
};

TEST_F(DeviceStateTest, AlphaTestDropsOnlyFullyTransparentFragmentsWhateverTheBlend) {
  const uint32_t bg = 0xFF204060u;
  const AlphaCase cases[] = {
      // Alpha 0 changes nothing, also where the factors ignore alpha.
      {"alpha blend", BLEND_DEFAULT, 0x00FFFFFFu, 0x204060u},
      {"alpha add", BLEND_ALPHAADD, 0x00FFFFFFu, 0x204060u},
      {"one one", BLEND_EXPLICIT | BLEND_SRC_ONE | BLEND_DST_ONE, 0x00102030u, 0x204060u},
      {"one zero", BLEND_EXPLICIT | BLEND_SRC_ONE | BLEND_DST_ZERO, 0x00FFFFFFu, 0x204060u},
      {"multiply", BLEND_EXPLICIT | BLEND_SRC_ZERO | BLEND_DST_SRCCOLOR, 0x00000000u, 0x204060u},
      // The smallest alpha above 0 passes the test.
      {"one one, alpha 1", BLEND_EXPLICIT | BLEND_SRC_ONE | BLEND_DST_ONE, 0x01102030u, 0x306090u},
      {"one zero, alpha 1", BLEND_EXPLICIT | BLEND_SRC_ONE | BLEND_DST_ZERO, 0x01FFFFFFu, 0xFFFFFFu},
      // Last: explicit words keep the colour operation of the word before.
      {"colour add", BLEND_COLORADD | BLEND_ALPHABLEND, 0x00FFFFFFu, 0x204060u},
  };
  for (const AlphaCase& c : cases) {
    SCOPED_TRACE(c.name);
    HTEXTURE tex = MakeTexture(1, 1, {c.texel});
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(bg);
    kesQuad q = Quad(0, 0, 8, 8, 0xFFFFFFFFu, tex, c.blend);
    kes->Gfx_RenderQuad(&q);
    kes->Gfx_EndScene();
    EXPECT_EQ(Rgb(4, 4), c.expected);
    kes->Texture_Free(tex);
  }
}

TEST_F(DeviceStateTest, QuadsChangingTextureAndBlendInOneSceneKeepTheirOwnLook) {
  // Untextured, textured, colour-added and explicitly blended quads taking
  // turns in one scene, twice over, each drawn as if alone.
  HTEXTURE grey = MakeTexture(1, 1, {0xFF404040u});
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF204060u);
  for (int round = 0; round < 2; ++round) {
    const float y = float(round * 8);
    kesQuad plain = Quad(0, y, 8, y + 8, 0xFF00FF00u);
    kes->Gfx_RenderQuad(&plain);
    kesQuad textured = Quad(8, y, 16, y + 8, 0xFF808080u, grey);
    kes->Gfx_RenderQuad(&textured);
    // Explicit factors keep the colour operation of the word before (here
    // modulate), so this one comes before the colour add.
    kesQuad onePlusOne =
        Quad(24, y, 32, y + 8, 0xFF102030u, grey, BLEND_EXPLICIT | BLEND_SRC_ONE | BLEND_DST_ONE);
    kes->Gfx_RenderQuad(&onePlusOne);
    kesQuad added = Quad(16, y, 24, y + 8, 0xFF102030u, grey, BLEND_COLORADD | BLEND_ALPHABLEND);
    kes->Gfx_RenderQuad(&added);
  }
  kes->Gfx_EndScene();
  for (int y : {4, 12}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(Rgb(4, y), 0x00FF00u);
    EXPECT_LE(Distance(Rgb(12, y), 0x202020u), 1);
    EXPECT_EQ(Rgb(20, y), 0x506070u);
    // 0x404040 * 0x102030 is 0x04080C, added to the background.
    EXPECT_LE(Distance(Rgb(28, y), 0x24486Cu), 1);
  }
}

class DepthStateTest : public GfxFixture {
 protected:
  DepthStateTest() { engineOptions.zbuffer = true; }
};

TEST_F(DepthStateTest, FullyTransparentTexelsWriteNoDepth) {
  // A transparent quad in front, written with depth writes on, must not hide
  // what is drawn behind it afterwards; an opaque one does.
  HTEXTURE clear = MakeTexture(1, 1, {0x00FFFFFFu});
  HTEXTURE opaque = MakeTexture(1, 1, {0xFFFFFFFFu});
  for (HTEXTURE front : {clear, opaque}) {
    SCOPED_TRACE(front == clear ? "transparent" : "opaque");
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    kesQuad nearQuad = Quad(0, 0, 8, 8, 0xFFFF0000u, front, BLEND_DEFAULT_Z);
    for (kesVertex& v : nearQuad.v) v.z = 0.2f;
    kes->Gfx_RenderQuad(&nearQuad);
    kesQuad farQuad = Quad(0, 0, 8, 8, 0xFF00FF00u, 0, BLEND_DEFAULT_Z);
    for (kesVertex& v : farQuad.v) v.z = 0.8f;
    kes->Gfx_RenderQuad(&farQuad);
    kes->Gfx_EndScene();
    EXPECT_EQ(Rgb(4, 4), front == clear ? 0x00FF00u : 0xFF0000u);
  }
}

TEST_F(DepthStateTest, TargetMadeMidSceneKeepsTheDepthWriteState) {
  // Quads without depth writes stay without them after a target was made.
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF000000u);
  HTARGET target = kes->Target_Create(16, 16, true);
  ASSERT_NE(target, 0u);
  kesQuad nearQuad = Quad(0, 0, 8, 8, 0xFFFF0000u, 0, BLEND_DEFAULT);
  for (kesVertex& v : nearQuad.v) v.z = 0.2f;
  kes->Gfx_RenderQuad(&nearQuad);
  kesQuad farQuad = Quad(0, 0, 8, 8, 0xFF00FF00u, 0, BLEND_DEFAULT);
  for (kesVertex& v : farQuad.v) v.z = 0.8f;
  kes->Gfx_RenderQuad(&farQuad);
  kes->Gfx_EndScene();
  EXPECT_EQ(Rgb(4, 4), 0x00FF00u);
  kes->Target_Free(target);
}

TEST_F(DeviceStateTest, TargetMadeMidSceneKeepsTextureAndClipping) {
  HTEXTURE red = MakeTexture(1, 1, {0xFFFF0000u});
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF000000u);
  kesQuad before = Quad(0, 0, 8, 8, 0xFFFFFFFFu, red);
  kes->Gfx_RenderQuad(&before);
  HTARGET first = kes->Target_Create(16, 16, false);
  ASSERT_NE(first, 0u);
  kesQuad after = Quad(8, 0, 16, 8, 0xFFFFFFFFu, red);
  kes->Gfx_RenderQuad(&after);
  // A clear under clipping clears the clipping rectangle only.
  kes->Gfx_SetClipping(0, 16, 8, 8);
  HTARGET second = kes->Target_Create(16, 16, false);
  ASSERT_NE(second, 0u);
  kes->Gfx_Clear(0xFF0000FFu);
  kes->Gfx_SetClipping();
  kes->Gfx_EndScene();
  EXPECT_EQ(Rgb(4, 4), 0xFF0000u);
  EXPECT_EQ(Rgb(12, 4), 0xFF0000u);
  EXPECT_EQ(Rgb(4, 20), 0x0000FFu);
  EXPECT_EQ(Rgb(12, 20), 0u);
  EXPECT_EQ(Rgb(4, 30), 0u);
  kes->Target_Free(first);
  kes->Target_Free(second);
}

TEST_F(DeviceStateTest, LargeFramesDrawEveryQuadAndReadBackAfterPresent) {
  // Several frames of many batches: the device hands them to the driver in
  // parts; every quad lands, and each frame shows only its own quads.
  HTEXTURE white = MakeTexture(1, 1, {0xFFFFFFFFu});
  const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  for (uint32_t colour : colours) {
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    // 10 rounds over every pixel of the screen: 30720 one-pixel quads.
    for (int round = 0; round < 10; ++round)
      for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
          // Half alpha: each round moves the pixel further towards the colour.
          kesQuad q =
              Quad(float(x), float(y), float(x + 1), float(y + 1), (colour & 0xFFFFFFu) | 0x80000000u, white);
          kes->Gfx_RenderQuad(&q);
        }
    kes->Gfx_EndScene();
    std::vector<uint32_t> px = device->ReadPixels(0, 0, kScreenW, kScreenH);
    ASSERT_EQ(px.size(), size_t(kScreenW * kScreenH));
    int wrong = 0;
    for (uint32_t p : px) {
      // After ten halvings of the distance the channel is within 1 of 0xFF.
      for (int shift = 0; shift < 24; shift += 8) {
        const int want = int((colour >> shift) & 0xFF), got = int((p >> shift) & 0xFF);
        if (got < want - 1 || got > want) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << std::hex << colour;
  }
}

TEST_F(DeviceStateTest, TextureCoordinatesFollowThePerspectiveOfTheTransform) {
  // A two-texel texture (black, white) point sampled over a quad whose
  // world x runs 0..1 with u. Under a projection with w = 1 + x the quad
  // becomes a trapezoid whose u = 0.5 lies at two thirds of the screen's
  // width (perspective-correct), not halfway; under an affine projection it
  // lies halfway. The two take turns, so each draw must take its own look.
  const uint32_t texels[2] = {0xFF000000u, 0xFFFFFFFFu};
  const uint32_t texture = device->CreateTexture(2, 1, texels);
  ASSERT_NE(texture, 0u);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Row-vector matrices: clip x = 3x - 1, y = 2y - 1, w = 1 + x.
  const float perspective[16] = {3, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, -1, -1, 0, 1};
  // Clip x = 2x - 1, y = 2y - 1, w = 1.
  const float affine[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, -1, -1, 0, 1};
  const plat::DeviceVertex quad[4] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0, 0, 0},
                                      {1, 0, 0, 0xFFFFFFFFu, 1, 0, 0, 0},
                                      {1, 1, 0, 0xFFFFFFFFu, 1, 1, 0, 0},
                                      {0, 1, 0, 0xFFFFFFFFu, 0, 1, 0, 0}};
  struct Case {
    const char* name;
    const float* projection;
    int firstWhite;  // the first white pixel of the middle row
  };
  // u = 0.5 at clip x / w = 1/3, pixel x 42.67; affine at pixel x 32.
  const Case cases[] = {{"affine", affine, 32},
                        {"perspective", perspective, 43},
                        {"affine again", affine, 32},
                        {"perspective again", perspective, 43}};
  device->SetViewport(0, 0, kScreenW, kScreenH);
  device->SetTexture(0, texture);
  device->SetStage0Filter(false);
  device->SetStage0Clamp(true);
  device->SetBlend(plat::kBlendSrcAlpha, plat::kBlendInvSrcAlpha);
  device->SetView(identity);
  // Only the projection changes from draw to draw.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->SetProjection(c.projection);
    device->Clear(0xFFFF0000u, false);
    device->DrawQuads(quad, 1);
    const std::vector<uint32_t> row = device->ReadPixels(0, kScreenH / 2, kScreenW, 1);
    ASSERT_EQ(row.size(), size_t(kScreenW));
    // Covered from the left edge to the right: black, then white.
    EXPECT_EQ(row.front() & 0xFFFFFFu, 0u);
    EXPECT_EQ(row.back() & 0xFFFFFFu, 0xFFFFFFu);
    const auto white = std::find_if(row.begin(), row.end(), [](uint32_t p) { return (p & 0xFFFFFFu) == 0xFFFFFFu; });
    EXPECT_EQ(white - row.begin(), c.firstWhite);
  }
  device->SetTexture(0, 0);
  device->FreeTexture(texture);
}

}  // namespace
