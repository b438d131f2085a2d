// The framework's texture and font cache: shared loads, release on the last
// handle, failures that are reported and never cached, the built-in
// "SystemFont", and animations that hold their texture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "support/HeadlessEngineFixture.h"
#include "engine/kesAnimation.h"
#include "engine/kesFont.h"
#include "framework/AnimationFromTexture.h"
#include "framework/ResourceManager.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "support/test_support.h"

namespace {

using TexturePointer = CResourceManager::TexturePointer;
using FontPointer = CResourceManager::FontPointer;

class ResourceManagerTest : public HeadlessEngineFixture {
 protected:
  // The manager is the shared instance, fetched only after the headless engine has been started.
  void SetUp() override {
    HeadlessEngineFixture::SetUp();
    Start();
    manager = CResourceManager::GetInstance();
  }
  // A texture file of that size in the test's folder; returns its path.
  std::string Image(const std::string& name, int w = 4, int h = 2) {
    const std::string path = testsupport::WriteTempFile(name, Tga(w, h));
    plat::ClearPathCache();
    return path;
  }
  // A texture counts as alive while the engine reports a width above zero for it. A freed or zero
  // handle gives no width.
  bool IsLiveTexture(unsigned long texture) { return kes->Texture_GetWidth(HTEXTURE(texture), true) > 0; }

  CResourceManager* manager = nullptr;
};

// The file is deleted before the second handle is made, so the second handle can only succeed by
// sharing the first load. After the last release, a new 8-by-8 file at the same path is loaded
// afresh and reports width 8.
TEST_F(ResourceManagerTest, TwoHandlesShareOneLoadAndTheLastReleaseFreesIt) {
  const std::string path = Image("a.tga");
  auto first = std::make_unique<TexturePointer>(manager, path);
  ASSERT_FALSE(first->IsEmpty());
  const unsigned long texture = first->GetValue();
  EXPECT_TRUE(IsLiveTexture(texture));
  ASSERT_EQ(unlink(path.c_str()), 0);  // a second load would fail now
  plat::ClearPathCache();
  auto second = std::make_unique<TexturePointer>(manager, path);
  EXPECT_EQ(second->GetValue(), texture);

  first.reset();
  EXPECT_TRUE(manager->HasTexture(path));
  EXPECT_TRUE(IsLiveTexture(texture));
  second.reset();
  EXPECT_FALSE(manager->HasTexture(path));
  EXPECT_FALSE(IsLiveTexture(texture));

  Image("a.tga", 8, 8);
  TexturePointer third(manager, path);  // loaded again, from the new file
  ASSERT_FALSE(third.IsEmpty());
  EXPECT_EQ(kes->Texture_GetWidth(HTEXTURE(third.GetValue()), true), 8);
}

// The copy and the assignment each keep the texture alive. Only the third release, of the assigned
// handle, frees it.
TEST_F(ResourceManagerTest, CopiesHoldTheTextureToo) {
  const std::string path = Image("b.tga");
  auto original = std::make_unique<TexturePointer>(manager, path);
  const unsigned long texture = original->GetValue();
  TexturePointer copy(*original);
  TexturePointer assigned;
  assigned = copy;
  original.reset();
  copy.Reset();
  EXPECT_TRUE(IsLiveTexture(texture));
  EXPECT_EQ(assigned.GetValue(), texture);
  assigned.Reset();
  EXPECT_TRUE(assigned.IsEmpty());
  EXPECT_FALSE(IsLiveTexture(texture));
}

// A missing file throws and logs the row with "(1)". Nothing is cached for the path, so the same
// path loads once the file appears.
TEST_F(ResourceManagerTest, AMissingFileIsReportedPassedOnAndRetried) {
  const std::string path = testsupport::TempDir() + "missing.tga";
  EXPECT_THROW(TexturePointer(manager, path), std::exception);
  EXPECT_TRUE(HasRow("Error", "Texture not found (1):" + path));
  EXPECT_FALSE(manager->HasTexture(path));
  Image("missing.tga");
  TexturePointer later(manager, path);
  EXPECT_FALSE(later.IsEmpty());
}

// A file that exists but is not an image does not throw. It gives an empty handle with value 0 and
// logs the "(2)" row. It is not cached either, so a valid image written later at that path loads.
TEST_F(ResourceManagerTest, AnUnreadableImageGivesAnEmptyHandleAndIsRetried) {
  const std::string path = testsupport::WriteTempFile("bad.tga", "not an image at all");
  TexturePointer handle(manager, path);
  EXPECT_TRUE(handle.IsEmpty());
  EXPECT_EQ(handle.GetValue(), 0u);
  EXPECT_TRUE(HasRow("Error", "Texture not found (2):" + path));
  EXPECT_FALSE(manager->HasTexture(path));
  Image("bad.tga");
  TexturePointer later(manager, path);
  EXPECT_FALSE(later.IsEmpty());
}

// Both the program folder and the working directory point at an empty folder, so the font cannot
// come from any file there. The old working directory is restored at the end.
TEST_F(ResourceManagerTest, SystemFontNeedsNoFiles) {
  const std::string empty = testsupport::TempDir() + "empty/";
  ASSERT_TRUE(plat::CreateFolders(empty));
  testsupport::SetEngineProgramFolder(empty);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(empty.c_str()), 0);
  // The second round runs after Clear and checks that the font is built again. Both handles are
  // reset before Clear.
  for (int round = 0; round < 2; ++round) {  // also after Clear, made again
    FontPointer font(manager, "SystemFont");
    ASSERT_FALSE(font.IsEmpty());
    ASSERT_NE(font.GetValue(), nullptr);
    EXPECT_NE(font.GetValue()->GetSprite('A'), nullptr);
    EXPECT_NE(font.GetValue()->GetTexture(), 0u);
    EXPECT_GT(font.GetValue()->GetStringWidth("Hello"), 0);
    FontPointer again(manager, "SystemFont");
    EXPECT_EQ(again.GetValue(), font.GetValue());
    font.Reset();
    again.Reset();
    manager->Clear();
  }
  EXPECT_EQ(chdir(previous), 0);
}

TEST_F(ResourceManagerTest, FontsStayCachedWhenTheirHandlesGo) {
  // A one-glyph font file for 'a'. The test expects two of them to measure 14.
  testsupport::WriteTempFile("Font/f.fnt", "[KESFONT]\nChar=\"a\",0,0,7,9,0,0\n");
  const std::string path = testsupport::TempDir() + "Font/f.fnt";
  kesFont* font = nullptr;
  {
    FontPointer handle(manager, path);
    font = handle.GetValue();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetStringWidth("aa"), 14);
  }
  FontPointer again(manager, path);
  EXPECT_EQ(again.GetValue(), font);
}

// Clear frees the texture while both handles still exist. The handles then answer 0 and nullptr,
// and resetting them afterwards must not touch freed memory.
TEST_F(ResourceManagerTest, HandlesHeldOverClearLetGoSafely) {
  const std::string path = Image("c.tga");
  TexturePointer texture(manager, path);
  FontPointer font(manager, "SystemFont");
  const unsigned long handle = texture.GetValue();
  manager->Clear();
  EXPECT_FALSE(IsLiveTexture(handle));
  EXPECT_EQ(texture.GetValue(), 0u);
  EXPECT_EQ(font.GetValue(), nullptr);
  texture.Reset();  // the emptied holders go with their last handles (ASan checks)
  font.Reset();
  TexturePointer fresh(manager, path);
  EXPECT_TRUE(IsLiveTexture(fresh.GetValue()));
}

// The single frame covers the whole 6-by-4 texture at speed 1, with its hot spot at the centre: 6
// / 2 = 3 and 4 / 2 = 2.
TEST_F(ResourceManagerTest, AnAnimationFromATextureIsOneCentredFrame) {
  const std::string path = Image("anim.tga", 6, 4);
  std::unique_ptr<CAnimation> animation(CreateAnimationByTextureName(path));
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->GetFrames(), 1);
  EXPECT_EQ(animation->GetSpeed(), 1.0f);
  EXPECT_EQ(animation->GetWidth(), 6);
  EXPECT_EQ(animation->GetHeight(), 4);
  float hx = 0, hy = 0;
  animation->GetHotSpot(&hx, &hy);
  EXPECT_EQ(hx, 3);
  EXPECT_EQ(hy, 2);
  const HTEXTURE texture = animation->GetTexture();
  EXPECT_TRUE(IsLiveTexture(texture));

  // The texture stays while any copy of the animation lives.
  auto copy = std::make_unique<CAnimation>(*animation);
  animation.reset();
  EXPECT_TRUE(manager->HasTexture(path));
  EXPECT_TRUE(IsLiveTexture(texture));
  copy.reset();
  EXPECT_FALSE(manager->HasTexture(path));
  EXPECT_FALSE(IsLiveTexture(texture));
}

// The failure is logged with the same "(1)" row as a direct texture load before the exception
// leaves CreateAnimationByTextureName.
TEST_F(ResourceManagerTest, AnAnimationOfAMissingTextureThrowsAfterTheRow) {
  const std::string path = testsupport::TempDir() + "none.tga";
  EXPECT_THROW(CreateAnimationByTextureName(path), std::exception);
  EXPECT_TRUE(HasRow("Error", "Texture not found (1):" + path));
}

}  // namespace
