// The render clipper, checked by drawing through the engine and reading the
// pixels back.
#include <gtest/gtest.h>

#include <string>

#include "support/GfxFixture.h"
#include "framework/RenderClipper.h"

namespace {

using gfxtest::kScreenH;
using gfxtest::kScreenW;

// Both colours are opaque ARGB values. Rgb reads a pixel back without its alpha, so the checks
// compare against 0x00FF00 and 0xFF0000.
constexpr uint32_t kClipGreen = 0xFF00FF00u;
constexpr uint32_t kClipRed = 0xFFFF0000u;

class RenderClipperTest : public gfxtest::GfxFixture {
 protected:
  // Clears the frame, lets `before` set up the engine, then draws a green
  // full-screen quad between the clipper's begin and end and a red pixel at
  // (60, 44) after the end.
  void Draw(const CRenderClipper& clipper, const std::function<void()>& before = {}) {
    // In a void helper, ASSERT_TRUE returns only from Draw; the calling test goes on.
    ASSERT_TRUE(kes->Gfx_BeginScene());
    // Called with no arguments at the start and at the end of each scene, so every frame starts
    // from the whole target, whatever the previous Draw left behind.
    kes->Gfx_SetClipping();
    kes->Gfx_Clear(0xFF000000u);
    if (before) before();
    clipper.BeginClipping();
    kesQuad all = Quad(0, 0, kScreenW, kScreenH, kClipGreen);
    kes->Gfx_RenderQuad(&all);
    clipper.EndClipping();
    // The red pixel is drawn after EndClipping. It is red in the readback only if the end left the
    // clipping wide enough to include (60, 44).
    kesQuad dot = Quad(60, 44, 61, 45, kClipRed);
    kes->Gfx_RenderQuad(&dot);
    kes->Gfx_SetClipping();
    kes->Gfx_EndScene();
  }
  // The drawn green rectangle [left, right) x [top, bottom), probed at its
  // edges and beyond them.
  void ExpectGreenRect(int left, int top, int right, int bottom) {
    // Each row and column is probed at 0, on both sides of each edge, and at 30 or 40. Probes that
    // fall off the screen are skipped; for example, left - 1 is -1 when left is 0.
    for (int y : {0, top - 1, top, bottom - 1, bottom, 30})
      for (int x : {0, left - 1, left, right - 1, right, 40}) {
        if (x < 0 || y < 0 || x >= kScreenW || y >= kScreenH) continue;
        const bool inside = x >= left && x < right && y >= top && y < bottom;
        EXPECT_EQ(Rgb(x, y), inside ? 0x00FF00u : 0u) << x << "," << y;
      }
  }
};

// The four floats are left, top, width and height, and each is cut toward zero. Whole values give
// right 10 + 20 = 30 and bottom 5 + 12 = 17. With fractions, 10.9 and 20.7 become 10 and 20, so
// right is 30. With negatives, -3.7 becomes -3 and 20.9 becomes 20, so right is 17; the left edge
// is seen at 0 because the screen starts there.
TEST_F(RenderClipperTest, TheRectangleIsLeftTopWidthHeightTruncatedTowardZero) {
  struct Case {
    std::string name;
    float a, b, c, d;
    int left, top, right, bottom;
  } cases[] = {
      {"whole values", 10, 5, 20, 12, 10, 5, 30, 17},
      {"fractions are cut off", 10.9f, 5.2f, 20.7f, 10.99f, 10, 5, 30, 15},
      {"negative fractions go toward zero", -3.7f, -0.5f, 20.9f, 8.5f, 0, 0, 17, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRenderClipper clipper;
    clipper.SetClippingRect(c.a, c.b, c.c, c.d);
    Draw(clipper);
    ExpectGreenRect(c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(Rgb(60, 44), 0xFF0000u) << "the end restores the whole target";
  }
}

// Without a rectangle, BeginClipping and EndClipping leave the engine's own 8-by-6 clipping in
// place. The green quad stays inside it, and the red pixel after the end stays black.
TEST_F(RenderClipperTest, WithoutARectangleTheEngineClippingIsNotTouched) {
  CRenderClipper clipper;
  Draw(clipper, [this] { kes->Gfx_SetClipping(0, 0, 8, 6); });
  ExpectGreenRect(0, 0, 8, 6);
  EXPECT_EQ(Rgb(60, 44), 0u) << "the earlier clipping still holds after the end";
  clipper.SetClippingRect(1, 1, 2, 2);
  // ResetClippingRect drops a rectangle set earlier. The next Draw then behaves as if none had
  // been set.
  clipper.ResetClippingRect();
  EXPECT_EQ(clipper.GetClippingRect(), nullptr);
  Draw(clipper);
  ExpectGreenRect(0, 0, kScreenW, kScreenH);
}

// The clipper's rectangle replaces the earlier 5-by-5 clipping rather than narrowing it. That is
// why (2, 2) stays black. After the end, the whole target is open again and the red pixel shows.
TEST_F(RenderClipperTest, EndReturnsToTheWholeTargetWhateverWasActiveBefore) {
  CRenderClipper clipper;
  clipper.SetClippingRect(20, 10, 10, 10);
  Draw(clipper, [this] { kes->Gfx_SetClipping(0, 0, 5, 5); });
  ExpectGreenRect(20, 10, 30, 20);
  EXPECT_EQ(Rgb(60, 44), 0xFF0000u);
  EXPECT_EQ(Rgb(2, 2), 0u);
}

// Each of the three ways of copying gives the copy a rectangle object of its own. Changing the
// source afterwards therefore leaves the copies at 4.
TEST_F(RenderClipperTest, AssignmentsCopyTheRectangle) {
  CRenderClipper source;
  source.SetClippingRect(4, 4, 10, 10);
  CRenderClipper assigned, copied(source), operatorAssigned;
  assigned.AssignClippingRect(source);
  operatorAssigned = source;
  source.SetClippingRect(30, 30, 5, 5);
  for (const CRenderClipper* c : {&assigned, &copied, &operatorAssigned}) {
    ASSERT_NE(c->GetClippingRect(), nullptr);
    EXPECT_NE(c->GetClippingRect(), source.GetClippingRect());
    EXPECT_EQ(c->GetClippingRect()->a, 4.0f);
  }
  Draw(assigned);
  ExpectGreenRect(4, 4, 14, 14);
  // Assigning from an object without a rectangle clears this one's.
  CRenderClipper none;
  assigned.AssignClippingRect(none);
  EXPECT_EQ(assigned.GetClippingRect(), nullptr);
  // Assigning an object to itself keeps what it had. An empty one stays empty, and one holding a
  // rectangle keeps its width of 10.
  assigned.AssignClippingRect(assigned);
  EXPECT_EQ(assigned.GetClippingRect(), nullptr);
  copied.AssignClippingRect(copied);
  ASSERT_NE(copied.GetClippingRect(), nullptr);
  EXPECT_EQ(copied.GetClippingRect()->c, 10.0f);
}

}  // namespace
