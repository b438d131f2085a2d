// Pictures decoded ahead on the worker thread: what is taken matches what
// the decoder gives, an entry is taken once, a queued entry is decoded by
// the taker, damaged files and the budget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "engine/ImageDecode.h"
#include "engine/PicturePrefetch.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(PicturePrefetchTest, TakenPicturesMatchTheDecoderAndAreTakenOnce) {
  kes::PicturePrefetch prefetch;
  // Many pictures, so that some are still queued when they are taken and
  // some are done: every one comes out as the decoder makes it.
  std::vector<std::string> files;
  for (int i = 0; i < 40; ++i) {
    const std::vector<uint32_t> px = fixtures::Quadrants(0xFF000000u | uint32_t(i), 0xFF00FF00u, 0xFF0000FFu,
                                                         0x88FFFFFFu, 16 + 2 * (i % 5));
    files.push_back(fixtures::Png(px, 16 + 2 * (i % 5), 16 + 2 * (i % 5)));
    ASSERT_TRUE(prefetch.Add("p" + std::to_string(i), Bytes(files.back())));
  }
  EXPECT_FALSE(prefetch.Add("p3", Bytes(files[3]))) << "a name is held once";
  for (int i = 39; i >= 0; --i) {
    kesimg::Image expected, taken;
    ASSERT_TRUE(kesimg::DecodeImage(files[size_t(i)].data(), files[size_t(i)].size(), &expected));
    bool decoded = false;
    std::string error;
    ASSERT_TRUE(prefetch.Take("p" + std::to_string(i), &taken, &decoded, &error));
    EXPECT_TRUE(decoded) << error;
    EXPECT_EQ(taken.width, expected.width);
    EXPECT_EQ(taken.height, expected.height);
    EXPECT_EQ(taken.pixels, expected.pixels);
    EXPECT_FALSE(prefetch.Take("p" + std::to_string(i), &taken, &decoded, &error)) << "taken once";
  }
  EXPECT_EQ(prefetch.HeldCount(), 0u);
}

TEST(PicturePrefetchTest, DamagedFilesAndUnknownNames) {
  kes::PicturePrefetch prefetch;
  const std::string png = fixtures::Png(fixtures::Quadrants(), 16, 16);
  ASSERT_TRUE(prefetch.Add("cut", Bytes(png.substr(0, 50))));
  ASSERT_TRUE(prefetch.Add("text", Bytes("not an image at all")));
  kesimg::Image image;
  bool decoded = true;
  std::string error;
  for (const char* name : {"cut", "text"}) {
    decoded = true;
    error.clear();
    ASSERT_TRUE(prefetch.Take(name, &image, &decoded, &error)) << name;
    EXPECT_FALSE(decoded) << name;
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_TRUE(image.pixels.empty()) << name;
  }
  EXPECT_FALSE(prefetch.Take("never added", &image, &decoded, &error));
}

TEST(PicturePrefetchTest, TheBudgetRefusesWhatWouldPassItAndFreesWhatIsTaken) {
  // 16x16 is 1 KB of texels: two fit in 2 KB, a third does not.
  kes::PicturePrefetch prefetch(2048);
  const std::string png = fixtures::Png(fixtures::Quadrants(), 16, 16);
  EXPECT_TRUE(prefetch.Add("a", Bytes(png)));
  EXPECT_TRUE(prefetch.Add("b", Bytes(png)));
  EXPECT_FALSE(prefetch.Add("c", Bytes(png)));
  kesimg::Image image;
  bool decoded = false;
  std::string error;
  ASSERT_TRUE(prefetch.Take("a", &image, &decoded, &error));
  EXPECT_TRUE(prefetch.Add("c", Bytes(png))) << "a taken picture leaves the budget";
  prefetch.Clear();
  EXPECT_EQ(prefetch.HeldCount(), 0u);
  EXPECT_FALSE(prefetch.Take("b", &image, &decoded, &error));
  EXPECT_TRUE(prefetch.Add("b", Bytes(png))) << "a cleared budget takes pictures again";
}

}  // namespace
