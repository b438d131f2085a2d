/*
 * Loads a texture for a path. When the path does not exist, TextureLoad looks for a file of the
 * same base name with a texture extension through FindTextureFile. It then loads it with the
 * engine's Texture_Load. For an "rgb.jpg" file, it also loads a companion alpha image and copies
 * the alpha image's red channel into the colour texture's alpha through CombineAlphaMask, which
 * locks both textures. A file that matches nothing is logged to the HTML log and thrown as an
 * error.
 */
#include "engine/TextureLoad.h"

#include <algorithm>
#include <stdexcept>

#include "engine/KES_Impl.h"
#include "base/HtmlLog.h"
#include "base/Utils.h"

namespace {

const char* const kTextureExtensions[] = {"png", "jpg", "rgb.jpg", "dds", "bmp", "dib", "jpeg", "tga"};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

bool FindTextureFile(const std::string& directory, std::string& path, const std::string& name,
                     std::string& extension) {
  bool found = false;
  // Every extension is probed with no early exit, so the last existing one wins: with both "a.png"
  // and "a.tga" present, "a.tga" is taken.
  for (const char* ext : kTextureExtensions) {
    const std::string candidate = directory + "/" + name + "." + ext;
    if (FileExists(candidate)) {
      path = candidate;
      extension = ext;
      found = true;
    }
  }
  return found;
}

void CombineAlphaMask(HTEXTURE colour, HTEXTURE mask) {
  KES* kes = KES_Impl::_Instance();
  if (!kes) return;
  const int w = kes->Texture_GetWidth(colour), h = kes->Texture_GetHeight(colour);
  const int mw = kes->Texture_GetWidth(mask), mh = kes->Texture_GetHeight(mask);
  if (w <= 0 || h <= 0 || mw <= 0 || mh <= 0) return;
  uint32_t* dst = kes->Texture_Lock(colour, false);
  const uint32_t* src = kes->Texture_Lock(mask, true);
  if (dst && src) {
    // Each texture is read with its own row length, so a mask of another
    // size than the colour image is sampled, never overrun.
    float v = 0;
    for (int y = 0; y < h; ++y, v += 1.0f / float(h)) {
      // Maps the row to the mask by proportion: with h = 4 and mh = 2, v runs 0, 0.25, 0.5, 0.75,
      // giving mask rows 0, 0, 1, 1. The min keeps float drift from reaching row mh.
      const int my = std::min(int(v * float(mh)), mh - 1);
      const uint32_t* maskRow = src + size_t(my) * size_t(mw);
      uint32_t* row = dst + size_t(y) * size_t(w);
      float u = 0;
      for (int x = 0; x < w; ++x, u += 1.0f / float(w)) {
        const int mx = std::min(int(u * float(mw)), mw - 1);
        const uint32_t red = (maskRow[mx] >> 16) & 0xFF;
        // Keeps the colour's RGB and takes the mask's red as alpha: a mask red of 0x80 gives alpha
        // 0x80.
        row[x] = (row[x] & 0x00FFFFFFu) | (red << 24);
      }
    }
  }
  // Each texture is unlocked only if its own lock succeeded.
  if (src) kes->Texture_Unlock(mask);
  if (dst) kes->Texture_Unlock(colour);
}

kesTextureFile TextureLoad(const std::string& path, const std::string& alphaPath) {
  std::string extension = GetPathExtension(path);
  const std::string name = GetPathBaseName(path);
  const std::string directory = GetPathDirectory(path);

  std::string loadPath;
  const bool exists = FileExists(path);
  if (exists) {
    loadPath = path;
  } else if (name.empty() || directory.empty() || !FindTextureFile(directory, loadPath, name, extension)) {
    CHtmlLog::GetInstance()->Error("TextureLoad: Specified wrong texture file name " + Quoted(path) + " \n" +
                                   "fileExists: false\n" + "fileExt:\t " + Quoted(extension) + "\n" +
                                   "fileName:\t " + Quoted(name) + "\n" + "filePath:\t " + Quoted(directory) +
                                   "\n");
    throw std::runtime_error("Specified wrong texture file name");
  }

  kesTextureFile result;
  KES* kes = KES_Impl::_Instance();
  result.texture = kes ? kes->Texture_Load(loadPath.c_str(), 0, false) : 0;
  result.fileName = loadPath;

  if (extension == "rgb.jpg" && kes) {
    const std::string alpha = alphaPath.empty() ? directory + "/" + name + ".alpha.jpg" : alphaPath;
    if (FileExists(alpha)) {
      result.fileName += " (" + alpha + ")";
      HTEXTURE maskTexture = kes->Texture_Load(alpha.c_str(), 0, false);
      if (result.texture && maskTexture) CombineAlphaMask(result.texture, maskTexture);
      // The mask is needed only while its red channel is copied.
      kes->Texture_Free(maskTexture);
    }
  }
  return result;
}
