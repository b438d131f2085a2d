// The AVI frame source over the committed tiny files (made by
// tools/make_test_avis.sh): the information, the depth frames come out at,
// bottom-up rows padded to 4 bytes, decoding forward and seeking back, and
// files that give no frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/AviFrameSource.h"
#include "support/test_support.h"

namespace {

using plat::AviFrameSource;

std::string Fixture(const std::string& name) { return testsupport::SourceDir() + "tests/fixtures/avi/" + name; }

// The colour the generator gave pixel (x, y) of frame f, as blue, green, red.
struct Bgr {
  int b, g, r;
};
Bgr Written(int f, int x, int y) { return {64 * f + 24, 64 * y + 16, 32 * x + 8}; }

uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The blue, green, red and fourth byte of pixel (x, y), top row 0, of a
// bitmap from the source.
struct Read {
  Bgr bgr;
  int fourth;
};
Read PixelOf(const uint8_t* bitmap, int x, int y) {
  const int width = int(Get32(bitmap + 4)), height = int(Get32(bitmap + 8));
  const int bits = bitmap[14];
  const size_t stride = (size_t(width) * size_t(bits / 8) + 3) & ~size_t(3);
  const uint8_t* p = bitmap + 40 + size_t(height - 1 - y) * stride + size_t(x) * size_t(bits / 8);
  if (bits == 16) {
    const int v = p[0] | p[1] << 8;
    return {{(v & 31) << 3, ((v >> 5) & 31) << 3, ((v >> 10) & 31) << 3}, -1};
  }
  return {{p[0], p[1], p[2]}, bits == 32 ? p[3] : -1};
}

struct FileCase {
  const char* name;
  const char* file;
  int width, height, bits;
  int tolerance;  // the compressed file is lossy
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class AviFiles : public testing::TestWithParam<FileCase> {};

TEST_P(AviFiles, GiveEveryFrameBottomUpAtTheirDepth) {
  const FileCase& c = GetParam();
  std::unique_ptr<AviFrameSource> source = AviFrameSource::Open(Fixture(c.file));
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->HasVideoStream());
  EXPECT_EQ(source->Width(), c.width);
  EXPECT_EQ(source->Height(), c.height);
  EXPECT_EQ(double(source->Scale()) / source->Rate(), 0.1);
  EXPECT_EQ(source->StreamStart(), 0);
  EXPECT_EQ(source->StreamLength(), 3);
  EXPECT_EQ(source->BitCount(), c.bits);
  // In order, then back to the start, then a jump forward.
  for (int f : {0, 1, 2, 0, 2, 1}) {
    const uint8_t* bitmap = source->GetFrame(f);
    ASSERT_NE(bitmap, nullptr) << "frame " << f;
    EXPECT_EQ(Get32(bitmap), 40u);
    EXPECT_EQ(int(Get32(bitmap + 4)), c.width);
    EXPECT_EQ(int(Get32(bitmap + 8)), c.height) << "positive: bottom-up";
    EXPECT_EQ(bitmap[14], c.bits);
    const size_t stride = (size_t(c.width) * size_t(c.bits / 8) + 3) & ~size_t(3);
    EXPECT_EQ(Get32(bitmap + 20), stride * size_t(c.height));
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const Read px = PixelOf(bitmap, x, y);
        const Bgr want = Written(f, x, y);
        EXPECT_LE(std::abs(px.bgr.b - want.b) + std::abs(px.bgr.g - want.g) + std::abs(px.bgr.r - want.r),
                  c.tolerance)
            << c.file << " frame " << f << " pixel " << x << "," << y << ": " << px.bgr.b << " " << px.bgr.g
            << " " << px.bgr.r;
        if (c.bits == 32) {
          EXPECT_EQ(px.fourth, 0x40 + 0x40 * f) << "the stream's alpha is kept";
        }
      }
    }
  }
  EXPECT_EQ(source->GetFrame(3), nullptr);
  EXPECT_EQ(source->GetFrame(-1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, AviFiles,
                         testing::Values(FileCase{"Raw16OddWidth", "raw16_5x3.avi", 5, 3, 16, 0},
                                         FileCase{"Raw16", "raw16_8x4.avi", 8, 4, 16, 0},
                                         FileCase{"Raw24OddWidth", "raw24_5x3.avi", 5, 3, 24, 0},
                                         FileCase{"Raw24", "raw24_8x4.avi", 8, 4, 24, 0},
                                         FileCase{"Raw32OddWidth", "raw32_5x3.avi", 5, 3, 32, 0},
                                         FileCase{"Raw32", "raw32_8x4.avi", 8, 4, 32, 0},
                                         FileCase{"CompressedComesOutAt24Bits", "mpeg4_8x4.avi", 8, 4, 24, 100}),
                         [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(AviFrameSource, OpensFromMemoryAsFromAFile) {
  const std::string bytes = testsupport::ReadFile(Fixture("raw24_5x3.avi"));
  ASSERT_FALSE(bytes.empty());
  std::unique_ptr<AviFrameSource> source = AviFrameSource::OpenMemory(bytes);
  ASSERT_NE(source, nullptr);
  const uint8_t* bitmap = source->GetFrame(2);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(PixelOf(bitmap, 4, 0).bgr.r, 32 * 4 + 8);
  EXPECT_EQ(PixelOf(bitmap, 4, 0).bgr.b, 64 * 2 + 24);
}

TEST(AviFrameSource, GivesNothingForFilesThatAreNotAvi) {
  EXPECT_EQ(AviFrameSource::Open(Fixture("none.avi")), nullptr);
  EXPECT_EQ(AviFrameSource::OpenMemory(""), nullptr);
  EXPECT_EQ(AviFrameSource::OpenMemory("RIFF\x04\0\0\0AVI "), nullptr);
  const std::string ogg = testsupport::ReadFile(testsupport::SourceDir() + "data/Sound/OnWindow.ogg");
  EXPECT_EQ(AviFrameSource::OpenMemory(ogg), nullptr);
  // A file cut in the middle of its frames gives the frames it holds.
  std::string cut = testsupport::ReadFile(Fixture("raw24_8x4.avi"));
  cut.resize(cut.size() / 2);
  std::unique_ptr<AviFrameSource> source = AviFrameSource::OpenMemory(cut);
  if (source && source->HasVideoStream())
    for (int f = 0; f < source->StreamLength(); ++f) source->GetFrame(f);  // no crash, no over-read
}

}  // namespace
