// Theora decoding apart from the entity: the colour conversion, the packing
// of each chroma layout and picture offset, headers that make a movie
// unplayable, duplicate frames, and the queue kept ahead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/MovieDecoder.h"
#include "support/test_support.h"
#include "tools/movie/MovieWriter.h"

namespace {

using OrvexFramework::CMovieDecoder;
using OrvexFramework::CMovieFrame;
using OrvexFramework::MoviePixelFormat;
using OrvexFramework::MoviePlane;
using OrvexFramework::YCbCrToARGB;
using Open = CMovieDecoder::OpenResult;
using moviewriter::Chroma;
using moviewriter::ColourRun;
using moviewriter::MovieSpec;

// Opaque ARGB colours in the same layout YCbCrToARGB returns.
constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u, kWhite = 0xFFFFFFFFu;

// Luma goes in bits 16..23, Cb in 8..15 and Cr in 0..7. Word(16, 128, 128) is 0x108080.
uint32_t Word(int y, int cb, int cr) { return uint32_t(y) << 16 | uint32_t(cb) << 8 | uint32_t(cr); }

// Whether two ARGB colours differ by at most `tolerance` in every channel
// (the encoder is lossy).
testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 12) {
  // All four bytes are compared, alpha included, at shifts 0, 8, 16 and 24.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance)
      return testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return testing::AssertionSuccess();
}

// The colour of pixel (x, y) of a decoded frame.
uint32_t ColourAt(const CMovieDecoder& decoder, const CMovieFrame& frame, int x, int y) {
  // Pixels are row-major at picture width. at() throws if (x, y) falls outside the decoded
  // picture.
  return YCbCrToARGB(frame.pixels.at(size_t(y) * size_t(decoder.GetPictureWidth()) + size_t(x)));
}

// ---- Conversion ----

struct ConversionCase {
  const char* name;
  uint32_t word;
  uint32_t argb;
};

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class YCbCrConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(YCbCrConversion, GivesTheStudioRangeColour) {
  // Studio range maps Y 16..235 onto 0..255. Y 126 gives (126 - 16) * 255 / 219 ≈ 128, which is
  // 0x80. Values outside the range clamp.
  EXPECT_EQ(YCbCrToARGB(GetParam().word), GetParam().argb) << std::hex << GetParam().word;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, YCbCrConversion,
    testing::Values(ConversionCase{"BlackAtY16", Word(16, 128, 128), 0xFF000000u},
                    ConversionCase{"WhiteAtY235", Word(235, 128, 128), 0xFFFFFFFFu},
                    ConversionCase{"MidGrey", Word(126, 128, 128), 0xFF808080u},
                    ConversionCase{"LumaAboveTheRangeClampsTo255", Word(255, 128, 128), 0xFFFFFFFFu},
                    ConversionCase{"LumaBelowTheRangeClampsTo0", Word(0, 128, 128), 0xFF000000u},
                    ConversionCase{"StrongRedClampsGreenAndBlue", Word(81, 90, 240), 0xFFFF0000u},
                    ConversionCase{"PureBlueOfTheMatrix", Word(41, 240, 110), 0xFF0000FFu},
                    ConversionCase{"AllChannelsInRange", Word(100, 150, 90), 0xFF25788Eu}),
    [](const testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

// ---- Packing ----

// Planes whose samples tell where they were read: luma x + 10·y, Cb
// 100 + x + 10·y and Cr 200 + x + 10·y in each plane's own coordinates.
struct Planes {
  std::vector<unsigned char> data[3];
  MoviePlane planes[3];
  Planes(int width, int height, MoviePixelFormat format) {
    // For an 8 x 6 frame, chroma is 8 x 6 at 444, 4 x 6 at 422 and 4 x 3 at 420.
    const int cw = format == MoviePixelFormat::k444 ? width : width / 2;
    const int ch = format == MoviePixelFormat::k420 ? height / 2 : height;
    const int sizes[3][2] = {{width, height}, {cw, ch}, {cw, ch}};
    for (int p = 0; p < 3; ++p) {
      // Because of the extra 3 bytes per row, a packer that stepped by width instead of stride
      // would read samples from the wrong row.
      const int stride = sizes[p][0] + 3;  // rows padded, as decoders do
      data[p].assign(size_t(stride) * size_t(sizes[p][1]), 0);
      for (int y = 0; y < sizes[p][1]; ++y)
        for (int x = 0; x < sizes[p][0]; ++x) data[p][size_t(y * stride + x)] = (unsigned char)(p * 100 + x + 10 * y);
      // Each plane records its size, its padded stride and a pointer into data, so the Planes
      // object must outlive every use of planes.
      planes[p] = {sizes[p][0], sizes[p][1], stride, data[p].data()};
    }
  }
};

struct PackCase {
  const char* name;
  MoviePixelFormat format;
  int picX, picY;
  int col, row;           // a pixel of the picture
  int y, cb, cr;          // the samples it must carry
};

void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }

class MoviePacking : public testing::TestWithParam<PackCase> {};

TEST_P(MoviePacking, TakesEachPlaneAtItsOwnSubsampling) {
  const PackCase& c = GetParam();
  // A 5 x 3 picture taken from an 8 x 6 frame at (picX, picY).
  Planes planes(8, 6, c.format);
  const int w = 5, h = 3;
  std::vector<uint32_t> out(size_t(w * h), 0xDEADBEEFu);
  OrvexFramework::PackMoviePicture(planes.planes, c.format, c.picX, c.picY, w, h, out.data());
  // The luma sample is read at frame position (picX + col, picY + row). Chroma is read at that
  // frame position scaled by the subsampling.
  EXPECT_EQ(out[size_t(c.row * w + c.col)], Word(c.y, 100 + c.cb, 200 + c.cr));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoviePacking,
    testing::Values(
        PackCase{"Chroma420SharedByTwoByTwo", MoviePixelFormat::k420, 0, 0, 3, 1, 13, 1, 1},
        PackCase{"Chroma420LastPixel", MoviePixelFormat::k420, 0, 0, 4, 2, 24, 12, 12},
        PackCase{"Chroma422HalvedAcrossOnly", MoviePixelFormat::k422, 0, 0, 3, 2, 23, 21, 21},
        PackCase{"Chroma444FullResolution", MoviePixelFormat::k444, 0, 0, 3, 2, 23, 23, 23},
        PackCase{"OffsetPicture420", MoviePixelFormat::k420, 1, 1, 2, 1, 23, 11, 11},
        PackCase{"OffsetPicture420FirstPixel", MoviePixelFormat::k420, 3, 3, 0, 0, 33, 11, 11},
        PackCase{"OffsetPicture422", MoviePixelFormat::k422, 3, 2, 0, 1, 33, 31, 31},
        PackCase{"OffsetPicture444", MoviePixelFormat::k444, 2, 1, 4, 2, 36, 36, 36}),
    [](const testing::TestParamInfo<PackCase>& info) { return std::string(info.param.name); });

// ---- Movies ----

TEST(MovieDecoder, DecodesRunsOfColoursInOrder) {
  MovieSpec spec;
  spec.width = 32;
  spec.height = 16;
  CMovieDecoder decoder;
  // Runs of three red pictures then two blue pictures, five frames in all.
  ASSERT_EQ(decoder.OpenMemory(moviewriter::SolidColourMovie(spec, {{kRed, 3}, {kBlue, 2}})), Open::Opened);
  EXPECT_EQ(decoder.GetPictureWidth(), 32);
  EXPECT_EQ(decoder.GetPictureHeight(), 16);
  EXPECT_EQ(decoder.GetFpsNumerator(), 25u);
  EXPECT_EQ(decoder.GetFpsDenominator(), 1u);
  // The default queue limit of 10 holds all five frames, so opening already reaches the end of the
  // video.
  EXPECT_TRUE(decoder.IsEndOfVideo());  // five frames fit the queue
  // The encoder writes a repeated picture as a duplicate frame, which keeps
  // the picture before it.
  const uint32_t expected[] = {kRed, kRed, kRed, kBlue, kBlue};
  std::vector<uint32_t> shown;
  for (uint32_t i = 0; i < 5; ++i) {
    const CMovieFrame* frame = decoder.Front();
    ASSERT_NE(frame, nullptr) << i;
    EXPECT_EQ(frame->index, i);
    // A duplicate frame has no pixels, so shown keeps the last picture that had some, as a player
    // would.
    if (!frame->pixels.empty()) shown = frame->pixels;
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(Near(YCbCrToARGB(shown.front()), expected[i])) << "frame " << i;
    EXPECT_TRUE(Near(YCbCrToARGB(shown.back()), expected[i])) << "frame " << i;
    // IsFinished becomes true only once the last frame has been popped, not when decoding ends.
    EXPECT_FALSE(decoder.IsFinished());
    decoder.PopFront();
  }
  EXPECT_EQ(decoder.Front(), nullptr);
  EXPECT_TRUE(decoder.IsFinished());
}

TEST(MovieDecoder, KeepsNoMoreThanTheLimitQueuedAhead) {
  MovieSpec spec;
  CMovieDecoder decoder;
  // 14 frames against a queue limit of 10: opening fills the queue and stops.
  ASSERT_EQ(decoder.OpenMemory(moviewriter::SolidColourMovie(spec, {{kRed, 14}})), Open::Opened);
  EXPECT_EQ(decoder.GetQueueLimit(), 10u);
  EXPECT_EQ(decoder.GetQueuedCount(), 10u);
  EXPECT_FALSE(decoder.IsEndOfVideo());
  decoder.PopFront();
  decoder.PopFront();
  // Two pops then a refill: the queue is back at 10, with 12 frames decoded in all.
  decoder.DecodeAhead();
  EXPECT_EQ(decoder.GetQueuedCount(), 10u);
  EXPECT_EQ(decoder.GetDecodedCount(), 12u);
  decoder.PopFront();
  decoder.PopFront();
  decoder.PopFront();
  decoder.DecodeAhead();
  EXPECT_TRUE(decoder.IsEndOfVideo());
  // Three more pops leave 7 queued. Only 2 frames remain undecoded, so the queue ends at 9 and the
  // video is exhausted.
  EXPECT_EQ(decoder.GetQueuedCount(), 9u);
}

TEST(MovieDecoder, DuplicateFramesTakeTheirIndexAndKeepThePreviousPicture) {
  MovieSpec spec;
  CMovieDecoder decoder;
  moviewriter::MovieWriter writer(spec);
  const size_t n = size_t(spec.width * spec.height);
  ASSERT_TRUE(writer.AddFrame(std::vector<uint32_t>(n, kRed), 2));
  ASSERT_TRUE(writer.AddFrame(std::vector<uint32_t>(n, kBlue)));
  ASSERT_TRUE(writer.AddFrame(std::vector<uint32_t>(n, kGreen)));
  ASSERT_EQ(decoder.OpenMemory(writer.Finish()), Open::Opened);
  std::vector<bool> hasPixels;
  std::vector<uint32_t> indices;
  for (const CMovieFrame* f = decoder.Front(); f; decoder.PopFront(), f = decoder.Front()) {
    indices.push_back(f->index);
    hasPixels.push_back(!f->pixels.empty());
  }
  EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
  // Red is frame 0, with its picture. Frames 1 and 2 come without pixels, then blue and green each
  // carry their picture.
  EXPECT_EQ(hasPixels, (std::vector<bool>{true, false, false, true, true}));
}

TEST(MovieDecoder, FramesDroppedOrSkippedHandTheirPictureToTheDuplicateAfterThem) {
  MovieSpec spec;
  // Frames are red at 0, blue at 1, blue's duplicates at 2 and 3, and green at 4.
  const std::string movie = moviewriter::SolidColourMovie(spec, {{kRed, 1}, {kBlue, 3, 2}, {kGreen, 1}});
  {
    CMovieDecoder decoder;
    // With a limit of 1, opening decodes only red.
    decoder.SetQueueLimit(1);
    ASSERT_EQ(decoder.OpenMemory(movie), Open::Opened);
    decoder.PopFront();        // red, shown
    decoder.DecodeAhead(2);    // blue (1) decoded but skipped, its duplicate (2) kept
    ASSERT_NE(decoder.Front(), nullptr);
    EXPECT_EQ(decoder.Front()->index, 2u);
    // Duplicates normally carry no pixels. Here the duplicate at the front holds blue's picture,
    // because blue itself never reached the queue.
    ASSERT_FALSE(decoder.Front()->pixels.empty());
    EXPECT_TRUE(Near(ColourAt(decoder, *decoder.Front(), 0, 0), kBlue));
  }
  {
    CMovieDecoder decoder;
    ASSERT_EQ(decoder.OpenMemory(movie), Open::Opened);
    decoder.DropBefore(2);  // red and blue dropped; the first duplicate stands for blue
    ASSERT_NE(decoder.Front(), nullptr);
    EXPECT_EQ(decoder.Front()->index, 2u);
    ASSERT_FALSE(decoder.Front()->pixels.empty());
    EXPECT_TRUE(Near(ColourAt(decoder, *decoder.Front(), 0, 0), kBlue));
    decoder.DropBefore(4);
    // The duplicate at 3 is dropped as well, and green at 4 comes with its own picture.
    EXPECT_EQ(decoder.Front()->index, 4u);
    EXPECT_TRUE(Near(ColourAt(decoder, *decoder.Front(), 0, 0), kGreen));
  }
}

// Pictures split into a red left part and a blue right part, in every
// chroma layout, odd and even sizes and at an offset in the frame.
struct LayoutCase {
  const char* name;
  Chroma chroma;
  int width, height, x, y;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class MovieLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(MovieLayouts, DecodeToThePictureAsWritten) {
  const LayoutCase& c = GetParam();
  MovieSpec spec;
  spec.width = c.width;
  spec.height = c.height;
  spec.pictureX = c.x;
  spec.pictureY = c.y;
  spec.chroma = c.chroma;
  moviewriter::MovieWriter writer(spec);
  ASSERT_TRUE(writer.Ok());
  // / binds before &, so the split is half the width rounded down to an even column. For example,
  // 17 gives 8, 13 gives 6 and 11 gives 4.
  const int split = c.width / 2 & ~1;  // on a chroma boundary
  std::vector<uint32_t> picture(size_t(c.width * c.height));
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) picture[size_t(y * c.width + x)] = y == 0 ? kWhite : x < split ? kRed : kBlue;
  ASSERT_TRUE(writer.AddFrame(picture));
  CMovieDecoder decoder;
  ASSERT_EQ(decoder.OpenMemory(writer.Finish()), Open::Opened);
  EXPECT_EQ(decoder.GetPictureWidth(), c.width);
  EXPECT_EQ(decoder.GetPictureHeight(), c.height);
  EXPECT_EQ(decoder.GetPictureX(), c.x);
  EXPECT_EQ(decoder.GetPictureY(), c.y);
  const CMovieFrame* frame = decoder.Front();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->pixels.size(), size_t(c.width * c.height));
  // Away from the edges where chroma samples are shared.
  const int inner = c.chroma == Chroma::k420 ? 2 : 1;
  EXPECT_TRUE(Near(ColourAt(decoder, *frame, 0, c.height - 1), kRed, 24));
  EXPECT_TRUE(Near(ColourAt(decoder, *frame, c.width - 1, c.height - 1), kBlue, 24));
  EXPECT_TRUE(Near(ColourAt(decoder, *frame, c.width - 1, inner), kBlue, 24));
  // Only alpha and green are kept. Red and blue both have green 0, so a high green here shows
  // white.
  EXPECT_TRUE(Near(ColourAt(decoder, *frame, c.width / 2, 0) & 0xFF00FF00u, 0xFF00FF00u, 24))
      << "the top row is white";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovieLayouts,
    testing::Values(LayoutCase{"Even420", Chroma::k420, 32, 16, 0, 0}, LayoutCase{"Odd420", Chroma::k420, 17, 9, 0, 0},
                    LayoutCase{"Even422", Chroma::k422, 24, 12, 0, 0}, LayoutCase{"Odd422", Chroma::k422, 13, 7, 0, 0},
                    LayoutCase{"Even444", Chroma::k444, 20, 10, 0, 0}, LayoutCase{"Odd444", Chroma::k444, 11, 5, 0, 0},
                    LayoutCase{"Offset420", Chroma::k420, 12, 8, 4, 6}, LayoutCase{"OddOffset444", Chroma::k444, 9, 5, 3, 5},
                    LayoutCase{"Offset422", Chroma::k422, 10, 6, 2, 4}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(MovieDecoder, FindsTheTheoraStreamAfterAVorbisOne) {
  MovieSpec spec;
  spec.audio = true;
  spec.audioFirst = true;
  CMovieDecoder decoder;
  ASSERT_EQ(decoder.OpenMemory(moviewriter::SolidColourMovie(spec, {{kGreen, 4}})), Open::Opened);
  EXPECT_EQ(decoder.GetQueuedCount(), 4u);
  EXPECT_TRUE(Near(ColourAt(decoder, *decoder.Front(), 3, 3), kGreen));
}

TEST(MovieDecoder, OpensAFileThroughThePathResolver) {
  MovieSpec spec;
  testsupport::WriteTempFile("Movies/Clip.ogv", moviewriter::SolidColourMovie(spec, {{kRed, 2}}));
  CMovieDecoder decoder;
  // The file was written as "Movies/Clip.ogv". Opening it with other letter case and a backslash
  // still finds it.
  EXPECT_EQ(decoder.OpenFile(testsupport::TempDir() + "movies\\clip.OGV"), Open::Opened);
  EXPECT_EQ(decoder.GetQueuedCount(), 2u);
  // A failed open leaves the decoder closed even though the previous open succeeded.
  EXPECT_EQ(decoder.OpenFile(testsupport::TempDir() + "Movies/missing.ogv"), Open::CantOpen);
  EXPECT_FALSE(decoder.IsOpen());
}

// Files that hold no playable Theora stream. Byte offsets are those of the
// identification header: frame width in macroblocks at 10, picture width
// at 14, frame-rate numerator at 22 and denominator at 26 (big-endian).
struct UnplayableCase {
  const char* name;
  std::vector<std::pair<size_t, unsigned char>> patches;
  // With bytes set, the file is those bytes. With vorbisOnly, it is a Vorbis-only Ogg. Otherwise
  // it is a three-frame red movie, with patches written into its first packet.
  bool vorbisOnly = false;
  size_t truncateTo = 0;  // 0: whole file
  const char* bytes = nullptr;
};

void PrintTo(const UnplayableCase& c, std::ostream* os) { *os << c.name; }

class UnplayableMovie : public testing::TestWithParam<UnplayableCase> {};

TEST_P(UnplayableMovie, CountsAsNoTheoraStream) {
  const UnplayableCase& c = GetParam();
  std::string file;
  if (c.bytes) {
    file = c.bytes;
  } else if (c.vorbisOnly) {
    file = moviewriter::VorbisOnlyOgg(0.5);
  } else {
    MovieSpec spec;
    file = moviewriter::SolidColourMovie(spec, {{kRed, 3}});
    for (const auto& patch : c.patches) ASSERT_TRUE(moviewriter::PatchFirstPacket(file, patch.first, patch.second));
  }
  if (c.truncateTo) file.resize(c.truncateTo);
  CMovieDecoder decoder;
  // Every case is reported as NoTheora, never as CantOpen, because the bytes were supplied
  // directly rather than read from a file.
  EXPECT_EQ(decoder.OpenMemory(file), Open::NoTheora);
  EXPECT_FALSE(decoder.IsOpen());
  EXPECT_EQ(decoder.Front(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnplayableMovie,
    testing::Values(UnplayableCase{"VorbisOnly", {}, true},
                    UnplayableCase{"NotOggAtAll", {}, false, 0, "RIFF....AVI LIST"},
                    UnplayableCase{"EmptyFile", {}, false, 0, ""},
                    UnplayableCase{"ZeroFrameRateNumerator", {{22, 0}, {23, 0}, {24, 0}, {25, 0}}},
                    UnplayableCase{"ZeroFrameRateDenominator", {{26, 0}, {27, 0}, {28, 0}, {29, 0}}},
                    // 520 macroblocks (8320 pixels) wide, a picture of 8200.
                    UnplayableCase{"PictureWiderThan8192", {{10, 0x02}, {11, 0x08}, {14, 0x00}, {15, 0x20}, {16, 0x08}}},
                    UnplayableCase{"HeadersCutShort", {}, false, 200}),
    [](const testing::TestParamInfo<UnplayableCase>& info) { return std::string(info.param.name); });

}  // namespace
