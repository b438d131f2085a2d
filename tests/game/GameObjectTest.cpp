// Game objects over a headless engine: the pixel hit test through turns,
// scales and hot spots, the opacity below which nothing is drawn, the
// highlight's search for opaque points and the play field's editor save.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/kesAnimation.h"
#include "framework/ParticleSystemEntity.h"
#include "game/level/GameObject.h"
#include "game/hint/ObjectHighlight.h"
#include "game/level/PlayField.h"
#include "support/EntityTestSupport.h"
#include "support/GameManagerTestSupport.h"
#include "support/EngineAccess.h"
#include "support/HeadlessEngineFixture.h"
#include "support/test_support.h"

namespace {

class GameObjectTest : public gametest::StartedEngineTest {
 protected:
  void TearDown() override {
    for (HTEXTURE t : textures) kes->Texture_Free(t);
    StartedEngineTest::TearDown();
  }

  // A 16 x 8 picture loaded from a file: columns 0..3 alpha 0, 4..7 alpha
  // 32, 8..11 alpha 48, 12..15 alpha 255.
  HTEXTURE Bands() {
    std::string tga = Tga(16, 8);
    static const uint32_t kAlpha[] = {0, 32, 48, 255};
    for (int i = 0; i < 16 * 8; ++i) tga[18 + i * 4 + 3] = char(kAlpha[(i % 16) / 4]);
    const std::string path = testsupport::WriteTempFile("bands.tga", tga);
    const HTEXTURE t = kes->Texture_Load(path.c_str(), 0, false);
    EXPECT_NE(t, 0u);
    textures.push_back(t);
    return t;
  }

  // An object over the whole picture with its hot spot at (8, 4), owned by
  // the entity manager.
  CGameObject* Object(HTEXTURE texture, float x, float y, float angle = 0.0f, float sx = 1.0f,
                      float sy = 1.0f, float w = 16.0f, float h = 8.0f) {
    auto* animation = new kesAnimation(texture, 1, 0.0f, 0.0f, 0.0f, w, h);
    animation->SetHotSpot(8.0f, 4.0f);
    return new CGameObject("object", animation, x, y, 0.0f, angle, sx, sy);
  }

  std::vector<HTEXTURE> textures;
};

struct PointCase {
  const char* name;
  float angle, sx, sy;
  float x, y;  // screen point; the object stands at (100, 100)
  bool hit;
};
constexpr float kQuarter = 1.5707964f;

TEST_F(GameObjectTest, HitsExactlyTheTexelsWhoseAlphaIsNotZero) {
  // The object stands at (100, 100); texel column = x - 100 + 8 and row =
  // y - 100 + 4 before the turn and the scale.
  static const PointCase kCases[] = {
      {"transparent column", 0, 1, 1, 93.5f, 100.5f, false},
      {"faint alpha still hits", 0, 1, 1, 97.5f, 100.5f, true},
      {"opaque column", 0, 1, 1, 106.5f, 100.5f, true},
      {"right of the frame", 0, 1, 1, 108.5f, 100.5f, false},
      {"above the frame", 0, 1, 1, 106.5f, 95.5f, false},
      {"left edge is inside", 0, 1, 1, 96.0f, 100.0f, true},
      // Twice as wide: column = (x - 100) / 2 + 8.
      {"scaled, opaque", 0, 2, 1, 112.5f, 100.5f, true},
      {"scaled, outside", 0, 2, 1, 117.5f, 100.5f, false},
      {"scaled, transparent", 0, 2, 1, 86.5f, 100.5f, false},
      // Turned a quarter clockwise: the opaque columns hang below.
      {"turned, opaque below", kQuarter, 1, 1, 100.5f, 106.5f, true},
      {"turned, transparent above", kQuarter, 1, 1, 100.5f, 93.5f, false},
      {"turned, the unturned place misses", kQuarter, 1, 1, 106.5f, 100.5f, false},
  };
  const HTEXTURE bands = Bands();
  for (const PointCase& c : kCases) {
    CGameObject* object = Object(bands, 100.0f, 100.0f, c.angle, c.sx, c.sy);
    EXPECT_EQ(object->TestPoint(c.x, c.y), c.hit) << c.name;
    object->Destroy();
  }
}

// Under a parent, the parent's turn and scale count too.
TEST_F(GameObjectTest, AParentsTurnAndScaleCount) {
  auto* parent = new CGameObject("parent", nullptr, 100.0f, 100.0f, 0.0f, kQuarter, 2.0f, 2.0f);
  CGameObject* object = Object(Bands(), 0.0f, 0.0f);
  object->AttachTo(parent);
  // Texel column 14 lies 6 right of the hot spot: turned and doubled, 12
  // below the parent.
  EXPECT_TRUE(object->TestPoint(100.5f, 112.5f));
  EXPECT_FALSE(object->TestPoint(112.5f, 100.5f));
  // An object without a picture draws nothing and is never hit.
  EXPECT_FALSE(parent->TestPoint(100.0f, 100.0f));
}

// Quads that reach the batch when the object draws.
int QuadsDrawn(KES* kes, CGameObject* object) {
  kes->Gfx_BeginScene();
  const int before = testsupport::EngineQuadCount();
  object->Render();
  const int drawn = testsupport::EngineQuadCount() - before;
  kes->Gfx_EndScene();
  return drawn;
}

TEST_F(GameObjectTest, NothingIsDrawnAtAnEffectiveOpacityOfOneHundredthOrLess) {
  auto* parent = new CGameObject("parent", nullptr, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
  CGameObject* object = Object(Bands(), 100.0f, 100.0f);
  object->AttachTo(parent);
  EXPECT_EQ(QuadsDrawn(kes, object), 1);
  object->SetOpacity(0.01f);
  EXPECT_EQ(QuadsDrawn(kes, object), 0);
  object->SetOpacity(0.02f);
  EXPECT_EQ(QuadsDrawn(kes, object), 1);
  parent->SetOpacity(0.5f);  // 0.02 * 0.5
  EXPECT_EQ(QuadsDrawn(kes, object), 0);
  // The picture's own colour comes back after the faded draw.
  parent->SetOpacity(1.0f);
  object->SetOpacity(0.5f);
  EXPECT_EQ(QuadsDrawn(kes, object), 1);
  EXPECT_EQ(object->GetAnimation()->GetColor(0), 0xFFFFFFFFu);
}

TEST_F(GameObjectTest, HighlightPointsLieOnTexelsAboveTheThreshold) {
  CGameObject* object = Object(Bands(), 100.0f, 100.0f);
  const std::vector<kesVector> points = PickOpaquePoints(object, 10, 48);
  ASSERT_EQ(points.size(), 10u);
  for (const kesVector& p : points) {
    // Back to texels: only the opaque columns 12..15 qualify.
    EXPECT_GE(p.x + 8.0f, 12.0f);
    EXPECT_LT(p.x + 8.0f, 16.0f);
    EXPECT_GE(p.y + 4.0f, 0.0f);
    EXPECT_LT(p.y + 4.0f, 8.0f);
  }
}

// A picture with no texel above the threshold, or with an empty frame,
// ends the search with what it found.
TEST_F(GameObjectTest, HighlightSearchEndsWithoutOpaqueTexels) {
  const HTEXTURE bands = Bands();
  auto* faint = new kesAnimation(bands, 1, 0.0f, 0.0f, 0.0f, 12.0f, 8.0f);  // alpha 48 at most
  CGameObject* object = new CGameObject("faint", faint, 0, 0, 0, 0, 1, 1);
  EXPECT_TRUE(PickOpaquePoints(object, 10, 48).empty());
  EXPECT_FALSE(PickOpaquePoints(object, 10, 47).empty());
  CGameObject* empty = Object(bands, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 8.0f);
  EXPECT_TRUE(PickOpaquePoints(empty, 10, 48).empty());
  // The effect itself still starts on such an object.
  HighlightGameObject(object, nullptr, 0.5f);
  HighlightGameObject(empty, nullptr, 0.5f);
}

// The found-object trail: one particle entity just below the object, made
// on first use and switched on and off after that; a new attachment
// replaces the old one.
TEST_F(GameObjectTest, TheFoundTrailIsOneParticleEntityBelowTheObject) {
  CGameObject* object = Object(Bands(), 100.0f, 100.0f);
  object->SetZ(5.0f);
  object->SetFoundTrail(true);
  CParticleSystemEntity* trail = object->GetParticleSystem();
  ASSERT_NE(trail, nullptr);
  EXPECT_EQ(trail->GetName(), "object_GameObject_PSystem");
  EXPECT_EQ(trail->GetParent(), object);
  EXPECT_FLOAT_EQ(trail->GetScrZ(), 5.0f - 0.001f);
  EXPECT_FLOAT_EQ(trail->GetOpacity(), 0.5f);
  EXPECT_FLOAT_EQ(trail->GetScrX(), 100.0f);
  object->SetFoundTrail(false);
  EXPECT_EQ(object->GetParticleSystem(), trail);
  object->AttachParticleSystem("data/ParticleSystem/Sparkle.psi", "Spark", true);
  EXPECT_NE(object->GetParticleSystem(), trail);
  EXPECT_TRUE(trail->IsDead());
}

// The editor's save keeps the file's own lines and rewrites the marked
// part from the objects.
TEST_F(GameObjectTest, SaveSceneRewritesTheMarkedPart) {
  const std::string picture = testsupport::WriteTempFile("pic.tga", Tga(16, 8));
  const std::string scene = testsupport::WriteTempFile("scene.lua",
                                                       "-- head\n"
                                                       "-- CLEAR_ON_SAVE_BEGIN\n"
                                                       "old line\n"
                                                       "-- CLEAR_ON_SAVE_END\n"
                                                       "function OnSceneLoad(restore) end\n");
  auto* field = new CPlayField("play_field", nullptr);
  field->Load(scene, false);
  Run("local a = CreateAnimation('" + picture +
      "', 0, 0, 16, 8, 1, 0) a:SetHotSpot(8, 4) "
      "play_field:CreateObject('pic', a, 10, 20, 3, 90, 1.5, 2)");
  const std::string saved = field->SaveScene();
  EXPECT_EQ(saved,
            "-- head\n"
            "-- CLEAR_ON_SAVE_BEGIN\n"
            "-- Do not edit code listed below (generated by the editor on each save)\n"
            "function LoadData()\n"
            "\tlocal anim = CreateAnimation(\"" +
                picture +
                "\", 0, 0, 16, 8, 1, 0)\n"
                "\tanim:SetHotSpot(8, 4)\n"
                "\tanim:SetBlendMode(2)\n"
                "\tanim:SetColor(\"0xFFFFFFFF\")\n"
                "\tplay_field:CreateObject('pic', anim, 10, 20, 3, 90, 1.5, 2)\n"
                "end\n"
                "\n"
                "function FreeData()\n"
                "end\n"
                "-- CLEAR_ON_SAVE_END\n"
                "function OnSceneLoad(restore) end\n");
  field->Free();
}

}  // namespace
