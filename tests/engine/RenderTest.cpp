// The batched renderer, checked by reading pixels back from the back buffer:
// pixel placement, vertex colours, blend words, the second texture and its
// transform, clipping, the global transform, lines and triangles, render
// targets, and where the batch is drawn.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/KES_Impl.h"
#include "platform/GLDevice.h"
#include "support/GfxFixture.h"
#include "platform/Files.h"

namespace {

using gfxtest::GfxFixture;
using gfxtest::kScreenH;
using gfxtest::kScreenW;

using gfxtest::Distance;

#define EXPECT_COLOR_NEAR(actual, expected)    \
  EXPECT_LE(Distance((actual), (expected)), 2) \
      << std::hex << "actual 0x" << (actual) << " expected 0x" << (expected)

// The engine's own tests also look at the engine object's batch state.
class RenderTest : public GfxFixture {
 protected:
  void SetUp() override {
    GfxFixture::SetUp();
    impl = KES_Impl::_Instance();
  }
  KES_Impl* impl = nullptr;

  // The screen's colours (alpha aside) are `expected`, a word per pixel,
  // row 0 at the top; names the first pixel that is not.
  void ExpectScreenRgb(const std::vector<uint32_t>& expected) {
    const std::vector<uint32_t> px = device->ReadPixels(0, 0, kScreenW, kScreenH);
    ASSERT_EQ(px.size(), expected.size());
    int wrong = 0, firstWrong = -1;
    for (size_t cell = 0; cell < px.size(); ++cell)
      if ((px[cell] & 0xFFFFFFu) != expected[cell] && wrong++ == 0) firstWrong = int(cell);
    EXPECT_EQ(wrong, 0) << "first wrong pixel " << firstWrong % kScreenW << "," << firstWrong / kScreenW;
  }
};

TEST_F(RenderTest, QuadCoversExactlyItsPixelsTopLeftFirst) {
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF000000u);
  kesQuad q = Quad(8, 4, 24, 12, 0xFFFF0000u);
  kes->Gfx_RenderQuad(&q);
  kes->Gfx_EndScene();
  EXPECT_EQ(Rgb(8, 4), 0xFF0000u);
  EXPECT_EQ(Rgb(23, 11), 0xFF0000u);
  EXPECT_EQ(Rgb(7, 4), 0u);
  EXPECT_EQ(Rgb(8, 3), 0u);
  EXPECT_EQ(Rgb(24, 11), 0u);
  EXPECT_EQ(Rgb(23, 12), 0u);
}

TEST_F(RenderTest, TexelsLandOnPixelsOneToOne) {
  // Without a half-pixel shift every texel of a 4x4 texture drawn at its
  // own size hits exactly one pixel, with filtering on as well as off.
  std::vector<uint32_t> texels(16);
  for (int i = 0; i < 16; ++i) texels[size_t(i)] = 0xFF000000u | uint32_t(i * 0x101010 + 0x0F);
  HTEXTURE tex = MakeTexture(4, 4, texels);
  for (bool filter : {false, true}) {
    SCOPED_TRACE(filter ? "linear" : "point");
    kes->System_SetStateBool(KES_TEXTUREFILTER, filter);
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    kesQuad q = Quad(10, 20, 14, 24, 0xFFFFFFFFu, tex);
    kes->Gfx_RenderQuad(&q);
    kes->Gfx_EndScene();
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Rgb(10 + x, 20 + y), texels[size_t(y * 4 + x)] & 0xFFFFFFu) << x << "," << y;
  }
}

TEST_F(RenderTest, VertexColoursAreInterpolatedAndModulateTheTexture) {
  HTEXTURE tex = MakeTexture(1, 1, {0xFF8080FFu});
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF000000u);
  kesQuad q = Quad(0, 0, 32, 32, 0xFFFFFFFFu, tex);
  q.v[0].col = q.v[3].col = 0xFFFF0000u;  // left edge red
  q.v[1].col = q.v[2].col = 0xFF0000FFu;  // right edge blue
  kes->Gfx_RenderQuad(&q);
  kes->Gfx_EndScene();
  // Texture 0x8080FF times (nearly) red at the left, (nearly) blue at the right.
  EXPECT_COLOR_NEAR(Rgb(0, 10), 0x7E0004u);
  EXPECT_COLOR_NEAR(Rgb(31, 10), 0x0200FBu);
  const uint32_t middle = Rgb(16, 10);
  EXPECT_NEAR(int(middle >> 16), 0x40, 6);
  EXPECT_NEAR(int(middle & 0xFF), 0x80, 6);
}

struct BlendCase {
  const char* name;
  int blend;
  uint32_t vertex;    // vertex colour over a white texel
  uint32_t expected;  // over the background 0x204060
};

TEST_F(RenderTest, BlendWords) {
  const uint32_t bg = 0xFF204060u;
  HTEXTURE white = MakeTexture(1, 1, {0xFFFFFFFFu});
  HTEXTURE grey = MakeTexture(1, 1, {0xFF404040u});
  const BlendCase cases[] = {
      // Alpha blend: src * a + dst * (1 - a).
      {"alpha blend", BLEND_DEFAULT, 0x80FF0000u, 0x8F2030u},
      // Alpha add: src * a + dst.
      {"alpha add", BLEND_ALPHAADD, 0x80FF0000u, 0xA04060u},
      // Explicit one/one: plain addition whatever bits 1, 2 and 4 say.
      {"explicit one one", BLEND_EXPLICIT | BLEND_SRC_ONE | BLEND_DST_ONE | BLEND_ALPHABLEND | BLEND_ZWRITE,
       0x40102030u, 0x306090u},
      // Explicit zero / source colour: multiplies the background.
      {"explicit multiply", BLEND_EXPLICIT | BLEND_SRC_ZERO | BLEND_DST_SRCCOLOR, 0xFF808080u, 0x102030u},
      // Explicit without factor bits: source alpha / inverse source alpha.
      {"explicit defaults", BLEND_EXPLICIT, 0x80FF0000u, 0x8F2030u},
      // The first set bit wins: one before source colour.
      {"first source bit wins", BLEND_EXPLICIT | BLEND_SRC_ONE | BLEND_SRC_SRCCOLOR | BLEND_DST_ZERO,
       0x80406080u, 0x406080u},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(bg);
    kesQuad q = Quad(0, 0, 8, 8, c.vertex, white, c.blend);
    kes->Gfx_RenderQuad(&q);
    kes->Gfx_EndScene();
    EXPECT_COLOR_NEAR(Rgb(4, 4), c.expected);
  }
  // Colour add: texel + vertex colour instead of texel * vertex colour.
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF000000u);
  kesQuad add = Quad(0, 0, 8, 8, 0xFF102030u, grey, BLEND_COLORADD | BLEND_ALPHABLEND);
  kes->Gfx_RenderQuad(&add);
  kesQuad mul = Quad(8, 0, 16, 8, 0xFF808080u, grey, BLEND_COLORMUL | BLEND_ALPHABLEND);
  kes->Gfx_RenderQuad(&mul);
  kes->Gfx_EndScene();
  EXPECT_COLOR_NEAR(Rgb(4, 4), 0x506070u);
  EXPECT_COLOR_NEAR(Rgb(12, 4), 0x202020u);
}

TEST_F(RenderTest, PlainWordAfterExplicitFactorsRestoresThePlainBlend) {
  // The explicit word carries bit 2 like the plain word that follows, so a
  // comparison of that bit alone would keep the additive factors.
  HTEXTURE white = MakeTexture(1, 1, {0xFFFFFFFFu});
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF204060u);
  kesQuad additive =
      Quad(0, 0, 8, 8, 0x80102030u, white, BLEND_EXPLICIT | BLEND_ALPHABLEND | BLEND_SRC_ONE | BLEND_DST_ONE);
  kes->Gfx_RenderQuad(&additive);
  kesQuad plain = Quad(8, 0, 16, 8, 0x80FF0000u, white, BLEND_DEFAULT);
  kes->Gfx_RenderQuad(&plain);
  kes->Gfx_EndScene();
  EXPECT_COLOR_NEAR(Rgb(4, 4), 0x306090u);
  EXPECT_COLOR_NEAR(Rgb(12, 4), 0x8F2030u);
}

class DepthRenderTest : public GfxFixture {
 protected:
  DepthRenderTest() { engineOptions.zbuffer = true; }
};

TEST_F(DepthRenderTest, DepthWriteBitDecidesWhetherLaterQuadsAreHidden) {
  for (int blend : {BLEND_DEFAULT_Z, BLEND_DEFAULT}) {
    SCOPED_TRACE(blend);
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    kesQuad nearQuad = Quad(0, 0, 8, 8, 0xFFFF0000u, 0, blend);
    for (kesVertex& v : nearQuad.v) v.z = 0.2f;
    kes->Gfx_RenderQuad(&nearQuad);
    kesQuad farQuad = Quad(0, 0, 8, 8, 0xFF00FF00u, 0, blend);
    for (kesVertex& v : farQuad.v) v.z = 0.8f;
    kes->Gfx_RenderQuad(&farQuad);
    kes->Gfx_EndScene();
    EXPECT_EQ(Rgb(4, 4), blend & BLEND_ZWRITE ? 0xFF0000u : 0x00FF00u);
  }
}

TEST_F(RenderTest, ManyBatchesInOneFrameAllLandAsTheRingOfVerticesGrows) {
  // Two textures taken in turn end a batch at every quad, so one frame
  // takes far more batches than the vertex ring first holds (and more than
  // it ever holds); each quad must still draw its own colour, frame after
  // frame, while earlier batches of the frame are still queued.
  HTEXTURE red = MakeTexture(1, 1, {0xFFFF0000u});
  HTEXTURE green = MakeTexture(1, 1, {0xFF00FF00u});
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    const int quads = frame == 0 ? 40 : 300;  // 300: past the ring's largest size
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    for (int n = 0; n < quads; ++n) {
      const int cell = n % (kScreenW * kScreenH);
      const float x = float(cell % kScreenW), y = float(cell / kScreenW);
      kesQuad q = Quad(x, y, x + 1, y + 1, 0xFFFFFFFFu, (n + frame) % 2 ? green : red);
      kes->Gfx_RenderQuad(&q);
    }
    kes->Gfx_EndScene();
    for (int n : {0, 1, 7, 8, 9, 39, quads - 2, quads - 1}) {
      const int cell = n % (kScreenW * kScreenH);
      EXPECT_EQ(Rgb(cell % kScreenW, cell / kScreenW), (n + frame) % 2 ? 0x00FF00u : 0xFF0000u) << "quad " << n;
    }
  }
}

TEST_F(RenderTest, BatchesOfEverySizeShareTheRingOfVerticesAndEachDrawsItsOwn) {
  // Batches take only the vertices they draw from the ring, so the next
  // one starts right behind them, at any vertex (triangles leave it at odd
  // ones), and room that would run past the ring's end starts again at its
  // beginning. Each frame draws far more vertices than the ring first holds
  // in batches of every size, quads and triangles in turn, added onto the
  // picture: every pixel must show the sum of the colours of all the
  // primitives drawn over it, which a batch drawn from the wrong place in
  // the ring, or from vertices written over too early, would not.
  HTEXTURE whites[2] = {MakeTexture(1, 1, {0xFFFFFFFFu}), MakeTexture(1, 1, {0xFFFFFFFFu})};
  struct Batch {
    int count;  // primitives
    bool triangles;
  };
  const Batch batches[] = {{1000, false}, {1, false}, {1, true},  {999, false}, {333, true},
                           {517, false},  {2, true},  {1000, false}, {7, false}, {1333, true},
                           {998, false},  {1, true},  {1000, false}, {1000, false}, {640, true}};
  const int cells = kScreenW * kScreenH;
  const int kAdd = BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE;
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    std::vector<uint32_t> expected(size_t(cells), 0u);
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    int drawn = 0;
    for (size_t b = 0; b < sizeof batches / sizeof batches[0]; ++b) {
      // Another texture than the last batch's ends that batch.
      const HTEXTURE tex = whites[b % 2];
      for (int n = 0; n < batches[b].count; ++n, ++drawn) {
        // The cells are visited in a different order in each frame.
        const int cell = (drawn * 7 + frame * 131) % cells;
        const float x = float(cell % kScreenW), y = float(cell / kScreenW);
        // Up to 15 per channel: the sums of a pixel stay below 255.
        const uint32_t rgb = ((uint32_t(drawn) * 2654435761u + uint32_t(frame) * 40503u) >> 8) & 0x0F0F0Fu;
        expected[size_t(cell)] += rgb;
        const uint32_t colour = 0xFF000000u | rgb;
        if (batches[b].triangles) {
          // Covers only the centre of its pixel.
          kesTriple t;
          t.tex = tex;
          t.blend = kAdd;
          const float xy[3][2] = {{x, y}, {x + 1.9f, y}, {x, y + 1.9f}};
          for (int i = 0; i < 3; ++i) t.v[i] = kesVertex{xy[i][0], xy[i][1], 0.5f, colour, 0, 0, 0, 0};
          kes->Gfx_RenderTriple(&t);
        } else {
          kesQuad q = Quad(x, y, x + 1, y + 1, colour, tex, kAdd);
          kes->Gfx_RenderQuad(&q);
        }
      }
    }
    kes->Gfx_EndScene();
    ExpectScreenRgb(expected);
  }
}

TEST_F(RenderTest, FramesPresentedWithoutAReadBuildOnEachOtherWhileTheRingWraps) {
  // Frames presented one after another, none read back: where no display
  // shows the window, the device fences them in groups, so several frames
  // are queued behind one fence. Each frame adds many one-pixel quads onto
  // the last picture, more vertices than the ring first holds, so the ring
  // grows and wraps inside a group: the picture read at the end must be the
  // sum of every quad of every frame.
  HTEXTURE white = MakeTexture(1, 1, {0xFFFFFFFFu});
  const int cells = kScreenW * kScreenH;
  const int kAdd = BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE;
  std::vector<uint32_t> expected(size_t(cells), 0u);
  int drawn = 0;
  for (int frame = 0; frame < 7; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(kes->Gfx_BeginScene());
    if (frame == 0) kes->Gfx_Clear(0xFF000000u);
    // 9000 quads (36,000 vertices): three per pixel and frame.
    for (int n = 0; n < 9000; ++n, ++drawn) {
      const int cell = (drawn * 7 + frame * 131) % cells;
      const float x = float(cell % kScreenW), y = float(cell / kScreenW);
      // Up to 7 per channel: the sums of a pixel stay below 255.
      const uint32_t rgb = ((uint32_t(drawn) * 2654435761u) >> 8) & 0x070707u;
      expected[size_t(cell)] += rgb;
      kesQuad q = Quad(x, y, x + 1, y + 1, 0xFF000000u | rgb, white, kAdd);
      kes->Gfx_RenderQuad(&q);
    }
    kes->Gfx_EndScene();
  }
  ExpectScreenRgb(expected);
}

TEST_F(RenderTest, FramesOfManyDrawCallsAreFencedOneByOne) {
  // Where no display shows the window, frames of few draw calls are fenced
  // in groups; the driver holds what it keeps for each draw call until the
  // group is drawn, so frames of many draw calls (a level of the game takes
  // 80 to 100) are fenced at every present, and the picture is still the
  // last frame's.
  HTEXTURE red = MakeTexture(1, 1, {0xFFFF0000u});
  HTEXTURE blue = MakeTexture(1, 1, {0xFF0000FFu});
  constexpr int kFrames = 6, kQuads = 48;
  const uint64_t fencesBefore = device->FenceCount();
  for (int frame = 0; frame < kFrames; ++frame) {
    SCOPED_TRACE(frame);
    const uint64_t drawsBefore = device->DrawCallCount();
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    // Each quad changes the texture: a draw call each.
    for (int n = 0; n < kQuads; ++n) {
      kesQuad q = Quad(float(n), 0, float(n + 1), 1, 0xFFFFFFFFu, (n + frame) % 2 ? red : blue);
      kes->Gfx_RenderQuad(&q);
    }
    kes->Gfx_EndScene();
    ASSERT_GE(device->DrawCallCount() - drawsBefore, uint64_t(kQuads));
  }
  EXPECT_EQ(device->FenceCount() - fencesBefore, uint64_t(kFrames));
  EXPECT_EQ(Rgb(0, 0), 0xFF0000u);  // the last frame's: red first, then blue
  EXPECT_EQ(Rgb(1, 0), 0x0000FFu);
}

TEST_F(RenderTest, SecondTextureKeepsItsTexelSizeWithScaleAndOffset) {
  // First texture 8x8 white, second 2x2: red green / blue white. The quad
  // maps both textures wholly onto 8x8 pixels; the stage 1 transform
  // rescales the second so that one of its texels covers 1 / scale pixels,
  // clamped at its edges.
  HTEXTURE base = MakeTexture(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu));
  HTEXTURE second = MakeTexture(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
  struct Case {
    float scale, offset;
    int pixel;  // pixel column (row 0) to check
    uint32_t expected;
  } cases[] = {
      {1, 0, 0, 0xFF0000},    {1, 0, 1, 0x00FF00},    {1, 0, 6, 0x00FF00},      // clamped past the texture
      {2, 0, 1, 0xFF0000},    {2, 0, 2, 0x00FF00},    {2, 0, 3, 0x00FF00},      // twice as large
      {1, 0.5f, 1, 0xFF0000}, {1, 0.5f, 2, 0x00FF00}, {1, -0.5f, 0, 0xFFFFFF},  // both axes shifted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " offset " << c.offset << " pixel " << c.pixel);
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    kesQuad q = Quad(0, 0, 8, 8, 0xFFFFFFFFu, base);
    q.tex2 = second;
    q.scale2x = q.scale2y = c.scale;
    q.offset2x = q.offset2y = c.offset;
    kes->Gfx_RenderQuad(&q);
    kes->Gfx_EndScene();
    EXPECT_EQ(Rgb(c.pixel, 0), c.expected);
  }
  // Row 1 of the second texture under the unscaled transform.
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kesQuad q = Quad(0, 0, 8, 8, 0xFF808080u, base);
  q.tex2 = second;
  kes->Gfx_RenderQuad(&q);
  kes->Gfx_EndScene();
  EXPECT_COLOR_NEAR(Rgb(0, 1), 0x000080u);  // blue times the grey vertex colour
  EXPECT_COLOR_NEAR(Rgb(1, 1), 0x808080u);
}

TEST_F(RenderTest, ClippingViewportFollowsTheRules) {
  struct Case {
    int x, y, w, h;
    int left, top, right, bottom;  // the drawn pixel rectangle, exclusive ends
  } cases[] = {
      {-10, -10, 30, 30, 0, 0, 20, 20},
      {50, 5, 100, 10, 50, 5, kScreenW, 15},
      {0, 40, 10, 100, 0, 40, 10, kScreenH},
      {0, 99, 5, 5, 0, 0, 0, 0},
      {7, 7, 0, 3, 0, 0, kScreenW, kScreenH},  // width 0: the whole target
      // Sizes near the int limits cut to the target without wrapping.
      {0, 0, INT_MAX, INT_MAX, 0, 0, kScreenW, kScreenH},
      {10, 5, INT_MAX, INT_MAX, 10, 5, kScreenW, kScreenH},
      {-10, -10, INT_MAX, INT_MAX, 0, 0, kScreenW, kScreenH},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, 0, 0},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0},
      {-5, -5, INT_MIN, INT_MIN, 0, 0, 0, 0},
      {10, 10, -5, -5, 0, 0, 0, 0},
      {INT_MIN, 0, -1, kScreenH, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_SetClipping();
    kes->Gfx_Clear(0xFF000000u);
    kes->Gfx_SetClipping(c.x, c.y, c.w, c.h);
    kesQuad q = Quad(0, 0, kScreenW, kScreenH, 0xFF00FF00u);
    kes->Gfx_RenderQuad(&q);
    kes->Gfx_EndScene();
    for (int y : {0, 4, 5, 14, 15, 19, 20, 39, 40, 47})
      for (int x : {0, 9, 10, 19, 20, 49, 50, 63}) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        EXPECT_EQ(Rgb(x, y), inside ? 0x00FF00u : 0u) << x << "," << y;
      }
  }
  // Positions stay in target pixels under clipping.
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_SetClipping();
  kes->Gfx_Clear(0xFF000000u);
  kes->Gfx_SetClipping(10, 10, 20, 20);
  kesQuad dot = Quad(12, 13, 13, 14, 0xFFFFFFFFu);
  kes->Gfx_RenderQuad(&dot);
  kes->Gfx_SetClipping();
  kes->Gfx_EndScene();
  EXPECT_EQ(Rgb(12, 13), 0xFFFFFFu);
  EXPECT_EQ(Rgb(13, 13), 0u);
  EXPECT_EQ(Rgb(12, 12), 0u);
}

TEST_F(RenderTest, GlobalTransformScalesRotatesAndMoves) {
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF000000u);
  // Scale 2 about (0, 0), then move by (10, 5): pixels (1..3) -> (12..16, 7..11).
  kes->Gfx_SetTransform(0, 0, 10, 5, 0, 2, 2);
  kesQuad q = Quad(1, 1, 3, 3, 0xFFFF0000u);
  kes->Gfx_RenderQuad(&q);
  // A quarter turn about (40, 20): the rotation is applied negated, so a
  // quad right of the centre ends up above it.
  kes->Gfx_SetTransform(40, 20, 0, 0, float(M_PI / 2), 1, 1);
  kesQuad r = Quad(44, 19, 48, 21, 0xFF00FF00u);
  kes->Gfx_RenderQuad(&r);
  // vscale 0: the identity again.
  kes->Gfx_SetTransform(40, 20, 5, 5, 1, 3, 0);
  kesQuad plain = Quad(0, 40, 2, 42, 0xFF0000FFu);
  kes->Gfx_RenderQuad(&plain);
  kes->Gfx_EndScene();
  EXPECT_EQ(Rgb(12, 7), 0xFF0000u);
  EXPECT_EQ(Rgb(15, 10), 0xFF0000u);
  EXPECT_EQ(Rgb(11, 7), 0u);
  EXPECT_EQ(Rgb(16, 10), 0u);
  EXPECT_EQ(Rgb(40, 14), 0x00FF00u);
  EXPECT_EQ(Rgb(44, 20), 0u);
  EXPECT_EQ(Rgb(0, 40), 0x0000FFu);
  EXPECT_EQ(Rgb(1, 41), 0x0000FFu);
}

TEST_F(RenderTest, LinesAndTriangles) {
  HTEXTURE tex = MakeTexture(1, 1, {0xFF00FF00u});
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF000000u);
  kesQuad textured = Quad(40, 0, 48, 8, 0xFFFFFFFFu, tex, BLEND_COLORADD | BLEND_ALPHABLEND);
  kes->Gfx_RenderQuad(&textured);
  // A line after a textured quad is drawn untextured with the default blend.
  kes->Gfx_RenderLine(2, 10.5f, 30, 10.5f, 0xFFFF0000u);
  kesTriple t;
  t.tex = 0;
  t.blend = BLEND_DEFAULT;
  const float xy[3][2] = {{0, 20}, {20, 20}, {0, 40}};
  for (int i = 0; i < 3; ++i) t.v[i] = kesVertex{xy[i][0], xy[i][1], 0.5f, 0xFF0000FFu, 0, 0, 0, 0};
  kes->Gfx_RenderTriple(&t);
  kes->Gfx_EndScene();
  EXPECT_EQ(Rgb(15, 10), 0xFF0000u);
  EXPECT_EQ(Rgb(15, 12), 0u);
  EXPECT_EQ(Rgb(2, 22), 0x0000FFu);
  EXPECT_EQ(Rgb(17, 37), 0u);
  EXPECT_EQ(impl->m_gfx.curTexture, 0u);
  EXPECT_EQ(impl->m_gfx.curTexture2, 0u);
}

TEST_F(RenderTest, ReadsAroundAPresentSurviveAWindowThatForgetsItsPicture) {
  // Double-buffered hardware leaves the window undefined after a swap; the
  // device simulates that by overwriting it. Pixel reads, snapshots and a
  // frame drawn over the last one without a clear still see the picture.
  if (!device->DrawsToWindow()) GTEST_SKIP() << "the back buffer is offscreen";
  device->SimulateUndefinedSwaps(true);
  auto frame = [&](uint32_t clear, float x, uint32_t colour) {
    ASSERT_TRUE(kes->Gfx_BeginScene());
    if (clear) kes->Gfx_Clear(clear);
    kesQuad q = Quad(x, 0, x + 4, 4, colour);
    kes->Gfx_RenderQuad(&q);
    kes->Gfx_EndScene();
  };
  // Reads within a frame need no copy.
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF0000FFu);
  EXPECT_TRUE(device->BackBufferReadable());
  EXPECT_EQ(Rgb(10, 10), 0x0000FFu);
  kes->Gfx_EndScene();
  EXPECT_FALSE(device->BackBufferReadable()) << "the swap took the picture";

  // A snapshot asked for now is written from the copy kept at the next present.
  const std::string shot = testsupport::TempDir() + "after.bmp";
  kes->System_Snapshot(shot.c_str());
  EXPECT_FALSE(plat::FileExists(shot));
  frame(0xFF00FF00u, 0, 0xFFFF0000u);
  ASSERT_TRUE(plat::FileExists(shot));
  const std::string bmp = testsupport::ReadFile(shot);
  ASSERT_GT(bmp.size(), 54u + 3u * kScreenW * kScreenH - 1);
  // Bottom row first in the file: its first pixel is the green clear.
  EXPECT_EQ(uint8_t(bmp[54]), 0x00);
  EXPECT_EQ(uint8_t(bmp[55]), 0xFF);
  EXPECT_EQ(uint8_t(bmp[56]), 0x00);
  // Reads after the present now see the presented picture.
  EXPECT_TRUE(device->BackBufferReadable());
  EXPECT_EQ(Rgb(1, 1), 0xFF0000u);
  EXPECT_EQ(Rgb(10, 10), 0x00FF00u);

  // Frames drawn without a clear build on the last picture.
  frame(0, 8, 0xFFFFFF00u);
  frame(0, 16, 0xFF00FFFFu);
  EXPECT_EQ(Rgb(1, 1), 0xFF0000u);
  EXPECT_EQ(Rgb(9, 1), 0xFFFF00u);
  EXPECT_EQ(Rgb(17, 1), 0x00FFFFu);
  EXPECT_EQ(Rgb(30, 30), 0x00FF00u);
  device->SimulateUndefinedSwaps(false);
}

TEST_F(RenderTest, ScreenAndTargetsStoreNoAlpha) {
  // The back buffer and render targets are X8R8G8B8: whatever alpha a clear
  // or a blend gives them, destination alpha reads as 1.
  HTEXTURE white = MakeTexture(1, 1, {0xFFFFFFFFu});
  HTARGET target = kes->Target_Create(16, 16, false);
  ASSERT_NE(target, 0u);
  const uint32_t background = 0x00204060u;  // alpha 0 if it were stored
  const uint32_t source = 0x80C08040u;
  const struct {
    const char* name;
    int blend;
    uint32_t expected;  // with destination alpha 1
  } cases[] = {
      {"source times destination alpha", BLEND_EXPLICIT | BLEND_SRC_DESTALPHA | BLEND_DST_ZERO, 0xC08040u},
      {"source times inverse destination alpha, plus destination",
       BLEND_EXPLICIT | BLEND_SRC_INVDESTALPHA | BLEND_DST_ONE, 0x204060u},
      {"destination times destination alpha", BLEND_EXPLICIT | BLEND_SRC_ZERO | BLEND_DST_DESTALPHA,
       0x204060u},
      {"source plus destination times inverse destination alpha",
       BLEND_EXPLICIT | BLEND_SRC_ONE | BLEND_DST_INVDESTALPHA, 0xC08040u},
  };
  for (HTARGET where : {HTARGET(0), target}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (where ? " in a render target" : " on the screen"));
      ASSERT_TRUE(kes->Gfx_BeginScene(where));
      kes->Gfx_Clear(background);
      kesQuad q = Quad(0, 0, 8, 8, source, white, c.blend);
      kes->Gfx_RenderQuad(&q);
      kes->Gfx_EndScene();
      EXPECT_COLOR_NEAR(Rgb(4, 4, where), c.expected);
      EXPECT_EQ(Pixel(12, 12, where) >> 24, 0xFFu) << "a clear to alpha 0 still reads opaque";
    }
  }

  // A target cleared to transparent black and drawn over another colour
  // covers it with black, even after a blend that wrote alpha into it.
  ASSERT_TRUE(kes->Gfx_BeginScene(target));
  kes->Gfx_Clear(0x00000000u);
  kesQuad half = Quad(0, 0, 4, 4, 0x40FFFFFFu, white, BLEND_EXPLICIT | BLEND_SRC_ONE | BLEND_DST_ZERO);
  kes->Gfx_RenderQuad(&half);
  kes->Gfx_EndScene();
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFFFF0000u);
  kesQuad drawn = Quad(0, 0, 16, 16, 0xFFFFFFFFu, kes->Target_GetTexture(target), BLEND_DEFAULT);
  kes->Gfx_RenderQuad(&drawn);
  kes->Gfx_EndScene();
  EXPECT_EQ(Rgb(8, 8), 0u) << "transparent black became opaque black";
  EXPECT_EQ(Rgb(2, 2), 0xFFFFFFu) << "the quad's colour, not blended by its alpha";
  EXPECT_EQ(Rgb(20, 20), 0xFF0000u);
  kes->Target_Free(target);
}

TEST_F(RenderTest, RenderTargetDrawnAsTexture) {
  HTARGET target = kes->Target_Create(20, 10, false);
  ASSERT_NE(target, 0u);
  HTEXTURE tex = kes->Target_GetTexture(target);
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(kes->Target_GetTexture(0), 0u);
  EXPECT_EQ(kes->Texture_GetWidth(tex), 32);
  EXPECT_EQ(kes->Texture_GetHeight(tex), 16);

  auto paintTarget = [&]() {
    ASSERT_TRUE(kes->Gfx_BeginScene(target));
    kes->Gfx_Clear(0xFF0000FFu);
    kesQuad q = Quad(0, 0, 4, 2, 0xFFFF0000u);
    kes->Gfx_RenderQuad(&q);
    kes->Gfx_EndScene();
  };
  auto drawTarget = [&]() {
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    kesQuad q = Quad(10, 10, 42, 26, 0xFFFFFFFFu, tex);
    kes->Gfx_RenderQuad(&q);
    kes->Gfx_EndScene();
  };
  paintTarget();
  EXPECT_EQ(Rgb(0, 0, target), 0xFF0000u);
  EXPECT_EQ(Rgb(4, 0, target), 0x0000FFu);
  drawTarget();
  EXPECT_EQ(Rgb(10, 10), 0xFF0000u);
  EXPECT_EQ(Rgb(13, 11), 0xFF0000u);
  EXPECT_EQ(Rgb(14, 10), 0x0000FFu);
  EXPECT_EQ(Rgb(10, 12), 0x0000FFu);
  EXPECT_EQ(Rgb(41, 25), 0x0000FFu);

  // A device reset keeps the target and its texture usable.
  ASSERT_TRUE(impl->_GfxRestore());
  EXPECT_EQ(kes->Target_GetTexture(target), tex);
  paintTarget();
  drawTarget();
  EXPECT_EQ(Rgb(10, 10), 0xFF0000u);
  EXPECT_EQ(Rgb(14, 10), 0x0000FFu);

  kes->Target_Free(target);
  EXPECT_EQ(kes->Target_GetTexture(target), 0u);
  EXPECT_EQ(kes->Texture_GetWidth(tex), 0);
}

TEST_F(RenderTest, BatchIsDrawnAtEachFlushReason) {
  HTEXTURE a = MakeTexture(1, 1, {0xFFFFFFFFu});
  HTEXTURE b = MakeTexture(1, 1, {0xFFFFFFFFu});
  struct Case {
    const char* name;
    // Called inside a scene after one quad (texture a, default blend).
    std::function<void(KES*)> next;
    uint64_t drawsBeforeEnd;  // draws after the call, before the scene ends
    uint64_t drawsAfterEnd;
  };
  const Case cases[] = {
      {"same states",
       [&](KES* k) {
         kesQuad q = Quad(0, 0, 1, 1, 0xFFFFFFFFu, a);
         k->Gfx_RenderQuad(&q);
       },
       0, 1},
      {"texture",
       [&](KES* k) {
         kesQuad q = Quad(0, 0, 1, 1, 0xFFFFFFFFu, b);
         k->Gfx_RenderQuad(&q);
       },
       1, 2},
      {"second texture",
       [&](KES* k) {
         kesQuad q = Quad(0, 0, 1, 1, 0xFFFFFFFFu, a);
         q.tex2 = b;
         k->Gfx_RenderQuad(&q);
       },
       1, 2},
      {"blend word",
       [&](KES* k) {
         kesQuad q = Quad(0, 0, 1, 1, 0xFFFFFFFFu, a, BLEND_ALPHAADD);
         k->Gfx_RenderQuad(&q);
       },
       1, 2},
      {"primitive kind", [&](KES* k) { k->Gfx_RenderLine(0, 0, 5, 5); }, 1, 2},
      {"clipping", [&](KES* k) { k->Gfx_SetClipping(0, 0, 10, 10); }, 1, 1},
      {"transform", [&](KES* k) { k->Gfx_SetTransform(); }, 1, 1},
      {"full buffer",
       [&](KES* k) {
         kesQuad q = Quad(0, 0, 1, 1, 0xFFFFFFFFu, a);
         for (int i = 0; i < 1000; ++i) k->Gfx_RenderQuad(&q);  // the 1001st quad
       },
       1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_SetClipping();
    kes->Gfx_SetTransform();
    const uint64_t start = DrawCalls();
    kesQuad first = Quad(0, 0, 1, 1, 0xFFFFFFFFu, a);
    kes->Gfx_RenderQuad(&first);
    EXPECT_EQ(DrawCalls(), start);
    c.next(kes);
    EXPECT_EQ(DrawCalls() - start, c.drawsBeforeEnd);
    kes->Gfx_EndScene();
    EXPECT_EQ(DrawCalls() - start, c.drawsAfterEnd);
  }
}

TEST_F(RenderTest, ThousandAndOneQuadsAreDrawnInTwoCalls) {
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF000000u);
  const uint64_t start = DrawCalls();
  for (int i = 0; i < 1001; ++i) {
    kesQuad q = Quad(float(i % 64), float(i / 64), float(i % 64 + 1), float(i / 64 + 1), 0xFFFFFFFFu);
    kes->Gfx_RenderQuad(&q);
  }
  kes->Gfx_EndScene();
  EXPECT_EQ(DrawCalls() - start, 2u);
  EXPECT_EQ(Rgb(63, 14), 0xFFFFFFu);  // quad 959
  EXPECT_EQ(Rgb(40, 15), 0xFFFFFFu);  // quad 1000, the last one
  EXPECT_EQ(Rgb(41, 15), 0u);
}

TEST_F(RenderTest, SceneRules) {
  // Outside a scene primitives are dropped.
  kesQuad q = Quad(0, 0, 8, 8, 0xFFFF0000u);
  const uint64_t start = DrawCalls();
  kes->Gfx_RenderQuad(&q);
  kes->Gfx_RenderLine(0, 0, 8, 8);
  int most = -1;
  EXPECT_EQ(kes->Gfx_StartBatch(KESPRIM_QUADS, 0, 0, BLEND_DEFAULT, &most), nullptr);
  EXPECT_EQ(most, 0);
  // Clipping and transforms between scenes do not open one.
  kes->Gfx_SetClipping(1, 1, 5, 5);
  kes->Gfx_SetTransform();
  kes->Gfx_SetClipping();
  ASSERT_TRUE(kes->Gfx_BeginScene());
  EXPECT_FALSE(kes->Gfx_BeginScene());
  EXPECT_EQ(Error(), "Gfx_BeginScene: Scene is already being rendered");
  kes->Gfx_Clear(0xFF000000u);
  kes->Gfx_EndScene();
  EXPECT_EQ(DrawCalls(), start);
  EXPECT_EQ(Rgb(2, 2), 0u);
  EXPECT_FALSE(kes->Gfx_BeginScene(12345));
  EXPECT_EQ(Error(), "Gfx_BeginScene: Can't set render target");
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_EndScene();
}

TEST_F(RenderTest, StartBatchHandsOutTheVertexArray) {
  HTEXTURE tex = MakeTexture(1, 1, {0xFFFFFFFFu});
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF000000u);
  const struct {
    int kind, most;
  } kinds[] = {{KESPRIM_LINES, 2000}, {KESPRIM_TRIPLES, 1333}, {KESPRIM_QUADS, 1000}};
  for (auto k : kinds) {
    int most = 0;
    EXPECT_NE(kes->Gfx_StartBatch(k.kind, tex, 0, BLEND_DEFAULT, &most), nullptr);
    EXPECT_EQ(most, k.most);
    kes->Gfx_FinishBatch(0);
  }
  int most = 0;
  kesVertex* v = kes->Gfx_StartBatch(KESPRIM_QUADS, tex, 0, BLEND_DEFAULT, &most);
  ASSERT_NE(v, nullptr);
  kesQuad q = Quad(4, 4, 6, 6, 0xFF00FF00u, tex);
  for (int i = 0; i < 4; ++i) v[i] = q.v[i];
  kes->Gfx_FinishBatch(1);
  kes->Gfx_EndScene();
  EXPECT_EQ(Rgb(5, 5), 0x00FF00u);
  EXPECT_EQ(Rgb(6, 6), 0u);
}

// A batch drawn in the middle of a scene locks new room in the vertex
// buffer for what follows; a driver that cannot map it (out of memory, as
// a growing ring asks it for new storage) leaves the scene without room.
// A primitive that needed that batch then draws nothing and writes
// nowhere, as does every later one of the scene, and the scene still
// ends; the next scene draws again.
TEST_F(RenderTest, APrimitiveWhoseNewBatchFindsNoRoomDrawsNothingAndTheNextSceneDrawsAgain) {
  HTEXTURE green = MakeTexture(1, 1, {0xFF00FF00u});
  kesTriple triple;
  triple.tex = green;
  triple.blend = BLEND_DEFAULT;
  const float xy[3][2] = {{20, 0}, {30, 0}, {20, 10}};
  for (int i = 0; i < 3; ++i) triple.v[i] = kesVertex{xy[i][0], xy[i][1], 0.5f, 0xFFFFFFFFu, 0, 0, 0, 0};
  const kesQuad redQuad = Quad(0, 0, 8, 8, 0xFFFF0000u);
  const kesQuad greenQuad = Quad(20, 0, 28, 8, 0xFFFFFFFFu, green);
  struct Case {
    const char* what;
    std::function<void()> draw;  // needs a new batch after the red quad
  } cases[] = {
      {"a quad of another texture", [&] { kes->Gfx_RenderQuad(&greenQuad); }},
      {"a triangle", [&] { kes->Gfx_RenderTriple(&triple); }},
      {"a line", [&] { kes->Gfx_RenderLine(20, 4.5f, 30, 4.5f, 0xFF00FF00u); }},
      {"a batch of its own",
       [&] {
         int most = -1;
         kesVertex* v = kes->Gfx_StartBatch(KESPRIM_QUADS, green, 0, BLEND_DEFAULT, &most);
         EXPECT_EQ(v, nullptr);
         EXPECT_EQ(most, 0);
         if (v) {
           for (int i = 0; i < 4; ++i) v[i] = greenQuad.v[i];
           kes->Gfx_FinishBatch(1);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    kes->Gfx_RenderQuad(&redQuad);
    device->SimulateFailedVertexLocks(true);
    c.draw();
    c.draw();
    kes->Gfx_RenderQuad(&redQuad);
    kes->Gfx_EndScene();
    device->SimulateFailedVertexLocks(false);
    EXPECT_EQ(Rgb(4, 4), 0xFF0000u) << "the batch before it is drawn";
    EXPECT_EQ(Rgb(21, 2), 0u);
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    kes->Gfx_RenderQuad(&greenQuad);
    kes->Gfx_EndScene();
    EXPECT_EQ(Rgb(21, 2), 0x00FF00u);
  }
}

// Tests that read nothing discard the drawing of the devices they make; a
// device reset after the switch is off draws again, and every read while it
// discards is counted.
TEST_F(RenderTest, ADeviceMadeWhileDrawingIsDiscardedDrawsNothingAndCountsItsReads) {
  const auto frame = [&](uint32_t background) {
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(background);
    kes->Gfx_EndScene();
  };
  frame(0xFF000000u);
  ASSERT_EQ(Rgb(0, 0), 0u);

  const plat::DeviceParams params = device->Params();
  plat::GLDevice::DiscardDrawing(true);
  ASSERT_TRUE(device->Reset(params, nullptr));
  plat::GLDevice::DiscardDrawing(false);
  const uint64_t reads = plat::GLDevice::ReadsWhileDiscarding();
  frame(0xFF0000FFu);
  EXPECT_NE(Rgb(0, 0), 0x0000FFu) << "the drawing reached the pixels";
  EXPECT_EQ(plat::GLDevice::ReadsWhileDiscarding(), reads + 1);

  ASSERT_TRUE(device->Reset(params, nullptr));
  frame(0xFF0000FFu);
  EXPECT_EQ(Rgb(0, 0), 0x0000FFu);
  EXPECT_EQ(plat::GLDevice::ReadsWhileDiscarding(), reads + 1);
}

}  // namespace
