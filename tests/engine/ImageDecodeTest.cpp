// Image decoding to ARGB texels: every file kind the textures accept, the
// DDS reader's size checks, and power-of-two padding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ImageDecode.h"
#include "ImageFixtures.h"

namespace {

using kesimg::FileFormat;

constexpr int kSide = 16;
// Every texel is fully opaque, so formats without alpha (BMP, PPM, JPEG, DXT1 and the alpha-less
// DDS layouts) can still be compared exactly. kTranslucent is used with the formats that carry
// alpha.
const std::vector<uint32_t> kOpaque = fixtures::Quadrants(0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu);
const std::vector<uint32_t> kTranslucent = fixtures::Quadrants();

// Returns the largest absolute difference over the four 8-bit channels. For example, 0xFF102030
// and 0xFF0F2435 differ by 0, 1, 4 and 5, giving 5.
int ChannelDistance(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8)
    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}

// expected points at one of the file-scope texel vectors, which outlive every case. format is the
// source-format tag DecodeImage must report, while the texels themselves are always ARGB.
struct FormatCase {
  const char* name;
  std::string file;
  const std::vector<uint32_t>* expected;
  FileFormat format;
  bool lossy;  // compared at the quadrant centres with a tolerance
};

// The DDS rows vary the channel masks and bit depth. 32-bit masks in ARGB order with an alpha mask
// report kA8R8G8B8, and the same masks with a zero alpha mask report kX8R8G8B8. Swapped red and
// blue masks, 24-bit, 16-bit and the three DXT kinds report kOther, yet all of them decode to the
// same ARGB texels.
std::vector<FormatCase> FormatCases() {
  const int s = kSide;
  return {
      {"png", fixtures::Png(kTranslucent, s, s), &kTranslucent, FileFormat::kA8R8G8B8, false},
      {"tga", fixtures::Tga(kTranslucent, s, s), &kTranslucent, FileFormat::kA8R8G8B8, false},
      {"bmp", fixtures::Bmp(kOpaque, s, s), &kOpaque, FileFormat::kA8R8G8B8, false},
      {"ppm", fixtures::Ppm(kOpaque, s, s), &kOpaque, FileFormat::kA8R8G8B8, false},
      {"jpeg", fixtures::Jpeg(kOpaque, s, s), &kOpaque, FileFormat::kA8R8G8B8, true},
      {"dds argb", fixtures::DdsRgb(kTranslucent, s, s, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u),
       &kTranslucent, FileFormat::kA8R8G8B8, false},
      {"dds xrgb", fixtures::DdsRgb(kOpaque, s, s, 32, 0xFF0000, 0xFF00, 0xFF, 0), &kOpaque,
       FileFormat::kX8R8G8B8, false},
      {"dds abgr", fixtures::DdsRgb(kTranslucent, s, s, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u),
       &kTranslucent, FileFormat::kOther, false},
      {"dds rgb24", fixtures::DdsRgb(kOpaque, s, s, 24, 0xFF0000, 0xFF00, 0xFF, 0), &kOpaque,
       FileFormat::kOther, false},
      {"dds r5g6b5", fixtures::DdsRgb(kOpaque, s, s, 16, 0xF800, 0x07E0, 0x001F, 0), &kOpaque,
       FileFormat::kOther, false},
      {"dxt1", fixtures::DdsDxt(kOpaque, s, s, 1), &kOpaque, FileFormat::kOther, false},
      {"dxt3", fixtures::DdsDxt(kTranslucent, s, s, 3), &kTranslucent, FileFormat::kOther, false},
      {"dxt5", fixtures::DdsDxt(kTranslucent, s, s, 5), &kTranslucent, FileFormat::kOther, false},
  };
}

// The file fails to decode with a reason, and leaves the image empty.
void ExpectRefused(const std::string& file) {
  // A refused decode must leave width 0 and no texels, and must fill in a non-empty reason.
  kesimg::Image img;
  std::string error;
  EXPECT_FALSE(kesimg::DecodeImage(file.data(), file.size(), &img, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(img.width, 0);
  EXPECT_TRUE(img.pixels.empty());
}

// img.dds must agree with IsDds on the same bytes. Lossless kinds are compared texel by texel; for
// a failing index i the message gives x = i % 16 and y = i / 16.
TEST(ImageDecode, EveryFormatGivesArgbTexelsTopRowFirst) {
  for (const FormatCase& c : FormatCases()) {
    SCOPED_TRACE(c.name);
    kesimg::Image img;
    std::string error;
    ASSERT_TRUE(kesimg::DecodeImage(c.file.data(), c.file.size(), &img, &error)) << error;
    EXPECT_EQ(img.width, kSide);
    EXPECT_EQ(img.height, kSide);
    EXPECT_EQ(img.format, c.format);
    EXPECT_EQ(img.dds, kesimg::IsDds(c.file.data(), c.file.size()));
    ASSERT_EQ(img.pixels.size(), size_t(kSide * kSide));
    if (c.lossy) {
      for (int y : {4, 12})
        for (int x : {4, 12}) {
          // Texels are row-major with the top row first, so (12,4) is index 4 * 16 + 12 = 76.
          const size_t i = size_t(y * kSide + x);
          EXPECT_LE(ChannelDistance(img.pixels[i], (*c.expected)[i]), 12) << x << "," << y;
        }
    } else {
      for (size_t i = 0; i < img.pixels.size(); ++i)
        ASSERT_EQ(img.pixels[i], (*c.expected)[i]) << "texel " << i % kSide << "," << i / kSide;
    }
  }
}

// A 6 x 5 image needs ceil(6/4) by ceil(5/4), which is 2 x 2 blocks. At 16 bytes per DXT5 block
// after the 128-byte header, the file holds 128 + 64 = 192 bytes. Texels in the partial blocks
// must still decode; the last one is index 29.
TEST(ImageDecode, DxtSizesThatAreNotMultiplesOfFour) {
  // 6x5 needs 2x2 blocks; one byte fewer must be refused.
  std::vector<uint32_t> px(6 * 5, 0xFF00FF00u);
  px[0] = 0xFFFF0000u;
  std::string file = fixtures::DdsDxt(px, 6, 5, 5);
  ASSERT_EQ(file.size(), 128u + 4 * 16);
  kesimg::Image img;
  ASSERT_TRUE(kesimg::DecodeImage(file.data(), file.size(), &img));
  EXPECT_EQ(img.width, 6);
  EXPECT_EQ(img.height, 5);
  EXPECT_EQ(img.pixels[0], 0xFFFF0000u);
  EXPECT_EQ(img.pixels[6 * 5 - 1], 0xFF00FF00u);
  // A failed decode into an Image that already holds a picture must empty its texels.
  EXPECT_FALSE(kesimg::DecodeImage(file.data(), file.size() - 1, &img));
  EXPECT_TRUE(img.pixels.empty());
}

TEST(ImageDecode, DamagedDdsFilesAreRefused) {
  const std::string dxt = fixtures::DdsDxt(kTranslucent, kSide, kSide, 5);
  const std::string argb =
      fixtures::DdsRgb(fixtures::Quadrants(0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x88FFFFFFu, 4), 4, 4, 32,
                       0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
  // The string is taken by value, so each case patches one 32-bit field of a fresh copy and dxt
  // and argb stay intact. Nesting two calls patches two fields.
  auto with = [](std::string s, size_t at, uint32_t v) {
    fixtures::Put32(s, at, v);
    return s;
  };
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"header cut short", dxt.substr(0, 127)},
      {"signature only", dxt.substr(0, 4)},
      {"last block missing a byte", dxt.substr(0, dxt.size() - 1)},
      {"last texel missing a byte", argb.substr(0, argb.size() - 1)},
      {"header size field", with(dxt, 4, 100)},
      {"pixel format size field", with(dxt, 76, 0)},
      {"zero width", with(dxt, 16, 0)},
      {"zero height", with(dxt, 12, 0)},
      {"too wide", with(dxt, 16, 9000)},
      {"huge claims, little data", with(with(argb, 16, 8192), 12, 8192)},
      {"unknown compression", with(dxt, 84, 0x32495441)},    // "ATI2"
      {"newer extended header", with(dxt, 84, 0x30315844)},  // "DX10"
      {"odd bit count", with(argb, 88, 12)},
      {"absurd bit count", with(argb, 88, 4000)},
      {"no format flags", with(argb, 80, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(c.file);
  }
}

// The inputs are: nothing at all, text, a PNG cut to 40 bytes, a tiny GIF and a Radiance picture.
// The last two are kinds the decoder does not take. A null pointer with a non-zero size is refused
// too.
TEST(ImageDecode, NonImagesAndUnwantedKindsAreRefused) {
  const std::string png = fixtures::Png(kTranslucent, kSide, kSide);
  const std::string cases[] = {
      "",
      "plain text, not an image",
      png.substr(0, 40),
      std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14),
      "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\x02\x02\x00\x01",
  };
  for (const std::string& data : cases) {
    kesimg::Image img;
    EXPECT_FALSE(kesimg::DecodeImage(data.data(), data.size(), &img)) << data.substr(0, 8);
    EXPECT_TRUE(img.pixels.empty());
  }
  kesimg::Image img;
  EXPECT_FALSE(kesimg::DecodeImage(nullptr, 10, &img));
}

TEST(ImageDecode, ImagesLargerThanTheLimitAreRefused) {
  // A PNG header that claims 9000 x 1 pixels.
  std::vector<uint32_t> row(9000, 0xFF123456u);
  // 9000 is wider than the 4096 side limit, so this is refused even though the fixture holds every
  // texel.
  const std::string wide = fixtures::Png(row, 9000, 1);
  kesimg::Image img;
  std::string error;
  EXPECT_FALSE(kesimg::DecodeImage(wide.data(), wide.size(), &img, &error));
  EXPECT_TRUE(img.pixels.empty());
}

// An 18-byte TGA header (no colour map) followed by the given bytes.
// type 2 is uncompressed true colour, 10 the same run-length coded.
std::string Tga(int type, int w, int h, int bits, const std::string& body, int idLength = 0) {
  // Width and height are little-endian: 7684 = 0x1E04 is stored as 0x04 then 0x1E. idLength makes
  // the decoder skip that many bytes before the texels.
  std::string s(18, '\0');
  s[0] = char(idLength);
  s[2] = char(type);
  s[12] = char(w & 0xFF);
  s[13] = char(w >> 8);
  s[14] = char(h & 0xFF);
  s[15] = char(h >> 8);
  s[16] = char(bits);
  s[17] = char(0x20);  // top row first
  return s + body;
}

// Writes the high byte first: 4000 = 0x0FA0 becomes 0x0F, 0xA0.
void PutBigEndian16(std::string& s, size_t at, int v) {
  s[at] = char((v >> 8) & 0xFF);
  s[at + 1] = char(v & 0xFF);
}

TEST(ImageDecode, ARunLengthTgaHeaderClaimingAHugePictureIsRefused) {
  // 20 bytes that claim 7684 x 8192 texels: two bytes of packets hold at
  // most 128 of them.
  const std::string file = Tga(10, 7684, 8192, 32, std::string(2, '\0'));
  ASSERT_EQ(file.size(), 20u);
  ExpectRefused(file);
}

TEST(ImageDecode, HeadersClaimingMoreTexelsThanTheDataHoldsAreRefused) {
  const std::string bmp = fixtures::Bmp(kOpaque, kSide, kSide);
  std::string bmpHuge = bmp;
  // Offsets 18 and 22 hold the BMP width and height. Setting them to 4000 claims 16 million texels
  // from a file sized for 256.
  fixtures::Put32(bmpHuge, 18, 4000);
  fixtures::Put32(bmpHuge, 22, 4000);

  const std::string jpeg = fixtures::Jpeg(kOpaque, kSide, kSide);
  std::string jpegHuge = jpeg;
  // The explicit count of 2 is needed for the marker bytes. If the marker is absent, the
  // expectation fails and the JPEG case is left unpatched.
  const size_t sof = jpegHuge.find("\xFF\xC0", 0, 2);
  EXPECT_NE(sof, std::string::npos);
  if (sof != std::string::npos) {
    PutBigEndian16(jpegHuge, sof + 5, 4000);  // height
    PutBigEndian16(jpegHuge, sof + 7, 4000);  // width
  }

  std::string pngHuge = fixtures::Png(kTranslucent, kSide, kSide);
  // Each IHDR field is a big-endian 32-bit value, written as a zero high half and 4000 in the low
  // half. 4000 stays under the side limit, so only the shortage of data can cause the refusal.
  for (size_t at : {size_t(16), size_t(20)}) {  // IHDR width and height, big-endian
    PutBigEndian16(pngHuge, at, 0);
    PutBigEndian16(pngHuge, at + 2, 4000);
  }

  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"run-length TGA, 16 megatexels from 20 bytes", Tga(10, 8192, 2048, 32, std::string(2, '\0'))},
      {"run-length TGA, one run short", Tga(10, 256, 1, 32, std::string(5, '\x7F'))},
      {"uncompressed TGA one byte short", Tga(2, 64, 64, 32, std::string(64 * 64 * 4 - 1, '\x7F'))},
      {"TGA identification field past the end", Tga(2, 1, 1, 32, std::string(4, '\x7F'), 200)},
      {"TGA header only", Tga(2, 4000, 4000, 24, "")},
      {"BMP claiming 4000 x 4000", bmpHuge},
      {"JPEG claiming 4000 x 4000", jpegHuge},
      {"PNG claiming 4000 x 4000", pngHuge},
      {"PGM claiming 4000 x 4000", "P5\n4000 4000\n255\n" + std::string(1000, '\x7F')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(c.file);
  }
}

// 512 packets of 128 texels cover 256 * 256 = 65536 texels exactly. The header 0xFF marks a run of
// 127 + 1 repeats. B, G, R, A of 0x30, 0x20, 0x10, 0x80 give the ARGB texel 0x80102030.
TEST(ImageDecode, FilesThatHoldAllTheirTexelsAtTheBoundDecode) {
  // 256 x 256 of one colour, run-length coded as tightly as the format
  // allows: 512 packets of 5 bytes, 128 texels each.
  std::string runs;
  for (int i = 0; i < 512; ++i) runs += std::string("\xFF\x30\x20\x10\x80", 5);  // B, G, R, A
  const std::string rle = Tga(10, 256, 256, 32, runs);
  // Uncompressed, exactly width * height * 4 bytes.
  const std::string raw = Tga(2, 64, 64, 32, std::string(64 * 64 * 4, '\x7F'));
  const struct {
    const char* name;
    const std::string& file;
    int side;
    uint32_t texel;
  } cases[] = {{"run-length", rle, 256, 0x80102030u}, {"uncompressed", raw, 64, 0x7F7F7F7Fu}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kesimg::Image img;
    std::string error;
    ASSERT_TRUE(kesimg::DecodeImage(c.file.data(), c.file.size(), &img, &error)) << error;
    EXPECT_EQ(img.width, c.side);
    EXPECT_EQ(img.height, c.side);
    ASSERT_EQ(img.pixels.size(), size_t(c.side) * size_t(c.side));
    EXPECT_EQ(img.pixels.front(), c.texel);
    EXPECT_EQ(img.pixels.back(), c.texel);
  }
}

// The DXT1 data is exactly 1024 x 1025 blocks of 8 bytes, and the PGM has one byte per texel. Both
// are complete, so only the 4096-row limit refuses them.
TEST(ImageDecode, PicturesAboveTheTexelLimitAreRefusedEvenWithAllTheirData) {
  // 4096 x 4096 is the limit: one more row is refused, whatever the kind.
  auto pgm = [](int w, int h) {
    return "P5\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" +
           std::string(size_t(w) * size_t(h), '\x40');
  };
  const std::string dxt1 = fixtures::DdsHeader(4096, 4097, 0x4, 0x31545844, 0, 0, 0, 0, 0) +  // "DXT1"
                           std::string(size_t(1024) * 1025 * 8, '\0');
  const std::string pgmOver = pgm(4096, 4097);
  kesimg::Image img;
  std::string error;
  for (const std::string* file : {&dxt1, &pgmOver}) {
    EXPECT_FALSE(kesimg::DecodeImage(file->data(), file->size(), &img, &error));
    EXPECT_TRUE(img.pixels.empty());
  }
}

TEST(ImageDecode, RoundUpToPowerOfTwo) {
  // Zero and negative inputs give 1, and exact powers of two are unchanged. For example, 513 goes
  // up to 1024 and 8192 stays 8192.
  const std::pair<int, int> cases[] = {{-3, 1},    {0, 1},     {1, 1},     {2, 2},      {3, 4},
                                       {200, 256}, {300, 512}, {512, 512}, {513, 1024}, {8192, 8192}};
  for (auto [n, expected] : cases) EXPECT_EQ(kesimg::RoundUpToPowerOfTwo(n), expected) << n;
}

TEST(ImageDecode, PaddingKeepsTexelsAndAddsTransparentBlack) {
  std::vector<uint32_t> px(3 * 5);
  // Each texel is unique and non-zero (0xFF000000 | (i + 1)), so a misplaced texel or padding in
  // the wrong place cannot match by chance.
  for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | uint32_t(i + 1);
  int w = 0, h = 0;
  std::vector<uint32_t> out = kesimg::PadToPowerOfTwo(px.data(), 3, 5, &w, &h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 8);
  ASSERT_EQ(out.size(), size_t(4 * 8));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) {
      // The row stride grows from 3 to 4, so source texel (2,4), at index 14, must land at index 4
      // * 4 + 2 = 18.
      const uint32_t expected = (x < 3 && y < 5) ? px[size_t(y * 3 + x)] : 0u;
      EXPECT_EQ(out[size_t(y * 4 + x)], expected) << x << "," << y;
    }
}

}  // namespace

namespace {

// KeepDecodedImages answers what decoding the same bytes answers: the same
// bytes give the kept picture, other bytes (of the same length too) their
// own, and a file that fails fails every time with its reason.
TEST(ImageDecode, KeptPicturesAreWhatDecodingTheSameBytesGives) {
  // The destructor turns keeping off even when an ASSERT leaves the test early, so later tests
  // decode fresh.
  struct Off {
    ~Off() { kesimg::KeepDecodedImages(false); }
  } off;
  kesimg::KeepDecodedImages(true);
  const std::string first = fixtures::Png(kTranslucent, kSide, kSide);
  const std::string plain = fixtures::Ppm(kOpaque, kSide, kSide);
  std::vector<uint32_t> otherTexels = kOpaque;
  otherTexels[5] = 0xFF123456u;
  const std::string other = fixtures::Ppm(otherTexels, kSide, kSide);
  // Equal sizes make sure kept pictures are told apart by their bytes, not by their length.
  ASSERT_EQ(other.size(), plain.size());
  const std::string dds = fixtures::DdsRgb(kOpaque, kSide, kSide, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  std::string damaged = first;
  // Half a PNG must fail in both rounds, with a reason, rather than being answered from a kept
  // result.
  damaged.resize(damaged.size() / 2);

  // Round 0 decodes and keeps each picture, and round 1 must return identical results.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "decoded" : "kept");
    kesimg::Image img;
    ASSERT_TRUE(kesimg::DecodeImage(first.data(), first.size(), &img));
    EXPECT_EQ(img.pixels, kTranslucent);
    ASSERT_TRUE(kesimg::DecodeImage(plain.data(), plain.size(), &img));
    EXPECT_EQ(img.pixels, kOpaque);
    ASSERT_TRUE(kesimg::DecodeImage(other.data(), other.size(), &img));
    EXPECT_EQ(img.pixels, otherTexels);
    ASSERT_TRUE(kesimg::DecodeImage(dds.data(), dds.size(), &img));
    EXPECT_TRUE(img.dds);
    EXPECT_EQ(img.format, FileFormat::kX8R8G8B8);
    EXPECT_EQ(img.pixels, kOpaque);
    ExpectRefused(damaged);
  }
  // A kept picture is a copy: changing it changes nothing kept.
  kesimg::Image img;
  ASSERT_TRUE(kesimg::DecodeImage(first.data(), first.size(), &img));
  // Changing the returned texels must not reach the kept picture: the next decode of the same
  // bytes gives kTranslucent again.
  img.pixels[0] = 0;
  ASSERT_TRUE(kesimg::DecodeImage(first.data(), first.size(), &img));
  EXPECT_EQ(img.pixels, kTranslucent);
}

}  // namespace
