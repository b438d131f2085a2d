// Tiny image files made in memory for the texture and decoder tests: PNG,
// JPEG, BMP and TGA through stb's writers, PPM and DDS written by hand, DXT
// blocks through libsquish's compressor. Input texels are 0xAARRGGBB words,
// row 0 at the top.
#pragma once
#include <squish.h>
#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// 16x16 in four 8x8 quadrants: red, green / blue, half-transparent white.
inline std::vector<uint32_t> Quadrants(uint32_t tl = 0xFFFF0000u, uint32_t tr = 0xFF00FF00u,
                                       uint32_t bl = 0xFF0000FFu, uint32_t br = 0x88FFFFFFu, int side = 16) {
  std::vector<uint32_t> px(size_t(side) * size_t(side));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      px[size_t(y) * size_t(side) + size_t(x)] =
          y < side / 2 ? (x < side / 2 ? tl : tr) : (x < side / 2 ? bl : br);
  return px;
}

inline std::vector<uint8_t> ToRgba(const std::vector<uint32_t>& argb) {
  std::vector<uint8_t> out;
  out.reserve(argb.size() * 4);
  for (uint32_t c : argb) {
    out.push_back(uint8_t(c >> 16));
    out.push_back(uint8_t(c >> 8));
    out.push_back(uint8_t(c));
    out.push_back(uint8_t(c >> 24));
  }
  return out;
}

inline void AppendTo(void* context, void* data, int size) {
  auto* s = static_cast<std::string*>(context);
  s->append(static_cast<const char*>(data), size_t(size));
}

inline std::string Png(const std::vector<uint32_t>& argb, int w, int h) {
  std::string out;
  std::vector<uint8_t> rgba = ToRgba(argb);
  stbi_write_png_to_func(AppendTo, &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

inline std::string Jpeg(const std::vector<uint32_t>& argb, int w, int h) {
  std::string out;
  std::vector<uint8_t> rgba = ToRgba(argb);
  stbi_write_jpg_to_func(AppendTo, &out, w, h, 4, rgba.data(), 100);
  return out;
}

// 24-bit BMP (the writer drops alpha).
inline std::string Bmp(const std::vector<uint32_t>& argb, int w, int h) {
  std::string out;
  std::vector<uint8_t> rgba = ToRgba(argb);
  stbi_write_bmp_to_func(AppendTo, &out, w, h, 4, rgba.data());
  return out;
}

inline std::string Tga(const std::vector<uint32_t>& argb, int w, int h) {
  std::string out;
  std::vector<uint8_t> rgba = ToRgba(argb);
  stbi_write_tga_to_func(AppendTo, &out, w, h, 4, rgba.data());
  return out;
}

// Binary PPM (P6): colour only.
inline std::string Ppm(const std::vector<uint32_t>& argb, int w, int h) {
  std::string out = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  for (uint32_t c : argb) {
    out.push_back(char(c >> 16));
    out.push_back(char(c >> 8));
    out.push_back(char(c));
  }
  return out;
}

inline void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// The 128-byte DDS header. pfFlags: 0x1 alpha pixels, 0x4 FourCC, 0x40 RGB.
inline std::string DdsHeader(int w, int h, uint32_t pfFlags, uint32_t fourCC, uint32_t bits, uint32_t r,
                             uint32_t g, uint32_t b, uint32_t a) {
  std::string s(128, '\0');
  s.replace(0, 4, "DDS ");
  Put32(s, 4, 124);
  Put32(s, 8, 0x1007);  // caps, height, width, pixel format
  Put32(s, 12, uint32_t(h));
  Put32(s, 16, uint32_t(w));
  Put32(s, 76, 32);
  Put32(s, 80, pfFlags);
  Put32(s, 84, fourCC);
  Put32(s, 88, bits);
  Put32(s, 92, r);
  Put32(s, 96, g);
  Put32(s, 100, b);
  Put32(s, 104, a);
  Put32(s, 108, 0x1000);
  return s;
}

// Uncompressed DDS with the given channel masks; texels are packed from the
// ARGB words by those masks.
inline std::string DdsRgb(const std::vector<uint32_t>& argb, int w, int h, uint32_t bits, uint32_t r,
                          uint32_t g, uint32_t b, uint32_t a) {
  std::string s = DdsHeader(w, h, 0x40 | (a ? 0x1u : 0u), 0, bits, r, g, b, a);
  auto pack = [](uint32_t value8, uint32_t mask) -> uint32_t {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1u)) ++shift;
    const uint32_t max = mask >> shift;
    return ((value8 * max + 127) / 255) << shift;
  };
  for (uint32_t c : argb) {
    uint32_t texel =
        pack((c >> 24) & 0xFF, a) | pack((c >> 16) & 0xFF, r) | pack((c >> 8) & 0xFF, g) | pack(c & 0xFF, b);
    for (uint32_t i = 0; i < bits / 8; ++i) s.push_back(char((texel >> (8 * i)) & 0xFF));
  }
  return s;
}

inline std::string DdsDxt(const std::vector<uint32_t>& argb, int w, int h, int which) {
  const int flags = which == 1 ? squish::kDxt1 : which == 3 ? squish::kDxt3 : squish::kDxt5;
  const char fourCC[4] = {'D', 'X', 'T', char('0' + which)};
  uint32_t code = 0;
  for (int i = 0; i < 4; ++i) code |= uint32_t(uint8_t(fourCC[i])) << (8 * i);
  std::string s = DdsHeader(w, h, 0x4, code, 0, 0, 0, 0, 0);
  std::vector<uint8_t> rgba = ToRgba(argb);
  std::string blocks(size_t(squish::GetStorageRequirements(w, h, flags)), '\0');
  squish::CompressImage(rgba.data(), w, h, &blocks[0], flags);
  return s + blocks;
}

}  // namespace fixtures
