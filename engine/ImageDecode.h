// Decoding of image files held in memory into 32-bit ARGB texels, and the
// power-of-two padding that textures get.
//
// BMP/DIB, PNG, JPEG, TGA and PPM/PGM go through stb_image; DDS is read by
// our own reader (uncompressed RGB formats by their channel masks, DXT1/3/5
// through libsquish). Texels are 0xAARRGGBB words, row 0 at the top.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kesimg {

// Largest width or height accepted from a file.
constexpr int kMaxImageSide = 8192;

// Most texels accepted from a file: 16 megatexels (4096 x 4096, 64 MB of
// ARGB texels). The game's pictures are screen-sized (1024 x 768 at most)
// and a texture is padded to powers of two, so nothing it draws comes near;
// a larger claim is a damaged or hostile header, and refusing it keeps one
// file from costing hundreds of megabytes and seconds of decoding.
constexpr size_t kMaxImageTexels = size_t(16) << 20;

// The texel format that a texture made from the file keeps. Only DDS files
// have a format of their own; every other file becomes A8R8G8B8.
enum class FileFormat { kA8R8G8B8, kX8R8G8B8, kOther };

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // width * height ARGB texels, row 0 at the top
  bool dds = false;              // the file was a DDS file
  FileFormat format = FileFormat::kA8R8G8B8;
};

// True when the data begins with the DDS signature "DDS ".
bool IsDds(const void* data, size_t size);

// Decodes any supported file. False (with a short reason) when the data is
// not an image of a supported kind, is damaged, is larger than
// kMaxImageSide on a side or kMaxImageTexels in all, or declares more
// texels than its data could hold; out is left empty then. The size is
// checked from the header before anything is allocated for the texels.
bool DecodeImage(const void* data, size_t size, Image* out, std::string* error = nullptr);

// While on, DecodeImage remembers what it decoded from each file's bytes and
// answers a copy when the same bytes come again, up to kKeptTexelBudget
// texels in all. For test programs, which start the game on the same
// pictures many times in one process; the game never turns it on. Off by
// default; turning it off forgets everything remembered.
void KeepDecodedImages(bool on);
constexpr size_t kKeptTexelBudget = size_t(32) << 20;

// Decodes a DDS file only (the first surface: level 0, the first face).
bool DecodeDds(const void* data, size_t size, Image* out, std::string* error = nullptr);

// The smallest power of two >= n (1 for n <= 1); n up to 1 << 30.
int RoundUpToPowerOfTwo(int n);

// Copies width x height texels into the top-left corner of a texture whose
// sides are rounded up to powers of two; the rest is transparent black.
std::vector<uint32_t> PadToPowerOfTwo(const uint32_t* pixels, int width, int height, int* paddedWidth,
                                      int* paddedHeight);

}  // namespace kesimg
