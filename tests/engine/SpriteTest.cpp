// Sprite geometry: corners from the hot spot, rotation and scale; flips of
// the texture and of the hot spot; corner colours; bounding boxes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/kes.h"
#include "engine/kesSprite.h"
#include "support/HeadlessEngine.h"

namespace {

constexpr float kPi = 3.14159265f;

class SpriteTest : public HeadlessEngineTest {
 protected:
  static void ExpectCorners(const kesSprite& s, const float (&c)[4][2], float tolerance = 0) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(s.GetQuad().v[i].x, c[i][0], tolerance) << "corner " << i;
      EXPECT_NEAR(s.GetQuad().v[i].y, c[i][1], tolerance) << "corner " << i;
    }
  }
  // Texture coordinates as (u, v) of corners 0..3.
  static void ExpectCoords(const kesSprite& s, const float (&c)[4][2]) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(s.GetQuad().v[i].tx, c[i][0]) << "corner " << i;
      EXPECT_FLOAT_EQ(s.GetQuad().v[i].ty, c[i][1]) << "corner " << i;
    }
  }
};

TEST_F(SpriteTest, DefaultsOfANewSprite) {
  kesSprite s(0, 4, 8, 64, 32);
  EXPECT_EQ(s.GetBlendMode(), BLEND_DEFAULT);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.GetColor(i), 0xFFFFFFFFu);
    EXPECT_EQ(s.GetZ(i), 0.5f);
  }
  EXPECT_EQ(s.GetHotX(), 0);
  EXPECT_EQ(s.GetWidth(), 64);
  EXPECT_EQ(s.GetHeight(), 32);
  // Without a texture the texture size counts as 1 x 1.
  ExpectCoords(s, {{4, 8}, {68, 8}, {68, 40}, {4, 40}});
}

TEST_F(SpriteTest, RenderPlacesTheHotSpot) {
  kesSprite s(0, 0, 0, 64, 32);
  s.SetHotSpot(32, 16);
  s.Render(100, 100);
  ExpectCorners(s, {{68, 84}, {132, 84}, {132, 116}, {68, 116}});
  s.RenderStretch(1, 2, 11, 22);
  ExpectCorners(s, {{1, 2}, {11, 2}, {11, 22}, {1, 22}});
  s.Render4V(0, 0, 5, 1, 6, 7, -1, 8);
  ExpectCorners(s, {{0, 0}, {5, 1}, {6, 7}, {-1, 8}});
}

TEST_F(SpriteTest, RenderExScalesAndTurnsAboutTheHotSpot) {
  kesSprite s(0, 0, 0, 20, 10);
  s.SetHotSpot(10, 5);
  s.RenderEx(50, 50, 0, 2);  // vscale 0: both axes by 2
  ExpectCorners(s, {{30, 40}, {70, 40}, {70, 60}, {30, 60}});
  s.RenderEx(50, 50, 0, 2, 3);
  ExpectCorners(s, {{30, 35}, {70, 35}, {70, 65}, {30, 65}});
  // A quarter turn clockwise: the top-left corner (-10, -5) goes to (5, -10).
  s.RenderEx(50, 50, kPi / 2, 1);
  ExpectCorners(s, {{55, 40}, {55, 60}, {45, 60}, {45, 40}}, 1e-4f);
}

TEST_F(SpriteTest, BoundingBoxHoldsTheTurnedCorners) {
  kesSprite s(0, 0, 0, 20, 10);
  s.SetHotSpot(10, 5);
  kesRect r(1, 1, 2, 2);
  s.GetBoundingBoxEx(50, 50, kPi / 2, 2, 0, &r);
  EXPECT_NEAR(r.x1, 40, 1e-4f);
  EXPECT_NEAR(r.x2, 60, 1e-4f);
  EXPECT_NEAR(r.y1, 30, 1e-4f);
  EXPECT_NEAR(r.y2, 70, 1e-4f);
  // Only the box is computed; the quad is not touched.
  EXPECT_EQ(s.GetQuad().v[0].x, 0);
}

TEST_F(SpriteTest, HotSpotFlipSequence) {
  kesSprite s(0, 0, 0, 64, 32);
  s.SetHotSpot(10, 0);
  struct Step {
    bool fx, fy, fh;
    float hotX;
  } steps[] = {
      {true, false, true, 10},   // turning the flip on with the hot-spot flip keeps 10
      {true, false, true, 10},   // repeating it changes nothing
      {true, false, false, 54},  // dropping the hot-spot flip mirrors it
      {true, false, true, 10},   // and taking it up again mirrors it back
      {false, false, true, 10},
  };
  for (const Step& st : steps) {
    s.SetFlip(st.fx, st.fy, st.fh);
    EXPECT_EQ(s.GetHotX(), st.hotX) << st.fx << st.fy << st.fh;
  }
}

TEST_F(SpriteTest, FlipsMirrorTheTextureCoordinates) {
  kesSprite s(0, 0, 0, 2, 4);
  const float plain[4][2] = {{0, 0}, {2, 0}, {2, 4}, {0, 4}};
  s.SetFlip(true, false);
  ExpectCoords(s, {{2, 0}, {0, 0}, {0, 4}, {2, 4}});
  s.SetFlip(true, true);
  ExpectCoords(s, {{2, 4}, {0, 4}, {0, 0}, {2, 0}});
  s.SetFlip(false, false);
  ExpectCoords(s, plain);
}

TEST_F(SpriteTest, TextureRectKeepsFlips) {
  kesSprite s(0, 0, 0, 2, 4);
  s.SetHotSpot(1, 0);
  s.SetFlip(true, false, true);
  s.SetTextureRect(10, 20, 6, 8);
  ExpectCoords(s, {{16, 20}, {10, 20}, {10, 28}, {16, 28}});
  bool fx, fy;
  s.GetFlip(&fx, &fy);
  EXPECT_TRUE(fx);
  EXPECT_FALSE(fy);
  EXPECT_EQ(s.GetHotX(), 1);
  EXPECT_EQ(s.GetWidth(), 6);
  // Without size adjustment the rectangle's size stays; the coordinates
  // follow the arguments.
  s.SetTextureRect(0, 0, 3, 3, false);
  EXPECT_EQ(s.GetWidth(), 6);
  ExpectCoords(s, {{3, 0}, {0, 0}, {0, 3}, {3, 3}});
}

TEST_F(SpriteTest, ColourOfOneCornerOrAll) {
  kesSprite s(0, 0, 0, 8, 8);
  s.SetColor(0x11223344, -1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.GetColor(i), 0x11223344u);
  s.SetColor(0xFF000000, 2);
  EXPECT_EQ(s.GetColor(2), 0xFF000000u);
  EXPECT_EQ(s.GetColor(1), 0x11223344u);
  EXPECT_EQ(s.GetColor(3), 0x11223344u);
  s.SetColor(0xFFFFFFFF, 4);  // no such corner
  EXPECT_EQ(s.GetColor(0), 0x11223344u);
  s.SetZ(0.75f, 1);
  EXPECT_EQ(s.GetZ(1), 0.75f);
  EXPECT_EQ(s.GetZ(0), 0.5f);
}

TEST_F(SpriteTest, CopiesAreIndependent) {
  kesSprite a(0, 1, 2, 3, 4);
  a.SetHotSpot(1, 1);
  a.SetFlip(false, true);
  kesSprite b(a);
  b.SetColor(0xFF0000FF);
  b.SetHotSpot(2, 2);
  EXPECT_EQ(a.GetColor(0), 0xFFFFFFFFu);
  EXPECT_EQ(a.GetHotX(), 1);
  bool fx, fy;
  b.GetFlip(&fx, &fy);
  EXPECT_TRUE(fy);
  kesSprite c(0, 0, 0, 1, 1);
  c = b;
  EXPECT_EQ(c.GetColor(3), 0xFF0000FFu);
  EXPECT_EQ(c.GetWidth(), 3);
}

}  // namespace
