// Textures: creation, loading every file kind from memory and from files,
// image and texture sizes with power-of-two padding, locks for reading and
// writing, and the texture loader with its extension search and the
// separate-alpha JPEG pairs.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/TextureLoad.h"
#include "framework/base/HtmlLog.h"
#include "support/GfxFixture.h"
#include "ImageFixtures.h"

namespace {

using gfxtest::GfxFixture;

const std::vector<uint32_t> kQuadrants = fixtures::Quadrants();
const std::vector<uint32_t> kOpaque = fixtures::Quadrants(0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu);

using TextureTest = GfxFixture;

TEST_F(TextureTest, CreateRoundsUpAndStartsTransparent) {
  HTEXTURE tex = kes->Texture_Create(100, 50);
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(kes->Texture_GetWidth(tex), 128);
  EXPECT_EQ(kes->Texture_GetHeight(tex), 64);
  // Not a loaded image: no image size.
  EXPECT_EQ(kes->Texture_GetWidth(tex, true), 0);
  EXPECT_EQ(kes->Texture_GetHeight(tex, true), 0);
  const uint32_t* p = kes->Texture_Lock(tex);
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 128 * 64; ++i) ASSERT_EQ(p[i], 0u) << i;
  kes->Texture_Unlock(tex);

  for (auto size : {std::pair<int, int>{0, 10}, {10, -1}, {100000, 4}}) {
    EXPECT_EQ(kes->Texture_Create(size.first, size.second), 0u);
    EXPECT_EQ(Error(), "Can't create texture");
  }
}

TEST_F(TextureTest, LoadFromMemoryKeepsImageAndTextureSizes) {
  // 300x200: the texture is 512x256 with transparent padding.
  std::vector<uint32_t> px(300 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) px[size_t(y * 300 + x)] = 0xFF000000u | uint32_t(x << 8) | uint32_t(y);
  const std::string png = fixtures::Png(px, 300, 200);
  HTEXTURE tex = kes->Texture_Load(png.data(), uint32_t(png.size()));
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(kes->Texture_GetWidth(tex, true), 300);
  EXPECT_EQ(kes->Texture_GetHeight(tex, true), 200);
  EXPECT_EQ(kes->Texture_GetWidth(tex), 512);
  EXPECT_EQ(kes->Texture_GetHeight(tex), 256);
  const uint32_t* p = kes->Texture_Lock(tex);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], px[0]);
  EXPECT_EQ(p[199 * 512 + 299], px[199 * 300 + 299]);
  EXPECT_EQ(p[299], px[299]);
  EXPECT_EQ(p[300], 0u);        // right of the image
  EXPECT_EQ(p[200 * 512], 0u);  // below it
  EXPECT_EQ(p[255 * 512 + 511], 0u);
  kes->Texture_Unlock(tex);

  kes->Texture_Free(tex);
  EXPECT_EQ(kes->Texture_GetWidth(tex), 0);
  EXPECT_EQ(kes->Texture_GetWidth(tex, true), 0);
  EXPECT_EQ(kes->Texture_Lock(tex), nullptr);
}

TEST_F(TextureTest, EveryFileKindLoadsAndDdsKeepsItsFormatForLocks) {
  const int s = 16;
  struct Case {
    const char* name;
    std::string file;
    bool lockable;
  } cases[] = {
      {"png", fixtures::Png(kQuadrants, s, s), true},
      {"jpeg", fixtures::Jpeg(kOpaque, s, s), true},
      {"bmp", fixtures::Bmp(kOpaque, s, s), true},
      {"tga", fixtures::Tga(kQuadrants, s, s), true},
      {"ppm", fixtures::Ppm(kOpaque, s, s), true},
      {"dds a8r8g8b8", fixtures::DdsRgb(kQuadrants, s, s, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u), true},
      {"dds x8r8g8b8", fixtures::DdsRgb(kOpaque, s, s, 32, 0xFF0000, 0xFF00, 0xFF, 0), true},
      {"dds r5g6b5", fixtures::DdsRgb(kOpaque, s, s, 16, 0xF800, 0x07E0, 0x1F, 0), false},
      {"dds dxt1", fixtures::DdsDxt(kOpaque, s, s, 1), false},
      {"dds dxt5", fixtures::DdsDxt(kQuadrants, s, s, 5), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HTEXTURE tex = kes->Texture_Load(c.file.data(), uint32_t(c.file.size()));
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(kes->Texture_GetWidth(tex, true), s);
    const std::string before = Error();
    uint32_t* p = kes->Texture_Lock(tex);
    EXPECT_EQ(p != nullptr, c.lockable);
    EXPECT_EQ(Error(), before);  // no message for other formats
    if (p) kes->Texture_Unlock(tex);

    // Every kind draws: the top-left quadrant is red.
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    kesQuad q = Quad(0, 0, s, s, 0xFFFFFFFFu, tex);
    kes->Gfx_RenderQuad(&q);
    kes->Gfx_EndScene();
    const uint32_t red = Rgb(2, 2);
    EXPECT_GE(red >> 16, 0xF0u);
    EXPECT_LE(red & 0xFFFFu, 0x1010u);
    kes->Texture_Free(tex);
  }
}

TEST_F(TextureTest, BrokenOrMissingFilesGiveNoTexture) {
  const std::string png = fixtures::Png(kQuadrants, 16, 16);
  const std::string garbage = "not an image at all";
  EXPECT_EQ(kes->Texture_Load(garbage.data(), uint32_t(garbage.size())), 0u);
  EXPECT_EQ(Error(), "Can't create texture");
  EXPECT_EQ(kes->Texture_Load(png.data(), 40), 0u);  // cut short
  EXPECT_EQ(Error(), "Can't create texture");

  const std::string path = testsupport::WriteTempFile("pics/ok.png", png);
  HTEXTURE tex = kes->Texture_Load(path.c_str());
  EXPECT_NE(tex, 0u);
  EXPECT_EQ(kes->Texture_GetWidth(tex, true), 16);
  // A relative name goes through the resource files below the program folder.
  EXPECT_NE(kes->Texture_Load("pics/OK.PNG"), 0u);
  EXPECT_EQ(kes->Texture_Load((testsupport::TempDir() + "pics/missing.png").c_str()), 0u);
  const std::string broken = testsupport::WriteTempFile("pics/broken.png", png.substr(0, 50));
  EXPECT_EQ(kes->Texture_Load(broken.c_str()), 0u);
  EXPECT_EQ(Error(), "Can't create texture");
  // The designed message names no file: the next log line names it and why.
  const std::string log = testsupport::ReadFile(testsupport::TempDir() + "app.log");
  const std::string expected = "Can't create texture\nTexture_Load: " + broken + ": ";
  const size_t at = log.rfind(expected);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_GT(log.find('\n', at + expected.size()), at + expected.size())
      << "a cause follows: " << log.substr(at);
}

TEST_F(TextureTest, LocksReadAndWriteRectangles) {
  HTEXTURE tex = MakeTexture(8, 8, std::vector<uint32_t>(64, 0xFF000000u));
  // A rectangle lock points at its top-left texel; rows stay the texture's
  // width apart.
  uint32_t* p = kes->Texture_Lock(tex, false, 2, 3, 4, 2);
  ASSERT_NE(p, nullptr);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) p[y * 8 + x] = 0xFF00FF00u;
  // Locked twice: refused.
  EXPECT_EQ(kes->Texture_Lock(tex), nullptr);
  EXPECT_EQ(Error(), "Can't lock texture");
  kes->Texture_Unlock(tex);

  const uint32_t* r = kes->Texture_Lock(tex, true);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[3 * 8 + 2], 0xFF00FF00u);
  EXPECT_EQ(r[4 * 8 + 5], 0xFF00FF00u);
  EXPECT_EQ(r[3 * 8 + 1], 0xFF000000u);
  EXPECT_EQ(r[5 * 8 + 2], 0xFF000000u);
  kes->Texture_Unlock(tex);

  // The write reached the drawn texture.
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF0000FFu);
  kesQuad q = Quad(0, 0, 8, 8, 0xFFFFFFFFu, tex);
  kes->Gfx_RenderQuad(&q);
  kes->Gfx_EndScene();
  EXPECT_EQ(Rgb(2, 3), 0x00FF00u);
  EXPECT_EQ(Rgb(5, 4), 0x00FF00u);
  EXPECT_EQ(Rgb(6, 4), 0u);
  EXPECT_EQ(Rgb(2, 5), 0u);

  // Rectangles outside the texture are refused.
  for (auto rect : {std::vector<int>{-1, 0, 2, 2}, {0, 7, 2, 2}, {7, 0, 2, 1}, {0, 0, 9, 9}}) {
    EXPECT_EQ(kes->Texture_Lock(tex, true, rect[0], rect[1], rect[2], rect[3]), nullptr);
    EXPECT_EQ(Error(), "Can't lock texture");
  }
  // Only one of width and height: the whole texture.
  uint32_t* whole = kes->Texture_Lock(tex, true, 3, 3, 4, 0);
  EXPECT_EQ(whole, r);
  kes->Texture_Unlock(tex);
}

TEST_F(TextureTest, RenderTargetTextureCanBeReadThroughALock) {
  HTARGET target = kes->Target_Create(8, 8, false);
  ASSERT_TRUE(kes->Gfx_BeginScene(target));
  kes->Gfx_Clear(0xFF123456u);
  kes->Gfx_EndScene();
  HTEXTURE tex = kes->Target_GetTexture(target);
  const uint32_t* p = kes->Texture_Lock(tex);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0xFF123456u);
  EXPECT_EQ(p[63], 0xFF123456u);
  kes->Texture_Unlock(tex);
  // Freeing the target's texture directly leaves the target intact.
  kes->Texture_Free(tex);
  EXPECT_EQ(kes->Texture_GetWidth(tex), 8);
}

// ---- The texture loader ----

class TextureLoadTest : public GfxFixture {
 protected:
  void SetUp() override {
    GfxFixture::SetUp();
    CHtmlLog::GetInstance()->SetFileName(testsupport::TempDir() + "Log.html");
    CHtmlLog::GetInstance()->WriteHeader();
  }
  std::string Dir() { return testsupport::TempDir() + "data/a"; }
  void Write(const std::string& name, const std::string& data) {
    testsupport::WriteTempFile("data/a/" + name, data);
  }
  std::string Log() { return testsupport::ReadFile(testsupport::TempDir() + "Log.html"); }
};

TEST_F(TextureLoadTest, ExtensionSearchTakesTheLastMatchInProbeOrder) {
  Write("b.jpg", fixtures::Jpeg(kOpaque, 16, 16));
  kesTextureFile r = TextureLoad(Dir() + "/b.png");
  EXPECT_NE(r.texture, 0u);
  EXPECT_EQ(r.fileName, Dir() + "/b.jpg");
  EXPECT_EQ(r.useCount, 0);

  Write("b.tga", fixtures::Tga(std::vector<uint32_t>(8 * 16, 0xFF00FF00u), 8, 16));
  r = TextureLoad(Dir() + "/b.png");
  EXPECT_EQ(r.fileName, Dir() + "/b.tga");
  EXPECT_EQ(kes->Texture_GetHeight(r.texture, true), 16);

  // Without an extension, and with an existing file named directly.
  r = TextureLoad(Dir() + "/b");
  EXPECT_EQ(r.fileName, Dir() + "/b.tga");
  r = TextureLoad(Dir() + "/b.jpg");
  EXPECT_EQ(r.fileName, Dir() + "/b.jpg");
}

TEST_F(TextureLoadTest, NoMatchLogsAndThrows) {
  Write("b.jpg", fixtures::Jpeg(kOpaque, 16, 16));
  // No folder in the path: no search, even though a b.jpg exists somewhere.
  EXPECT_THROW(TextureLoad("b.png"), std::runtime_error);
  try {
    TextureLoad(Dir() + "/c.png");
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Specified wrong texture file name");
  }
  const std::string log = Log();
  const std::string expected = "TextureLoad: Specified wrong texture file name \"" + Dir() +
                               "/c.png\" \r\nfileExists: false\r\nfileExt:\t \"png\"\r\nfileName:\t \"c\"\r\n"
                               "filePath:\t \"" +
                               Dir() + "\"\r\n";
  EXPECT_NE(log.find(expected), std::string::npos) << log;
}

TEST_F(TextureLoadTest, AlphaPairTakesAlphaFromTheRedOfTheSecondImage) {
  // Colour 16x16 quadrants; mask 8x8: 0xFF on the left half, 0x40 on the
  // right, so the mask is stretched over the colour image.
  std::vector<uint32_t> mask(64);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) mask[size_t(y * 8 + x)] = x < 4 ? 0xFFFFFFFFu : 0xFF404040u;
  Write("b.rgb.jpg", fixtures::Jpeg(kOpaque, 16, 16));
  Write("b.alpha.jpg", fixtures::Jpeg(mask, 8, 8));
  kesTextureFile r = TextureLoad(Dir() + "/b");
  ASSERT_NE(r.texture, 0u);
  EXPECT_EQ(r.fileName, Dir() + "/b.rgb.jpg (" + Dir() + "/b.alpha.jpg)");
  const uint32_t* p = kes->Texture_Lock(r.texture);
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(int(p[4 * 16 + 2] >> 24), 0xFF, 6);
  EXPECT_NEAR(int(p[4 * 16 + 13] >> 24), 0x40, 6);
  EXPECT_NEAR(int(p[12 * 16 + 13] >> 24), 0x40, 6);
  EXPECT_NEAR(int((p[4 * 16 + 2] >> 16) & 0xFF), 0xFF, 8);  // colour kept
  kes->Texture_Unlock(r.texture);

  // An explicit alpha path, and a pair whose alpha image is missing.
  Write("other.jpg", fixtures::Jpeg(std::vector<uint32_t>(64, 0xFF000000u), 8, 8));
  r = TextureLoad(Dir() + "/b", Dir() + "/other.jpg");
  EXPECT_EQ(r.fileName, Dir() + "/b.rgb.jpg (" + Dir() + "/other.jpg)");
  p = kes->Texture_Lock(r.texture);
  EXPECT_LE(p[0] >> 24, 8u);
  kes->Texture_Unlock(r.texture);

  Write("c.rgb.jpg", fixtures::Jpeg(kOpaque, 16, 16));
  r = TextureLoad(Dir() + "/c");
  EXPECT_EQ(r.fileName, Dir() + "/c.rgb.jpg");
  p = kes->Texture_Lock(r.texture);
  EXPECT_EQ(p[0] >> 24, 0xFFu);
  kes->Texture_Unlock(r.texture);

  // Named directly, x.rgb.jpg is a plain JPEG: no alpha image is looked for.
  r = TextureLoad(Dir() + "/b.rgb.jpg");
  EXPECT_EQ(r.fileName, Dir() + "/b.rgb.jpg");
}

TEST_F(TextureLoadTest, ExistingButBrokenFileGivesNoTextureWithoutException) {
  Write("d.png", "definitely not a png");
  kesTextureFile r;
  EXPECT_NO_THROW(r = TextureLoad(Dir() + "/d"));
  EXPECT_EQ(r.texture, 0u);
  EXPECT_EQ(r.fileName, Dir() + "/d.png");
}

}  // namespace
