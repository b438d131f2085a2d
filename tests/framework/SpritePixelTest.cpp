// The sprite pixel test: a point relative to the hot spot, mapped into the
// sprite's texture rectangle, answers whether that texel is opaque.
#include <gtest/gtest.h>

#include <string>

#include "engine/kesSprite.h"
#include "framework/AnimationEffectorEx.h"
#include "support/HeadlessEngineFixture.h"

namespace {

class SpritePixelTest : public HeadlessEngineFixture {};

struct PixelCase {
  std::string name;
  float x, y;
  bool opaque;
};

class SpritePixels : public SpritePixelTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(SpritePixels, FollowTheTexelsAlpha) {
  Start();
  // An 8x8 texture: opaque only in column 5; the sprite covers the
  // rectangle (2, 2, 4, 4) with its hot spot at (1, 1).
  const HTEXTURE texture = kes->Texture_Create(8, 8);
  ASSERT_NE(texture, 0u);
  uint32_t* pixels = kes->Texture_Lock(texture, false);
  ASSERT_NE(pixels, nullptr);
  const int pitch = kes->Texture_GetWidth(texture);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pixels[y * pitch + x] = x == 5 ? 0xFF112233u : 0x00FFFFFFu;
  kes->Texture_Unlock(texture);
  kesSprite sprite(texture, 2, 2, 4, 4);
  sprite.SetHotSpot(1, 1);
  EXPECT_EQ(OrvexFramework::IsSpritePixelOpaque(&sprite, GetParam().x, GetParam().y), GetParam().opaque);
  kes->Texture_Free(texture);
}

void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Sprite, SpritePixels,
                         ::testing::Values(PixelCase{"OpaqueColumn", 2, 0, true},  // texel (5, 3)
                                           PixelCase{"TransparentNeighbour", 1, 0, false},
                                           PixelCase{"LeftOfTheSprite", -1.5f, 0, false},
                                           PixelCase{"BelowTheSprite", 2, 3, false},
                                           PixelCase{"LastRowOfTheSprite", 2, 2.5f, true}),
                         [](const ::testing::TestParamInfo<PixelCase>& info) { return info.param.name; });

TEST_F(SpritePixelTest, NoSpriteOrNoTextureIsNeverOpaque) {
  EXPECT_FALSE(OrvexFramework::IsSpritePixelOpaque(nullptr, 0, 0));
  kesSprite empty(0, 0, 0, 4, 4);
  EXPECT_FALSE(OrvexFramework::IsSpritePixelOpaque(&empty, 1, 1));
}

}  // namespace
