// Sprite and animation entities drawn into the offscreen frame and read
// back: the draw colour times the opacity chain, parent transforms, the
// colour reset of shared sprites, and the script forms' own checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/GfxFixture.h"
#include "engine/kesAnimation.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/SpriteExEntity.h"
#include "support/EntityTestSupport.h"
#include "support/HeadlessEngineFixture.h"

using namespace entitytest;
using OrvexFramework::CAnimEntity;
using OrvexFramework::CSpriteEntity;

namespace {

// Each test builds a fresh TestEngine on the fixture's kes and opens the test log, which the
// warning test reads back.
class SpriteEntityTest : public gfxtest::GfxFixture {
 protected:
  void SetUp() override {
    GfxFixture::SetUp();
    luatest::OpenTestLog();
    engine = std::make_unique<TestEngine>();
    engine->SetKES(kes);
    manager = engine->GetEntityManager();
  }
  void TearDown() override {
    // The engine and its entities go first, then the log and the graphics that SetUp opened before
    // them.
    engine.reset();
    luatest::CloseTestLog();
    GfxFixture::TearDown();
  }
  // One frame: black, then the manager's render list.
  void Draw() {
    // Update first, so entities added or attached since the last frame are in the render list.
    manager->Update(0.0f);
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    manager->Render();
    kes->Gfx_EndScene();
  }
  // Compares only the low 24 bits, red, green and blue, allowing each channel to differ by 1 for
  // blending rounding; alpha is ignored. 0x7F and 0x80 pass, 0x7F and 0x81 do not.
  static bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) return false;
    return true;
  }
  std::unique_ptr<TestEngine> engine;
  EntityManager* manager = nullptr;
};

struct ColorCase {
  std::string name;
  uint32_t color;
  float parentOpacity, ownOpacity;
  uint32_t expectedRgb;  // over black
};
void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

class DrawColor : public SpriteEntityTest, public ::testing::WithParamInterface<ColorCase> {};

// All three drawing forms must give the same pixel. The alpha is 255 times the parent and own
// opacities, truncated. 0.5 gives 127.5, so 0x7F. 0.5 * 0.5 = 0.25 gives 63.75, so 0x3F. A colour
// alpha of 0x80 times 0.5 gives 64, and blue over black becomes 0x40.
TEST_P(DrawColor, IsTheColourWithItsAlphaTimesTheOpacityChain) {
  const ColorCase& c = GetParam();
  auto* parent = new Probe("parent");
  parent->SetOpacity(c.parentOpacity);
  manager->AddEntity(parent);
  // The three forms that draw a sprite or an animation.
  auto* plain = new CSpriteEntity;
  plain->CreateSprite("", 0, 0, 8, 8);
  plain->SetColor(c.color);
  plain->SetXY(8, 8);
  auto* ex = new SpriteExEntity;
  ex->CreateSprite("", 0, 0, 8, 8);
  ex->SetColorValue(c.color);
  ex->SetXY(24, 8);
  auto* anim = new CAnimEntity;
  // An animation lays its frames out on a texture: a white one.
  const std::string file = testsupport::WriteTempFile("white.tga", Tga(8, 8, 0xFFFFFFFFu));
  // A one-frame 8 x 8 strip; with the hot spot set to (4, 4) below, the frame is centred on (40,
  // 8).
  const kesAnimation strip(kes->Texture_Load(file.c_str()), 1, 1.0f, 0, 0, 8, 8);
  anim->SetAnimationCopy(&strip);
  anim->GetAnimation()->SetHotSpot(4, 4);
  anim->SetColor(c.color);
  anim->SetXY(40, 8);
  // Each entity is added before it is attached, so the parent's opacity applies to it when drawn.
  for (OrvexFramework::CEntity* e : {static_cast<OrvexFramework::CEntity*>(plain), static_cast<OrvexFramework::CEntity*>(ex),
                                     static_cast<OrvexFramework::CEntity*>(anim)}) {
    e->SetOpacity(c.ownOpacity);
    manager->AddEntity(e);
    e->AttachTo(parent);
  }
  Draw();
  EXPECT_PRED2(Near, Rgb(8, 8), c.expectedRgb) << "sprite entity";
  EXPECT_PRED2(Near, Rgb(24, 8), c.expectedRgb) << "script sprite";
  EXPECT_PRED2(Near, Rgb(40, 8), c.expectedRgb) << "animation entity";
}

INSTANTIATE_TEST_SUITE_P(
    Colours, DrawColor,
    ::testing::Values(ColorCase{"opaque_red_at_full_opacity", 0xFFFF0000u, 1.0f, 1.0f, 0xFF0000u},
                      ColorCase{"half_opacity_truncates_the_alpha_to_127", 0xFFFF0000u, 1.0f, 0.5f, 0x7F0000u},
                      ColorCase{"the_parent_opacity_multiplies", 0xFF00FF00u, 0.5f, 0.5f, 0x003F00u},
                      ColorCase{"the_colour_alpha_multiplies", 0x800000FFu, 1.0f, 0.5f, 0x000040u},
                      ColorCase{"zero_opacity_draws_nothing", 0xFFFFFFFFu, 0.0f, 1.0f, 0x000000u}),
    [](const ::testing::TestParamInfo<ColorCase>& info) { return info.param.name; });

// The child's local (5, 0) is scaled by 2 to 10 and turned a quarter turn to point down, so it
// lands at (20, 30). The 4 x 2 sprite becomes 8 x 4, then turned it is 4 wide and 8 tall, so (21,
// 33) is inside and (24, 30) is outside.
TEST_F(SpriteEntityTest, AChildIsDrawnAtTheParentsPositionAngleAndScale) {
  auto* parent = new Probe("parent");
  parent->SetXY(20, 20);
  parent->SetScale(2.0f);
  parent->SetAngle(1.5707964f);  // a quarter turn
  manager->AddEntity(parent);
  auto* child = new CSpriteEntity;
  child->CreateSprite("", 0, 0, 4, 2);  // 8 x 4 on screen before turning
  child->SetColor(0xFFFFFFFFu);
  child->SetXY(5, 0);  // 10 pixels along the turned x axis: straight down
  manager->AddEntity(child);
  child->AttachTo(parent);
  Draw();
  EXPECT_EQ(Rgb(20, 30), 0xFFFFFFu);
  EXPECT_EQ(Rgb(21, 33), 0xFFFFFFu) << "turned: 8 tall";
  EXPECT_EQ(Rgb(24, 30), 0x000000u) << "turned: 4 wide";
  EXPECT_EQ(Rgb(20, 20), 0x000000u);
}

TEST_F(SpriteEntityTest, ASharedSpriteIsWhiteAgainAfterDrawingAnAnimationKeepsItsColour) {
  // These stack objects must outlive the entities that point at them, hence the engine reset at
  // the end of this test.
  kesSprite shared(0, 0, 0, 8, 8);
  kesAnimation sharedAnim(0, 1, 1.0f, 0, 0, 8, 8);
  auto* sprite = new CSpriteEntity;
  sprite->SetSprite(&shared);
  sprite->SetColor(0xFF102030u);
  sprite->SetXY(8, 8);
  auto* anim = new CAnimEntity;
  anim->SetAnimation(&sharedAnim);
  anim->SetColor(0xFF405060u);
  anim->SetXY(30, 8);
  manager->AddEntity(sprite);
  manager->AddEntity(anim);
  Draw();
  EXPECT_EQ(Rgb(8, 8), 0x102030u);
  // After drawing, the shared sprite's colour is back to white, while the animation keeps the
  // colour the entity set.
  EXPECT_EQ(shared.GetColor(0), 0xFFFFFFFFu);
  EXPECT_EQ(sharedAnim.GetColor(0), 0xFF405060u);
  // The entities go first: they only point at the shared pictures.
  engine.reset();
}

TEST_F(SpriteEntityTest, AHiddenScriptSpriteDrawsNothingEvenWhenCalledDirectly) {
  auto* parent = new Probe("parent");
  manager->AddEntity(parent);
  auto* ex = new SpriteExEntity;
  ex->CreateSprite("", 0, 0, 8, 8);
  ex->SetXY(8, 8);
  manager->AddEntity(ex);
  ex->AttachTo(parent);
  kesSprite* sprite = ex->GetSprite();
  sprite->SetColor(0xFF010203u);
  parent->Hide();
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF000000u);
  // Render is called directly, bypassing the manager, and the hidden parent alone must stop the
  // drawing.
  ex->Render();
  kes->Gfx_EndScene();
  EXPECT_EQ(Rgb(8, 8), 0u);
  parent->Show();
  ex->SetColorValue(0xFF00FF00u);
  Draw();
  EXPECT_EQ(Rgb(8, 8), 0x00FF00u) << "the own colour, not the base class's";
  // The entity draws in its own colour for the frame, then puts the sprite's stored colour back.
  EXPECT_EQ(sprite->GetColor(0), 0xFF010203u) << "the sprite's colour comes back";
}

// An unknown name still renames the entity, leaves it with no animation, resets its colour to
// white and logs one warning with this exact text. A frame with no animation draws nothing.
TEST_F(SpriteEntityTest, AnUnknownAnimationNameRenamesTheEntityAndWarns) {
  auto* anim = new AnimExEntity;
  manager->AddEntity(anim);
  anim->SetColor(0xFF123456u);
  anim->SetAnimationByName("NoSuchStrip", true);
  EXPECT_EQ(anim->GetName(), "NoSuchStrip");
  EXPECT_EQ(anim->GetAnimation(), nullptr);
  EXPECT_EQ(anim->GetColor(), 0xFFFFFFFFu);
  Draw();
  EXPECT_EQ(Rgb(0, 0), 0u);
  EXPECT_EQ(luatest::LogTexts("Warning").back(), "AnimExEntity::SetAnimation : no animation \"NoSuchStrip\"");
}

TEST_F(SpriteEntityTest, ATextureByNameIsSizedByItsImageNotByItsPaddedSurface) {
  // A 12 x 12 picture lies in a 16 x 16 texture.
  const std::string file = testsupport::WriteTempFile("padded.tga", Tga(12, 12, 0xFF00FF00u));
  // A resource manager is installed so SetSpriteByName can load a texture by file name.
  engine->SetResourceManager(new kesResourceManager);
  auto* e = new CSpriteEntity;
  manager->AddEntity(e);
  e->SetSpriteByName(file);
  kesSprite* sprite = e->GetSprite();
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite->GetTexture(), 0u);
  ASSERT_EQ(kes->Texture_GetWidth(sprite->GetTexture()), 16) << "the case needs a padded texture";
  float x, y, w, h;
  sprite->GetTextureRect(&x, &y, &w, &h);
  // The rectangle and a centred hot spot (6, 6) follow the 12 x 12 image, not the 16-wide surface.
  EXPECT_EQ((std::vector<float>{x, y, w, h}), (std::vector<float>{0, 0, 12, 12}));
  EXPECT_EQ(sprite->GetHotX(), 6.0f);
  EXPECT_EQ(sprite->GetHotY(), 6.0f);
  // Drawn centred on (30, 22): 12 pixels of the picture, nothing of the pad.
  e->SetXY(30, 22);
  Draw();
  // Centred on (30, 22), the picture covers x 24..35 and y 16..27, so one pixel beyond each side
  // must be black.
  EXPECT_EQ(Rgb(24, 16), 0x00FF00u);
  EXPECT_EQ(Rgb(35, 27), 0x00FF00u);
  for (const auto& outside : {std::make_pair(23, 22), std::make_pair(36, 22), std::make_pair(30, 15),
                              std::make_pair(30, 28)})
    EXPECT_EQ(Rgb(outside.first, outside.second), 0u) << outside.first << "," << outside.second;
}

// A stack entity that is never added to the manager. An empty name still gives an owned 1 x 1
// sprite with its hot spot at (0, 0).
TEST_F(SpriteEntityTest, AnEmptyTextureNameGivesAOnePixelSpriteWithItsHotSpotAtTheCorner) {
  CSpriteEntity e;
  e.SetSpriteByName("");
  ASSERT_NE(e.GetSprite(), nullptr);
  EXPECT_EQ(e.GetSprite()->GetWidth(), 1.0f);
  EXPECT_EQ(e.GetSprite()->GetHotX(), 0.0f);
  EXPECT_TRUE(e.OwnsSprite());
}

TEST_F(SpriteEntityTest, ASpriteFromATextureIsAnOwnedCopyOfThatRectangle) {
  // Red on the left half of a 16 x 8 texture, green on the right.
  std::vector<uint32_t> texels(16 * 8);
  // Columns 0..7 of each 16-texel row are red and 8..15 green.
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = (i % 16) < 8 ? 0xFFFF0000u : 0xFF00FF00u;
  const HTEXTURE texture = MakeTexture(16, 8, texels);
  kesSprite shared(0, 0, 0, 2, 2);
  shared.SetColor(0xFF102030u);
  auto* e = new SpriteExEntity;
  e->SetSprite(&shared);
  e->SetColorValue(0xFFFFFFFFu);
  manager->AddEntity(e);
  // The rectangle (8, 0, 8, 8) is the green half. The hot spot is 0, so at (10, 10) it covers
  // 10..17.
  e->SetSpriteFromTexture(texture, 8, 0, 8, 8);
  kesSprite* sprite = e->GetSprite();
  ASSERT_NE(sprite, nullptr);
  EXPECT_NE(sprite, &shared);
  EXPECT_TRUE(e->OwnsSprite());
  EXPECT_EQ(sprite->GetTexture(), texture);
  float x, y, w, h;
  sprite->GetTextureRect(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<float>{x, y, w, h}), (std::vector<float>{8, 0, 8, 8}));
  EXPECT_EQ(sprite->GetHotX(), 0.0f);
  EXPECT_EQ(e->GetColor(), 0xFFFFFFFFu) << "the copy's first-vertex colour";
  EXPECT_EQ(shared.GetColor(0), 0xFF102030u) << "the shared sprite it replaced is left alone";
  // Drawn with its corner at (10, 10): the green half only.
  e->SetXY(10, 10);
  Draw();
  EXPECT_EQ(Rgb(10, 10), 0x00FF00u);
  EXPECT_EQ(Rgb(17, 17), 0x00FF00u);
  EXPECT_EQ(Rgb(18, 10), 0u);
  // A second call frees the first copy (the sanitizer sees a leak if not).
  e->SetSpriteFromTexture(texture, 0, 0, 4, 4);
  e->GetSprite()->GetTextureRect(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<float>{x, y, w, h}), (std::vector<float>{0, 0, 4, 4}));
  Draw();
  EXPECT_EQ(Rgb(10, 10), 0xFF0000u);
  EXPECT_EQ(Rgb(14, 10), 0u);
}

// The string form loads the file into an owned sprite sized by the 6 x 4 picture, with the hot
// spot at its centre (3, 2). An empty string gives a 1 x 1 sprite with no texture.
TEST_F(SpriteEntityTest, TheScriptSpriteTakesATextureByNameBesideTheSharedForm) {
  const std::string file = testsupport::WriteTempFile("picture.tga", Tga(6, 4, 0xFF0000FFu));
  engine->SetResourceManager(new kesResourceManager);
  kesSprite shared(0, 0, 0, 2, 2);
  SpriteExEntity e;
  e.SetSprite(&shared);
  EXPECT_FALSE(e.OwnsSprite());
  e.SetSprite(file);
  ASSERT_NE(e.GetSprite(), nullptr);
  EXPECT_TRUE(e.OwnsSprite());
  EXPECT_NE(e.GetSprite()->GetTexture(), 0u);
  EXPECT_EQ(e.GetSprite()->GetWidth(), 6.0f);
  EXPECT_EQ(e.GetSprite()->GetHotX(), 3.0f);
  EXPECT_EQ(e.GetSprite()->GetHotY(), 2.0f);
  e.SetSprite(std::string());
  ASSERT_NE(e.GetSprite(), nullptr);
  EXPECT_EQ(e.GetSprite()->GetTexture(), 0u);
  EXPECT_EQ(e.GetSprite()->GetWidth(), 1.0f);
  EXPECT_EQ(e.GetSprite()->GetHotX(), 0.0f);
}

}  // namespace
