// The texture loader of the framework's texture caches: accepts a path with
// or without the right extension, finds a file of the same base name with
// one of the texture extensions, and combines a JPEG colour image
// "name.rgb.jpg" with a separate alpha image "name.alpha.jpg".
//
// TextureLoad throws std::runtime_error when no file matches the path (after
// an Error row in the HTML log); every caller catches it, logs what it was
// loading and carries on without the texture. A file that exists but cannot
// be decoded yields texture 0 without an exception.
#pragma once
#include <string>

#include "engine/kes.h"

struct kesTextureFile {
  int useCount = 0;      // always 0 here; callers count their own uses
  HTEXTURE texture = 0;  // 0 when the file could not be made into a texture
  // The path loaded, followed by " (" alpha path ")" when an alpha image
  // was combined.
  std::string fileName;
};

// Loads the texture for path; alphaPath empty means "derived from path".
kesTextureFile TextureLoad(const std::string& path, const std::string& alphaPath = std::string());

// Probes directory + "/" + name + "." + extension for every texture
// extension in the order png, jpg, rgb.jpg, dds, bmp, dib, jpeg, tga; the
// last one that exists wins. True when one existed.
bool FindTextureFile(const std::string& directory, std::string& path, const std::string& name,
                     std::string& extension);

// Replaces the alpha of every colour texel by the red channel of the mask,
// sampled with the mask stretched over the whole colour texture.
void CombineAlphaMask(HTEXTURE colour, HTEXTURE mask);
