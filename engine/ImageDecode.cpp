#include "engine/ImageDecode.h"

#include <squish.h>
#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace kesimg {

namespace {

void Fail(std::string* error, const char* text) {
  if (error) *error = text;
}

bool StartsWith(const uint8_t* p, size_t size, const char* magic, size_t n) {
  return size >= n && std::memcmp(p, magic, n) == 0;
}

uint32_t ReadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
         (uint32_t(uint8_t(d)) << 24);
}

// Layout of the 124-byte header that follows the signature.
constexpr size_t kDdsHeaderEnd = 128;
constexpr uint32_t kDdsHeaderSize = 124;
constexpr uint32_t kDdsPixelFormatSize = 32;
enum : uint32_t {
  kPfAlphaPixels = 0x1,
  kPfFourCC = 0x4,
  kPfRgb = 0x40,
  kPfLuminance = 0x20000,
};

// One channel of an uncompressed texel, described by its bit mask.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint64_t max = 0;  // mask >> shift
  explicit Channel(uint32_t m) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1u)) ++shift;
    max = uint64_t(m) >> shift;
  }
  uint32_t Expand(uint32_t texel) const {
    if (!max) return 0;
    uint64_t v = (uint64_t(texel & mask) >> shift);
    return uint32_t((v * 255 + max / 2) / max);
  }
};

struct UncompressedLayout {
  int bits = 0;
  uint32_t r = 0, g = 0, b = 0, a = 0;
  bool luminance = false;
};

// Direct3D format numbers that some writers put in the FourCC field.
bool LayoutFromFormatNumber(uint32_t code, UncompressedLayout* l) {
  switch (code) {
    case 20:
      *l = {24, 0xFF0000, 0xFF00, 0xFF, 0, false};
      return true;  // R8G8B8
    case 21:
      *l = {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, false};
      return true;  // A8R8G8B8
    case 22:
      *l = {32, 0xFF0000, 0xFF00, 0xFF, 0, false};
      return true;  // X8R8G8B8
    case 23:
      *l = {16, 0xF800, 0x07E0, 0x001F, 0, false};
      return true;  // R5G6B5
    case 24:
      *l = {16, 0x7C00, 0x03E0, 0x001F, 0, false};
      return true;  // X1R5G5B5
    case 25:
      *l = {16, 0x7C00, 0x03E0, 0x001F, 0x8000, false};
      return true;  // A1R5G5B5
    case 26:
      *l = {16, 0x0F00, 0x00F0, 0x000F, 0xF000, false};
      return true;  // A4R4G4B4
    default:
      return false;
  }
}

FileFormat ClassifyLayout(const UncompressedLayout& l) {
  if (l.bits != 32 || l.luminance || l.r != 0xFF0000 || l.g != 0xFF00 || l.b != 0xFF)
    return FileFormat::kOther;
  if (l.a == 0xFF000000u) return FileFormat::kA8R8G8B8;
  if (l.a == 0) return FileFormat::kX8R8G8B8;
  return FileFormat::kOther;
}

bool DecodeUncompressed(const uint8_t* data, size_t available, const UncompressedLayout& l, Image* out,
                        std::string* error) {
  if (l.bits != 8 && l.bits != 16 && l.bits != 24 && l.bits != 32) {
    Fail(error, "unsupported DDS bit count");
    return false;
  }
  const size_t bytes = size_t(l.bits / 8);
  const size_t pitch = size_t(out->width) * bytes;
  if (available / pitch < size_t(out->height)) {
    Fail(error, "DDS file too short");
    return false;
  }
  const Channel r(l.r), g(l.g), b(l.b), a(l.a);
  out->pixels.resize(size_t(out->width) * size_t(out->height));
  uint32_t* dst = out->pixels.data();
  for (int y = 0; y < out->height; ++y) {
    const uint8_t* row = data + pitch * size_t(y);
    for (int x = 0; x < out->width; ++x) {
      const uint8_t* p = row + bytes * size_t(x);
      uint32_t texel = 0;
      for (size_t i = 0; i < bytes; ++i) texel |= uint32_t(p[i]) << (8 * i);
      const uint32_t alpha = l.a ? a.Expand(texel) : 0xFF;
      uint32_t red, green, blue;
      if (l.luminance) {
        red = green = blue = r.Expand(texel);
      } else {
        red = r.Expand(texel);
        green = g.Expand(texel);
        blue = b.Expand(texel);
      }
      *dst++ = (alpha << 24) | (red << 16) | (green << 8) | blue;
    }
  }
  return true;
}

bool DecodeBlocks(const uint8_t* data, size_t available, int squishFlags, Image* out, std::string* error) {
  const size_t blockBytes = (squishFlags & squish::kDxt1) ? 8 : 16;
  const size_t blocks = size_t((out->width + 3) / 4) * size_t((out->height + 3) / 4);
  if (available / blockBytes < blocks) {
    Fail(error, "DDS file too short");
    return false;
  }
  // Block by block: libsquish's whole-image call hands the blocks to an
  // OpenMP team, whose start and wait cost far more than a texture's
  // blocks take to decode, and more still on a busy machine.
  out->pixels.resize(size_t(out->width) * size_t(out->height));
  const int blocksWide = (out->width + 3) / 4;
  const int blocksHigh = (out->height + 3) / 4;
  uint8_t rgba[16 * 4];
  const uint8_t* block = data;
  for (int by = 0; by < blocksHigh; ++by) {
    for (int bx = 0; bx < blocksWide; ++bx, block += blockBytes) {
      squish::Decompress(rgba, block, squishFlags);
      for (int y = 0; y < 4 && by * 4 + y < out->height; ++y) {
        for (int x = 0; x < 4 && bx * 4 + x < out->width; ++x) {
          const uint8_t* s = rgba + 4 * (4 * y + x);
          out->pixels[size_t(by * 4 + y) * size_t(out->width) + size_t(bx * 4 + x)] =
              (uint32_t(s[3]) << 24) | (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | uint32_t(s[2]);
        }
      }
    }
  }
  return true;
}

// Signatures of the formats that stb_image knows but textures do not use.
bool IsUnwantedFormat(const uint8_t* p, size_t size) {
  return StartsWith(p, size, "GIF8", 4) || StartsWith(p, size, "8BPS", 4) || StartsWith(p, size, "#?", 2) ||
         StartsWith(p, size, "\x53\x80\xF6\x34", 4);
}

// Whether a picture of that many texels across and down may be made: both
// sides in 1..kMaxImageSide and no more than kMaxImageTexels in all.
bool IsAllowedSize(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         uint64_t(width) * uint64_t(height) <= kMaxImageTexels;
}

// The most texels that a file of one of stb_image's kinds can hold, from
// its size and header. stb_image allocates the whole picture from the
// declared size before reading the texels and fills what the data lacks
// with zeros, so a short file with a large header would otherwise cost a
// large picture. The bounds are generous: a real file never comes near.
uint64_t MostTexelsInData(const uint8_t* p, size_t size, int comp) {
  const uint64_t bytes = size;
  if (StartsWith(p, size, "\x89PNG\r\n\x1A\n", 8)) {
    // Deflate expands at most 1032 to 1; a 1-bit picture packs 8 texels
    // into a byte.
    return bytes * 1032 * 8;
  }
  if (StartsWith(p, size, "\xFF\xD8", 2)) {
    // Every 8 x 8 block of every component costs at least one bit.
    return bytes * 8 * 64;
  }
  if (StartsWith(p, size, "BM", 2)) {
    // stb_image reads uncompressed bitmaps only: one bit a texel at least.
    return bytes * 8;
  }
  if (StartsWith(p, size, "P5", 2) || StartsWith(p, size, "P6", 2)) {
    // One byte per channel at least.
    return bytes / uint64_t(comp > 0 ? comp : 1);
  }
  // TGA, the only kind left (it has no signature). Its 18-byte header and
  // the identification field come before the texels.
  constexpr size_t kTgaHeader = 18;
  if (size < kTgaHeader || size - kTgaHeader < p[0]) return 0;
  const uint64_t data = size - kTgaHeader - p[0];
  const uint64_t texelBytes = std::max(1, (p[16] + 7) / 8);
  if (p[2] >= 8) {
    // Run-length: each packet is a count byte and at least one texel, and
    // yields at most 128 texels.
    return data / (1 + texelBytes) * 128;
  }
  return data / texelBytes;
}

}  // namespace

bool IsDds(const void* data, size_t size) {
  return data && StartsWith(static_cast<const uint8_t*>(data), size, "DDS ", 4);
}

bool DecodeDds(const void* data, size_t size, Image* out, std::string* error) {
  *out = Image();
  const uint8_t* p = static_cast<const uint8_t*>(data);
  if (!IsDds(data, size)) {
    Fail(error, "not a DDS file");
    return false;
  }
  if (size < kDdsHeaderEnd) {
    Fail(error, "DDS header too short");
    return false;
  }
  if (ReadLE32(p + 4) != kDdsHeaderSize || ReadLE32(p + 76) != kDdsPixelFormatSize) {
    Fail(error, "bad DDS header size");
    return false;
  }
  const uint32_t height = ReadLE32(p + 12);
  const uint32_t width = ReadLE32(p + 16);
  if (!IsAllowedSize(width, height)) {
    Fail(error, "bad DDS image size");
    return false;
  }
  const uint32_t pfFlags = ReadLE32(p + 80);
  const uint32_t fourCC = ReadLE32(p + 84);
  out->width = int(width);
  out->height = int(height);
  out->dds = true;
  const uint8_t* body = p + kDdsHeaderEnd;
  const size_t available = size - kDdsHeaderEnd;

  bool ok = false;
  UncompressedLayout layout;
  if (pfFlags & kPfFourCC) {
    int flags = 0;
    if (fourCC == FourCC('D', 'X', 'T', '1')) flags = squish::kDxt1;
    if (fourCC == FourCC('D', 'X', 'T', '2') || fourCC == FourCC('D', 'X', 'T', '3')) flags = squish::kDxt3;
    if (fourCC == FourCC('D', 'X', 'T', '4') || fourCC == FourCC('D', 'X', 'T', '5')) flags = squish::kDxt5;
    if (flags) {
      out->format = FileFormat::kOther;
      ok = DecodeBlocks(body, available, flags, out, error);
    } else if (LayoutFromFormatNumber(fourCC, &layout)) {
      out->format = ClassifyLayout(layout);
      ok = DecodeUncompressed(body, available, layout, out, error);
    } else {
      Fail(error, "unsupported DDS compression");
    }
  } else if (pfFlags & (kPfRgb | kPfLuminance)) {
    layout.bits = int(ReadLE32(p + 88));
    layout.r = ReadLE32(p + 92);
    layout.g = ReadLE32(p + 96);
    layout.b = ReadLE32(p + 100);
    layout.a = (pfFlags & kPfAlphaPixels) ? ReadLE32(p + 104) : 0;
    layout.luminance = !(pfFlags & kPfRgb);
    if (layout.bits == 8 || layout.bits == 16 || layout.bits == 24) {
      // Masks wider than the texel would read bits that are not there.
      const uint32_t limit = (1u << layout.bits) - 1;
      layout.r &= limit;
      layout.g &= limit;
      layout.b &= limit;
      layout.a &= limit;
    }
    out->format = ClassifyLayout(layout);
    ok = DecodeUncompressed(body, available, layout, out, error);
  } else {
    Fail(error, "unsupported DDS pixel format");
  }
  if (!ok) *out = Image();
  return ok;
}

namespace {

// The images KeepDecodedImages remembers, by their files' bytes. The
// picture prefetch worker decodes beside the main thread, hence the lock.
struct KeptImages {
  std::mutex mutex;
  bool on = false;
  size_t texels = 0;
  std::unordered_multimap<size_t, std::pair<std::string, Image>> byHash;
};

KeptImages& Kept() {
  static KeptImages* kept = new KeptImages;  // outlives every static that decodes at exit
  return *kept;
}

bool DecodeFresh(const void* data, size_t size, Image* out, std::string* error);

}  // namespace

void KeepDecodedImages(bool on) {
  KeptImages& kept = Kept();
  std::lock_guard<std::mutex> lock(kept.mutex);
  kept.on = on;
  if (!on) {
    kept.byHash.clear();
    kept.texels = 0;
  }
}

bool DecodeImage(const void* data, size_t size, Image* out, std::string* error) {
  KeptImages& kept = Kept();
  std::unique_lock<std::mutex> lock(kept.mutex);
  if (!kept.on || !data || size == 0) {
    lock.unlock();
    return DecodeFresh(data, size, out, error);
  }
  const std::string_view bytes(static_cast<const char*>(data), size);
  const size_t hash = std::hash<std::string_view>()(bytes);
  const auto range = kept.byHash.equal_range(hash);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second.first == bytes) {
      *out = it->second.second;
      return true;
    }
  lock.unlock();
  if (!DecodeFresh(data, size, out, error)) return false;
  lock.lock();
  if (kept.on && kept.texels + out->pixels.size() <= kKeptTexelBudget) {
    kept.texels += out->pixels.size();
    kept.byHash.emplace(hash, std::make_pair(std::string(bytes), *out));
  }
  return true;
}

namespace {

bool DecodeFresh(const void* data, size_t size, Image* out, std::string* error) {
  *out = Image();
  if (!data || size == 0) {
    Fail(error, "empty image");
    return false;
  }
  if (IsDds(data, size)) return DecodeDds(data, size, out, error);
  const auto* p = static_cast<const stbi_uc*>(data);
  if (size > size_t(INT_MAX) || IsUnwantedFormat(p, size)) {
    Fail(error, "unsupported image format");
    return false;
  }
  // The declared size is checked before stb_image allocates by it.
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(p, int(size), &w, &h, &comp)) {
    Fail(error, stbi_failure_reason() ? stbi_failure_reason() : "cannot decode image");
    return false;
  }
  if (!IsAllowedSize(w, h)) {
    Fail(error, "bad image size");
    return false;
  }
  if (uint64_t(w) * uint64_t(h) > MostTexelsInData(p, size, comp)) {
    Fail(error, "image data too short for its size");
    return false;
  }
  stbi_uc* rgba = stbi_load_from_memory(p, int(size), &w, &h, &comp, 4);
  if (!rgba) {
    Fail(error, stbi_failure_reason() ? stbi_failure_reason() : "cannot decode image");
    return false;
  }
  if (!IsAllowedSize(w, h)) {
    stbi_image_free(rgba);
    Fail(error, "bad image size");
    return false;
  }
  out->width = w;
  out->height = h;
  out->pixels.resize(size_t(w) * size_t(h));
  const stbi_uc* s = rgba;
  for (uint32_t& texel : out->pixels) {
    texel = (uint32_t(s[3]) << 24) | (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | uint32_t(s[2]);
    s += 4;
  }
  stbi_image_free(rgba);
  return true;
}

}  // namespace

int RoundUpToPowerOfTwo(int n) {
  int p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

std::vector<uint32_t> PadToPowerOfTwo(const uint32_t* pixels, int width, int height, int* paddedWidth,
                                      int* paddedHeight) {
  const int pw = RoundUpToPowerOfTwo(width);
  const int ph = RoundUpToPowerOfTwo(height);
  std::vector<uint32_t> out(size_t(pw) * size_t(ph), 0u);
  if (pixels && width > 0 && height > 0)
    for (int y = 0; y < height; ++y)
      std::memcpy(&out[size_t(y) * size_t(pw)], pixels + size_t(y) * size_t(width), size_t(width) * 4);
  if (paddedWidth) *paddedWidth = pw;
  if (paddedHeight) *paddedHeight = ph;
  return out;
}

}  // namespace kesimg
