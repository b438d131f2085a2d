// Textures: creation, loading every file kind from memory and from files,
// image and texture sizes with power-of-two padding, locks for reading and
// writing, and the texture loader with its extension search and the
// separate-alpha JPEG pairs.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "engine/TextureLoad.h"
#include "engine/TexturePrefetch.h"
#include "base/HtmlLog.h"
#include "platform/Clock.h"
#include "support/EngineAccess.h"
#include "support/GfxFixture.h"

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
  // The fixed message names no file: the next log line names it and why.
  const std::string log = testsupport::ReadFile(testsupport::TempDir() + "app.log");
  const std::string expected = "Can't create texture\nTexture_Load: " + broken + ": ";
  const size_t at = log.rfind(expected);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_GT(log.find('\n', at + expected.size()), at + expected.size())
      << "a cause follows: " << log.substr(at);
}

TEST_F(TextureTest, ALoadTakesThePictureDecodedAhead) {
  // Red in the top-left quadrant when decoded ahead; the file is then
  // replaced by one with green there, which a load that decodes the file
  // itself would show.
  const std::string path = testsupport::WriteTempFile("pics/ahead.png", fixtures::Png(kQuadrants, 16, 16));
  ASSERT_TRUE(TexturePrefetch(path));
  EXPECT_FALSE(TexturePrefetch(path)) << "held once";
  // The worker reads the file: it is replaced once read.
  TextureWaitPrefetched();
  testsupport::WriteTempFile("pics/ahead.png",
                             fixtures::Png(fixtures::Quadrants(0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u), 16,
                                           16));
  const std::string before = Error();
  // A file that cannot be had is dropped without a word: its load reports
  // it as without the prefetch.
  const std::string missing = testsupport::TempDir() + "pics/missing.png";
  TexturePrefetch(missing);
  TextureWaitPrefetched();
  EXPECT_EQ(Error(), before);
  EXPECT_EQ(kes->Texture_Load(missing.c_str()), 0u);
  EXPECT_EQ(Error(), "Can't load resource: " + missing);
  HTEXTURE tex = kes->Texture_Load(path.c_str());
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(kes->Texture_GetWidth(tex, true), 16);
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF000000u);
  kesQuad q = Quad(0, 0, 16, 16, 0xFFFFFFFFu, tex);
  kes->Gfx_RenderQuad(&q);
  kes->Gfx_EndScene();
  const uint32_t ahead = Rgb(2, 2);
  EXPECT_GE(ahead >> 16, 0xF0u) << "the picture decoded ahead";
  EXPECT_LE(ahead & 0xFFFFu, 0x1010u);
  kes->Texture_Free(tex);
  // Taken once: the next load decodes the file as it is now.
  tex = kes->Texture_Load(path.c_str());
  ASSERT_NE(tex, 0u);
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF000000u);
  q = Quad(0, 0, 16, 16, 0xFFFFFFFFu, tex);
  kes->Gfx_RenderQuad(&q);
  kes->Gfx_EndScene();
  const uint32_t now = Rgb(2, 2);
  EXPECT_GE((now >> 8) & 0xFFu, 0xF0u) << "the file as it is now";
  EXPECT_LE(now & 0xFF00FFu, 0x100010u);
  kes->Texture_Free(tex);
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

// A picture of 12 x 10 texels (texture 16 x 16): alpha rises by 20 a
// column, and the colour says where each texel lies.
std::vector<uint32_t> Graded() {
  std::vector<uint32_t> px(12 * 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x)
      px[size_t(y * 12 + x)] = uint32_t(x * 20) << 24 | uint32_t(x) << 8 | uint32_t(y);
  return px;
}

TEST_F(TextureTest, FileTexturesAreDecodedAgainForALockAndKeepWhatWasWritten) {
  const std::vector<uint32_t> px = Graded();
  const std::string path = testsupport::WriteTempFile("pics/graded.png", fixtures::Png(px, 12, 10));
  HTEXTURE tex = kes->Texture_Load(path.c_str());
  ASSERT_NE(tex, 0u);
  // Every lock gives the picture with its padding, however often.
  for (int round = 0; round < 2; ++round) {
    const uint32_t* p = kes->Texture_Lock(tex);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], px[0]);
    EXPECT_EQ(p[9 * 16 + 11], px[9 * 12 + 11]);
    EXPECT_EQ(p[3 * 16 + 12], 0u);
    EXPECT_EQ(p[10 * 16 + 3], 0u);
    kes->Texture_Unlock(tex);
  }
  // A rectangle lock of one texel.
  const uint32_t* one = kes->Texture_Lock(tex, true, 5, 4, 1, 1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(*one, px[4 * 12 + 5]);
  kes->Texture_Unlock(tex);

  // Written through a lock, the texture no longer is its file: what was
  // written stays, even when the file changes afterwards.
  uint32_t* w = kes->Texture_Lock(tex, false, 2, 1, 1, 1);
  ASSERT_NE(w, nullptr);
  *w = 0x80ABCDEFu;
  kes->Texture_Unlock(tex);
  testsupport::WriteTempFile("pics/graded.png",
                             fixtures::Png(std::vector<uint32_t>(12 * 10, 0xFF000000u), 12, 10));
  const uint32_t* r = kes->Texture_Lock(tex);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[1 * 16 + 2], 0x80ABCDEFu);
  EXPECT_EQ(r[1 * 16 + 3], px[1 * 12 + 3]);
  kes->Texture_Unlock(tex);
  EXPECT_EQ(kesTextureAlpha(kes, tex, 2, 1), 0x80);

  // A file that is gone or no longer the picture loaded cannot be locked;
  // hit tests still read the alpha kept at loading.
  const std::string other = testsupport::WriteTempFile("pics/other.png", fixtures::Png(px, 12, 10));
  HTEXTURE gone = kes->Texture_Load(other.c_str());
  ASSERT_NE(gone, 0u);
  testsupport::WriteTempFile("pics/other.png",
                             fixtures::Png(std::vector<uint32_t>(8 * 8, 0xFF000000u), 8, 8));
  EXPECT_EQ(kes->Texture_Lock(gone), nullptr);
  EXPECT_EQ(Error(), "Can't lock texture");
  ASSERT_EQ(std::remove(other.c_str()), 0);
  EXPECT_EQ(kes->Texture_Lock(gone), nullptr);
  EXPECT_EQ(Error(), "Can't lock texture");
  EXPECT_EQ(kesTextureAlpha(kes, gone, 3, 2), 60);
  // The failed locks left it unlocked.
  kes->Texture_Unlock(gone);
  EXPECT_EQ(kesTextureAlpha(kes, gone, 11, 9), 220);
}

// Pictures that go to the device after their load.
class TextureUploadTest : public GfxFixture {
 protected:
  // Draws the texture over pixels [x, x + 16) x [0, 16) of a cleared
  // frame and gives the colours at the middle of its four quadrants.
  std::vector<uint32_t> DrawnQuadrants(HTEXTURE tex, int x) {
    EXPECT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    kesQuad q = Quad(float(x), 0, float(x + 16), 16, 0xFFFFFFFFu, tex);
    kes->Gfx_RenderQuad(&q);
    kes->Gfx_EndScene();
    return {Rgb(x + 4, 4), Rgb(x + 12, 4), Rgb(x + 4, 12), Rgb(x + 12, 12)};
  }
  // Frames that draw nothing: the end of each uploads what waits.
  void EmptyFrames(int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(kes->Gfx_BeginScene());
      kes->Gfx_EndScene();
    }
  }
};

TEST_F(TextureUploadTest, PicturesFromFilesAreWholeAtTheirFirstDrawHoweverLateTheyGoUp) {
  // A picture from a file goes to the device at its first draw at the
  // latest, or at the end of a frame: whichever it is, the first draw
  // shows the whole picture, and what a lock wrote before it.
  const std::vector<uint32_t> expected = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu};
  struct Case {
    const char* what;
    int framesBefore;   // empty frames between the load and the first draw
    bool freedSibling;  // a picture loaded with it is freed before it goes up
    bool written;       // a lock writes its top-left quadrant's texel (4, 4)
  } cases[] = {{"drawn in the frame that loads it", 0, false, false},
               {"drawn after frames that uploaded it", 3, false, false},
               {"a sibling freed while it waits", 0, true, false},
               {"written through a lock while it waits", 0, false, true},
               {"written through a lock after it went up", 2, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = testsupport::WriteTempFile("pics/whole.png", fixtures::Png(kOpaque, 16, 16));
    HTEXTURE sibling = kes->Texture_Load(path.c_str());
    HTEXTURE tex = kes->Texture_Load(path.c_str());
    ASSERT_NE(sibling, 0u);
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(kes->Texture_GetWidth(tex), 16);
    EXPECT_EQ(kesTextureAlpha(kes, tex, 3, 3), 0xFF) << "hit tests read it before it goes up";
    if (c.freedSibling) kes->Texture_Free(sibling);
    EmptyFrames(c.framesBefore);
    std::vector<uint32_t> want = expected;
    if (c.written) {
      uint32_t* texel = kes->Texture_Lock(tex, false, 4, 4, 1, 1);
      ASSERT_NE(texel, nullptr);
      *texel = 0xFF123456u;
      kes->Texture_Unlock(tex);
      want[0] = 0x123456u;
    }
    EXPECT_EQ(DrawnQuadrants(tex, 20), want);
    // The frame after: still the same.
    EXPECT_EQ(DrawnQuadrants(tex, 20), want);
    if (!c.freedSibling) {
      EXPECT_EQ(DrawnQuadrants(sibling, 0), expected);
      kes->Texture_Free(sibling);
    }
    kes->Texture_Free(tex);
  }
}

TEST_F(TextureUploadTest, HowManyPicturesGoUpAfterAFrameFollowsTheClockAndThePaceNotTheMachine) {
  // Four small pictures wait after their load; each frame's end uploads
  // some of them. The time that allows is read from the platform's clock:
  // one that stands still within a frame (a fixed frame time) lets the
  // texels alone decide, so a run uploads the same pictures in the same
  // frames however busy the machine is; one that runs fast (a loaded
  // machine) lets one picture a frame through. Tests set the paces of the
  // extremes: none ahead (each goes up at its first bind), one a frame,
  // all at once.
  using testsupport::UploadPace;
  struct Case {
    const char* what;
    int64_t counterStep;  // counter ticks (microseconds) a reading moves the clock on
    UploadPace pace;
    std::vector<int> waitingAfterFrames;  // after 1, 2, ... empty frames
  } cases[] = {
      {"a clock that stands still within the frame", 0, UploadPace::kProgram, {0}},
      {"a clock that runs 10 ms a reading", 10000, UploadPace::kProgram, {3, 2, 1, 0}},
      {"none ahead", 0, UploadPace::kNoneAhead, {4, 4}},
      {"one a frame", 0, UploadPace::kOneAFrame, {3, 2, 1, 0}},
      {"all at once, on a loaded machine", 10000, UploadPace::kAllAtOnce, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int64_t counter = 0;
    plat::ClockOverride clock;
    clock.counter = [&counter, &c] { return counter += c.counterStep; };
    clock.frequency = 1000000;
    plat::SetClockOverride(&clock);
    testsupport::SetEngineUploadPace(c.pace);
    std::vector<HTEXTURE> textures;
    for (int i = 0; i < 4; ++i) {
      const std::string path =
          testsupport::WriteTempFile("pics/paced" + std::to_string(i) + ".png", fixtures::Png(kOpaque, 16, 16));
      textures.push_back(kes->Texture_Load(path.c_str()));
      ASSERT_NE(textures.back(), 0u);
    }
    // An opaque picture keeps nothing on the CPU once it went up.
    auto waiting = [&] {
      int n = 0;
      for (HTEXTURE tex : textures) n += kesTextureCpuBytes(kes, tex) != 0;
      return n;
    };
    ASSERT_EQ(waiting(), 4);
    std::vector<int> seen;
    for (size_t frame = 0; frame < c.waitingAfterFrames.size(); ++frame) {
      EmptyFrames(1);
      seen.push_back(waiting());
    }
    EXPECT_EQ(seen, c.waitingAfterFrames);
    // However late, a picture is whole at its first draw.
    EXPECT_EQ(DrawnQuadrants(textures[3], 20),
              (std::vector<uint32_t>{0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu}));
    for (HTEXTURE tex : textures) kes->Texture_Free(tex);
    testsupport::SetEngineUploadPace(UploadPace::kProgram);
    plat::SetClockOverride(nullptr);
  }
}

TEST_F(TextureUploadTest, APictureTheDeviceCannotTakeGivesNoTextureHoweverItArrives) {
  // A device whose largest texture has sides of 16: a 17 x 4 picture
  // becomes a 32 x 4 texture, which it cannot take, however the picture
  // comes (a file, memory, decoded ahead, made empty). A picture that fits
  // still loads and draws.
  device->LimitTextureSide(16);
  const std::string wide = fixtures::Png(std::vector<uint32_t>(17 * 4, 0xFF00FF00u), 17, 4);
  const std::string widePath = testsupport::WriteTempFile("pics/wide.png", wide);
  const std::string aheadPath = testsupport::WriteTempFile("pics/wide-ahead.png", wide);
  ASSERT_TRUE(TexturePrefetch(aheadPath));
  TextureWaitPrefetched();
  EmptyFrames(1);
  struct Case {
    const char* what;
    std::string logged;  // what the log line after the error names
    std::function<HTEXTURE()> make;
  } cases[] = {
      {"from a file", widePath, [&] { return kes->Texture_Load(widePath.c_str()); }},
      {"decoded ahead", aheadPath, [&] { return kes->Texture_Load(aheadPath.c_str()); }},
      {"from memory", "image in memory",
       [&] { return kes->Texture_Load(wide.data(), uint32_t(wide.size())); }},
      {"made empty", "", [&] { return kes->Texture_Create(17, 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kes->Texture_Lock(9999), nullptr);  // another error before
    EXPECT_EQ(c.make(), 0u);
    EXPECT_EQ(Error(), "Can't create texture");
    if (!c.logged.empty()) {
      const std::string log = testsupport::ReadFile(testsupport::TempDir() + "app.log");
      EXPECT_NE(log.rfind("Can't create texture\nTexture_Load: " + c.logged), std::string::npos) << log;
    }
  }
  // Nothing of them waits to go up: frames later report nothing more.
  EXPECT_EQ(kes->Texture_Lock(9999), nullptr);
  EmptyFrames(3);
  EXPECT_EQ(Error(), "Can't lock texture");

  const std::string fits = testsupport::WriteTempFile("pics/fits.png", fixtures::Png(kOpaque, 16, 16));
  HTEXTURE tex = kes->Texture_Load(fits.c_str());
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(DrawnQuadrants(tex, 0), (std::vector<uint32_t>{0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu}));
  kes->Texture_Free(tex);
}

TEST_F(TextureUploadTest, APictureDecodedAheadBecomesATextureOnAFrameThatHasTime) {
  const std::vector<uint32_t> px = Graded();
  const std::string graded = testsupport::WriteTempFile("pics/ahead-graded.png", fixtures::Png(px, 12, 10));
  const std::string quads = testsupport::WriteTempFile("pics/ahead-quads.png", fixtures::Png(kOpaque, 16, 16));
  ASSERT_TRUE(TexturePrefetch(graded));
  ASSERT_TRUE(TexturePrefetch(quads));
  TextureWaitPrefetched();
  // The end of a frame makes their textures; they stay held once.
  EmptyFrames(1);
  EXPECT_FALSE(TexturePrefetch(graded)) << "held once";
  // Replaced on the disk: the load takes the texture made ahead.
  testsupport::WriteTempFile("pics/ahead-quads.png", fixtures::Png(std::vector<uint32_t>(16 * 16, 0xFF00FF00u), 16, 16));
  HTEXTURE tex = kes->Texture_Load(quads.c_str());
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(DrawnQuadrants(tex, 0), (std::vector<uint32_t>{0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu}));
  kes->Texture_Free(tex);
  // Sizes, hit tests and locks as a texture loaded at once: the picture
  // kept in the top-left of its power-of-two texture, the padding clear.
  tex = kes->Texture_Load(graded.c_str());
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(kes->Texture_GetWidth(tex, true), 12);
  EXPECT_EQ(kes->Texture_GetHeight(tex, true), 10);
  EXPECT_EQ(kes->Texture_GetWidth(tex), 16);
  EXPECT_EQ(kes->Texture_GetHeight(tex), 16);
  EXPECT_EQ(kesTextureAlpha(kes, tex, 3, 2), 60);
  EXPECT_EQ(kesTextureAlpha(kes, tex, 13, 2), 0);
  const uint32_t* p = kes->Texture_Lock(tex);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[9 * 16 + 11], px[9 * 12 + 11]);
  EXPECT_EQ(p[3 * 16 + 12], 0u);
  kes->Texture_Unlock(tex);
  kes->Texture_Free(tex);
  // Dropped with the pictures decoded ahead: a load then reads the file
  // as it is now.
  testsupport::WriteTempFile("pics/ahead-quads.png", fixtures::Png(kOpaque, 16, 16));
  ASSERT_TRUE(TexturePrefetch(quads));
  TextureWaitPrefetched();
  EmptyFrames(1);
  TextureDropPrefetched();
  testsupport::WriteTempFile("pics/ahead-quads.png", fixtures::Png(std::vector<uint32_t>(16 * 16, 0xFF00FF00u), 16, 16));
  tex = kes->Texture_Load(quads.c_str());
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(DrawnQuadrants(tex, 0), std::vector<uint32_t>(4, 0x00FF00u));
  kes->Texture_Free(tex);
}

TEST_F(TextureTest, AlphaForHitTestsComesFromEveryKindOfTexture) {
  const std::vector<uint32_t> px = Graded();
  const std::string png = fixtures::Png(px, 12, 10);
  const HTEXTURE file = kes->Texture_Load(testsupport::WriteTempFile("pics/alpha.png", png).c_str());
  const HTEXTURE opaque = kes->Texture_Load(
      testsupport::WriteTempFile("pics/opaque.bmp", fixtures::Bmp(kOpaque, 16, 16)).c_str());
  const HTEXTURE opaqueSmall = kes->Texture_Load(
      testsupport::WriteTempFile("pics/opaque.jpg",
                                 fixtures::Jpeg(std::vector<uint32_t>(10 * 6, 0xFFFFFFFFu), 10, 6))
          .c_str());
  const HTEXTURE memory = kes->Texture_Load(png.data(), uint32_t(png.size()));
  const std::string dxt = fixtures::DdsDxt(kQuadrants, 16, 16, 5);
  const HTEXTURE dds = kes->Texture_Load(dxt.data(), uint32_t(dxt.size()));
  const HTEXTURE made = MakeTexture(3, 3, std::vector<uint32_t>(9, 0x40FFFFFFu));
  const HTARGET target = kes->Target_Create(8, 8, false);
  ASSERT_TRUE(kes->Gfx_BeginScene(target));
  kes->Gfx_Clear(0xFF123456u);
  kes->Gfx_EndScene();
  const HTEXTURE targetTexture = kes->Target_GetTexture(target);
  for (HTEXTURE t : {file, opaque, opaqueSmall, memory, dds, made, targetTexture}) ASSERT_NE(t, 0u);

  struct Case {
    const char* name;
    HTEXTURE tex;
    int x, y;
    int alpha;
  } cases[] = {
      {"file, first column", file, 0, 0, 0},
      {"file, inside", file, 7, 3, 140},
      {"file, last texel of the picture", file, 11, 9, 220},
      {"file, padding right", file, 12, 0, 0},
      {"file, padding below", file, 0, 15, 0},
      {"file, outside the texture", file, 16, 0, -1},
      {"file, negative", file, -1, 0, -1},
      {"opaque file", opaque, 15, 15, 255},
      {"opaque file, padding", opaqueSmall, 10, 2, 0},
      {"opaque file, inside", opaqueSmall, 9, 5, 255},
      {"from memory", memory, 7, 3, 140},
      {"from memory, padding", memory, 13, 3, 0},
      {"format of its own", dds, 0, 0, -1},
      {"made and written", made, 2, 2, 0x40},
      {"made, padding", made, 3, 0, 0},
      {"render target", targetTexture, 7, 7, 255},
      {"no such texture", 9999, 0, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(kesTextureAlpha(kes, c.tex, c.x, c.y), c.alpha) << c.name;
  EXPECT_EQ(kesTextureAlpha(nullptr, file, 7, 3), -1);

  // Freed, the texture answers nothing.
  kes->Texture_Free(file);
  EXPECT_EQ(kesTextureAlpha(kes, file, 7, 3), -1);
}

TEST_F(TextureTest, AFileTextureKeepsOnlyTheAlphaAroundItsVisibleTexelsAndLocksGiveTheWholePicture) {
  // 40 x 20 (a 64 x 32 texture): visible texels only in columns 10 to 29
  // of rows 5 to 14, with graded alpha and a transparent hole; the rest
  // transparent red, whose colour a lock must still give.
  std::vector<uint32_t> px(40 * 20, 0x00FF0000u);
  for (int y = 5; y < 15; ++y)
    for (int x = 10; x < 30; ++x) px[size_t(y * 40 + x)] = uint32_t(x * 8 + y) << 24 | 0x123456u;
  px[size_t(9 * 40 + 20)] = 0x00ABCDEFu;
  const HTEXTURE tex = kes->Texture_Load(testsupport::WriteTempFile("pics/margins.png", fixtures::Png(px, 40, 20)).c_str());
  const HTEXTURE opaque = kes->Texture_Load(testsupport::WriteTempFile("pics/full.png", fixtures::Png(kOpaque, 16, 16)).c_str());
  const HTEXTURE clear = kes->Texture_Load(
      testsupport::WriteTempFile("pics/clear.png", fixtures::Png(std::vector<uint32_t>(12 * 10, 0x00FFFFFFu), 12, 10))
          .c_str());
  const std::string png = fixtures::Png(px, 40, 20);
  const HTEXTURE memory = kes->Texture_Load(png.data(), uint32_t(png.size()));
  for (HTEXTURE t : {tex, opaque, clear, memory}) ASSERT_NE(t, 0u);
  // Drawn, the pictures waiting for the device go up.
  ASSERT_TRUE(kes->Gfx_BeginScene());
  for (HTEXTURE t : {tex, opaque, clear, memory}) {
    kesQuad q = Quad(0, 0, 8, 8, 0xFFFFFFFFu, t);
    kes->Gfx_RenderQuad(&q);
  }
  kes->Gfx_EndScene();

  EXPECT_EQ(kesTextureCpuBytes(kes, tex), 20u * 10u) << "the alpha of the visible rectangle only";
  EXPECT_EQ(kesTextureCpuBytes(kes, opaque), 0u);
  EXPECT_EQ(kesTextureCpuBytes(kes, clear), 0u);
  EXPECT_EQ(kesTextureCpuBytes(kes, memory), 64u * 32u * 4u) << "nothing else gives its texels again";
  EXPECT_EQ(kesTextureCpuBytes(kes, 9999), 0u);
  EXPECT_EQ(kesTextureCpuBytes(nullptr, tex), 0u);

  struct Case {
    int x, y;
    int alpha;
  } cases[] = {{10, 5, 10 * 8 + 5},  {29, 5, 29 * 8 + 5}, {10, 14, 10 * 8 + 14}, {29, 14, 29 * 8 + 14},
               {20, 9, 0},           {9, 5, 0},           {30, 10, 0},           {15, 4, 0},
               {15, 15, 0},          {0, 0, 0},           {39, 19, 0},           {45, 3, 0},
               {3, 25, 0},           {64, 0, -1},         {0, -1, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(kesTextureAlpha(kes, tex, c.x, c.y), c.alpha) << "at " << c.x << ", " << c.y;
  EXPECT_EQ(kesTextureAlpha(kes, clear, 5, 5), 0);
  EXPECT_EQ(kesTextureAlpha(kes, clear, 12, 5), 0);
  EXPECT_EQ(kesTextureAlpha(kes, opaque, 15, 0), 0xFF);

  // A lock gives the whole picture, transparent texels with their colours,
  // and the padding; afterwards the texture keeps only its alpha again.
  const uint32_t* p = kes->Texture_Lock(tex);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(kesTextureCpuBytes(kes, tex), 64u * 32u * 4u + 20u * 10u) << "while locked";
  int wrong = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) wrong += p[y * 64 + x] != (x < 40 && y < 20 ? px[size_t(y * 40 + x)] : 0u);
  EXPECT_EQ(wrong, 0);
  kes->Texture_Unlock(tex);
  EXPECT_EQ(kesTextureCpuBytes(kes, tex), 20u * 10u);
  // A rectangle lock in a transparent margin.
  const uint32_t* margin = kes->Texture_Lock(tex, true, 2, 1, 1, 1);
  ASSERT_NE(margin, nullptr);
  EXPECT_EQ(*margin, 0x00FF0000u);
  kes->Texture_Unlock(tex);

  // Written through a lock in its margin, the texture keeps its texels and
  // hit tests read what was written.
  uint32_t* w = kes->Texture_Lock(tex, false, 2, 1, 1, 1);
  ASSERT_NE(w, nullptr);
  *w = 0x80000000u;
  kes->Texture_Unlock(tex);
  EXPECT_EQ(kesTextureAlpha(kes, tex, 2, 1), 0x80);
  EXPECT_EQ(kesTextureAlpha(kes, tex, 29, 14), 29 * 8 + 14);
  EXPECT_EQ(kesTextureCpuBytes(kes, tex), 64u * 32u * 4u);
  for (HTEXTURE t : {tex, opaque, clear, memory}) kes->Texture_Free(t);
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
