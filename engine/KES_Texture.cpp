// Textures: creation, loading from image files, size queries and locks.
//
// A texture's texels live on the device. The CPU keeps a copy (32-bit ARGB,
// row 0 at the top, at the texture's size: powers of two with transparent
// padding) only where nothing else could give the texels again: textures
// made by Texture_Create, loaded from memory, or written through a lock.
// A texture loaded from a file keeps just the alpha of its image for hit
// tests (see kesTextureAlpha); a lock decodes the file again and the copy
// goes at the unlock. A write lock uploads the locked rows when it is
// released, and from then on the texture keeps its copy. Render-target
// textures are read back from the device when they are locked.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/ImageDecode.h"
#include "engine/KES_Impl.h"
#include "base/Profiler.h"
#include "platform/Clock.h"
#include "platform/GLDevice.h"

namespace {

bool Lockable(kesimg::FileFormat format) { return format != kesimg::FileFormat::kOther; }

void ReleasePixels(kesTextureRecord& rec) { std::vector<uint32_t>().swap(rec.pixels); }

// Keeps the alpha of an image (width x height texels) for hit tests: one
// byte a texel inside the smallest rectangle around its texels that are
// not fully transparent, or nothing when every texel is opaque.
void KeepAlpha(kesTextureRecord& rec, const std::vector<uint32_t>& image, int width, int height) {
  rec.alpha.clear();
  rec.alphaLeft = rec.alphaTop = rec.alphaWidth = rec.alphaHeight = 0;
  rec.opaqueImage = true;
  for (uint32_t texel : image)
    if (texel < 0xFF000000u) {
      rec.opaqueImage = false;
      break;
    }
  if (rec.opaqueImage) return;
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = &image[size_t(y) * size_t(width)];
    int first = 0;
    while (first < width && row[first] < 0x01000000u) ++first;
    if (first == width) continue;
    int last = width - 1;
    while (row[last] < 0x01000000u) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    if (top > y) top = y;
    bottom = y;
  }
  if (right < 0) return;  // nothing visible
  rec.alphaLeft = left;
  rec.alphaTop = top;
  rec.alphaWidth = right - left + 1;
  rec.alphaHeight = bottom - top + 1;
  rec.alpha.resize(size_t(rec.alphaWidth) * size_t(rec.alphaHeight));
  for (int y = 0; y < rec.alphaHeight; ++y) {
    const uint32_t* row = &image[size_t(top + y) * size_t(width) + size_t(left)];
    uint8_t* out = &rec.alpha[size_t(y) * size_t(rec.alphaWidth)];
    for (int x = 0; x < rec.alphaWidth; ++x) out[x] = uint8_t(row[x] >> 24);
  }
}

// Decodes the file of a texture loaded from a file again into its CPU copy.
// False when the file cannot be read or decoded any more, or no longer
// holds a picture of the size the texture was loaded with.
bool ReadTexelsAgain(KES_Impl& kes, kesTextureRecord& rec) {
  uint32_t length = 0;
  void* data = kes.Resource_Load(rec.source.c_str(), &length);
  if (!data) return false;
  kesimg::Image image;
  const bool decoded = kesimg::DecodeImage(data, length, &image);
  kes.Resource_Free(data);
  if (!decoded || image.width != rec.imageWidth || image.height != rec.imageHeight) return false;
  int w = rec.width, h = rec.height;
  rec.pixels = w == image.width && h == image.height
                   ? std::move(image.pixels)
                   : kesimg::PadToPowerOfTwo(image.pixels.data(), image.width, image.height, &w, &h);
  if (w != rec.width || h != rec.height) {
    ReleasePixels(rec);
    return false;
  }
  return true;
}

}  // namespace

HTEXTURE KES_Impl::_AddTexture(int width, int height, std::vector<uint32_t>&& pixels, const uint32_t* stored,
                                int storedWidth, int storedHeight) {
  if (!m_device->IsCreated()) return 0;
  const uint32_t glTexture = stored ? m_device->CreateTexture(width, height, stored, storedWidth, storedHeight)
                                    : m_device->CreateTexture(width, height, pixels.data());
  if (!glTexture) return 0;
  const HTEXTURE handle = m_gfx.nextTexture++;
  kesTextureRecord& rec = m_gfx.textures[handle];
  rec.glTexture = glTexture;
  rec.width = width;
  rec.height = height;
  rec.pixels = std::move(pixels);
  return handle;
}

HTEXTURE KES_Impl::Texture_Create(int width, int height) {
  HTEXTURE tex = 0;
  if (width > 0 && height > 0 && width <= kesimg::kMaxImageSide && height <= kesimg::kMaxImageSide) {
    const int w = kesimg::RoundUpToPowerOfTwo(width), h = kesimg::RoundUpToPowerOfTwo(height);
    tex = _AddTexture(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0u));
  }
  if (!tex) _PostError("Can't create texture");
  return tex;
}

HTEXTURE KES_Impl::Texture_Load(const char* filename, uint32_t size, bool /*bMipmap*/) {
  // Textures have one level: the renderer draws 2D pictures at their own
  // size and never samples them minified enough to need smaller levels.
  const void* data = filename;
  void* loaded = nullptr;
  uint32_t length = size;
  kesimg::Image image;
  HTEXTURE tex = 0;
  std::string cause;
  // A texture made ahead of a picture decoded ahead is taken whole.
  if (!size && filename && !m_gfx.madeAhead.empty()) {
    auto ahead = m_gfx.madeAhead.find(std::string(Resource_MakePath(filename)));
    if (ahead != m_gfx.madeAhead.end()) {
      tex = m_gfx.nextTexture++;
      kesTextureRecord& rec = m_gfx.textures[tex];
      rec = std::move(ahead->second.rec);
      if (rec.lockable) rec.source = filename;
      if (m_prefetch) m_prefetch->Release(ahead->second.cost);
      m_gfx.madeAhead.erase(ahead);
      m_gfx.loadedTextures.insert(m_gfx.loadedTextures.begin(), tex);
      return tex;
    }
  }
  // A picture decoded ahead (Texture_Prefetch) is taken as it is.
  bool prefetched = false, decoded = false;
  if (!size && filename && m_prefetch)
    prefetched = m_prefetch->Take(std::string(Resource_MakePath(filename)), &image, &decoded, &cause);
  if (!size && !prefetched) {
    loaded = Resource_Load(filename, &length);
    if (!loaded) return 0;
    data = loaded;
  }
  if (prefetched ? decoded : data && kesimg::DecodeImage(data, length, &image, &cause)) {
    int w = kesimg::RoundUpToPowerOfTwo(image.width), h = kesimg::RoundUpToPowerOfTwo(image.height);
    // A file can be read again, so its texture keeps only the alpha that
    // hit tests read; an image from memory keeps its texels. A format of
    // its own cannot be locked, so nothing of it is kept.
    const bool lockable = Lockable(image.format);
    const bool fromFile = !size && lockable;
    kesTextureRecord kept;
    if (fromFile) KeepAlpha(kept, image.pixels, image.width, image.height);
    // The device keeps only the picture itself: the padding up to the
    // power-of-two size reads as transparent black without taking memory.
    // Only a texture that keeps its texels on the CPU (loaded from memory)
    // needs them padded, at the texture's size.
    const bool keepsTexels = !fromFile && lockable;
    const bool padded = w != image.width || h != image.height;
    std::vector<uint32_t> texels;
    if (keepsTexels)
      texels = padded ? kesimg::PadToPowerOfTwo(image.pixels.data(), image.width, image.height, &w, &h)
                      : std::move(image.pixels);
    if (fromFile && m_device->IsCreated()) {
      // A picture from a file waits for its device texture: making a
      // level's hundred textures in the frame that loads it stalls that
      // frame, while most of them are first drawn frames later. Each goes
      // up at its first bind for drawing at the latest, the rest a few a
      // frame (_UploadSomeWaiting). A texture larger than the device takes
      // is refused here, as making it at once would be.
      if (m_device->TakesTexture(w, h)) {
        tex = m_gfx.nextTexture++;
        kesTextureRecord& rec = m_gfx.textures[tex];
        rec.width = w;
        rec.height = h;
        rec.waiting = std::move(image.pixels);
        m_gfx.waitingTextures.push_back(tex);
      }
    } else {
      // Kept texels that are the picture itself go to the device as they are.
      const uint32_t* picture = keepsTexels && !padded ? nullptr : image.pixels.data();
      tex = _AddTexture(w, h, std::move(texels), picture, image.width, image.height);
    }
    if (tex) {
      kesTextureRecord& rec = m_gfx.textures[tex];
      rec.imageWidth = image.width;
      rec.imageHeight = image.height;
      rec.loaded = true;
      rec.lockable = lockable;
      if (fromFile) {
        rec.source = filename;
        rec.alpha = std::move(kept.alpha);
        rec.alphaLeft = kept.alphaLeft;
        rec.alphaTop = kept.alphaTop;
        rec.alphaWidth = kept.alphaWidth;
        rec.alphaHeight = kept.alphaHeight;
        rec.opaqueImage = kept.opaqueImage;
      }
      if (fromFile || !lockable) ReleasePixels(rec);
      m_gfx.loadedTextures.insert(m_gfx.loadedTextures.begin(), tex);
    } else {
      cause = "the device refused a texture of " + std::to_string(w) + " x " + std::to_string(h);
    }
  } else if (!data) {
    cause = "no file name";
  }
  if (loaded) Resource_Free(loaded);
  if (!tex) {
    // The fixed message names no file: the next line says which and why.
    _PostError("Can't create texture");
    if (size)
      System_Log("Texture_Load: image in memory (%u bytes): %s", size, cause.c_str());
    else
      System_Log("Texture_Load: %s: %s", filename ? filename : "(null)",
                 cause.empty() ? "unknown" : cause.c_str());
  }
  return tex;
}

bool KES_Impl::_UploadWaiting(HTEXTURE tex, kesTextureRecord& rec) {
  if (rec.glTexture || rec.waiting.empty()) return rec.glTexture != 0;
  KES_PROFILE_ZONE("KES_Impl::_UploadWaiting");
  rec.glTexture = m_device->CreateTexture(rec.width, rec.height, rec.waiting.data(), rec.imageWidth, rec.imageHeight);
  std::vector<uint32_t>().swap(rec.waiting);
  auto& queue = m_gfx.waitingTextures;
  queue.erase(std::remove(queue.begin(), queue.end(), tex), queue.end());
  if (!rec.glTexture) {
    // The texture stays as a handle that draws nothing.
    _PostError("Can't create texture");
    System_Log("Texture_Load: %s: the device refused a texture of %d x %d", rec.source.c_str(), rec.width,
               rec.height);
  }
  return rec.glTexture != 0;
}

void KES_Impl::_UploadSomeWaiting() {
  const kesUploadPace& pace = m_gfx.uploadPace;
  size_t texels = 0;
  int pictures = 0;
  const int64_t start = plat::ReadCounter();
  const int64_t ticks = int64_t(pace.microseconds) * plat::CounterFrequency() / 1000000;
  auto budgetLeft = [&] {
    if (pace.pictures >= 0 && pictures >= pace.pictures) return false;
    if (pictures == 0) return true;
    if (texels >= pace.texels) return false;
    return pace.microseconds < 0 || plat::ReadCounter() - start < ticks;
  };
  while (!m_gfx.waitingTextures.empty() && budgetLeft()) {
    const HTEXTURE tex = m_gfx.waitingTextures.front();
    auto it = m_gfx.textures.find(tex);
    if (it == m_gfx.textures.end()) {
      m_gfx.waitingTextures.erase(m_gfx.waitingTextures.begin());
      continue;
    }
    texels += it->second.waiting.size();
    ++pictures;
    _UploadWaiting(tex, it->second);
  }
  // Pictures decoded ahead become textures on frames that have time, so
  // that the frame that loads them (a level's first) does not make them.
  std::string name;
  kesimg::Image image;
  size_t cost = 0;
  while (m_prefetch && budgetLeft() && m_prefetch->TakeReady(&name, &image, &cost)) {
    KES_PROFILE_ZONE("KES_Impl::MakeTextureAhead");
    texels += image.pixels.size();
    ++pictures;
    kesTextureAhead ahead;
    kesTextureRecord& rec = ahead.rec;
    rec.lockable = Lockable(image.format);
    if (rec.lockable) KeepAlpha(rec, image.pixels, image.width, image.height);
    rec.width = kesimg::RoundUpToPowerOfTwo(image.width);
    rec.height = kesimg::RoundUpToPowerOfTwo(image.height);
    rec.imageWidth = image.width;
    rec.imageHeight = image.height;
    rec.loaded = true;
    rec.glTexture = m_device->CreateTexture(rec.width, rec.height, image.pixels.data(), image.width, image.height);
    if (!rec.glTexture) {
      // Its load reads and decodes the file again and reports the refusal.
      m_prefetch->Release(cost);
      continue;
    }
    ahead.cost = cost;
    m_gfx.madeAhead[name] = std::move(ahead);
  }
}

void KES_Impl::_DropMadeAhead() {
  for (auto& entry : m_gfx.madeAhead) {
    m_device->FreeTexture(entry.second.rec.glTexture);
    if (m_prefetch) m_prefetch->Release(entry.second.cost);
  }
  m_gfx.madeAhead.clear();
}

void KES_Impl::Texture_Free(HTEXTURE tex) {
  auto it = m_gfx.textures.find(tex);
  // Render-target textures belong to their target (Target_Free).
  if (it == m_gfx.textures.end() || it->second.target) return;
  if (m_gfx.curTexture == tex || m_gfx.curTexture2 == tex) {
    // Quads batched with this texture are drawn before it goes.
    if (m_gfx.nPrim) _RenderBatch();
    if (m_gfx.curTexture == tex) _SetTexture(0, 0);
    if (m_gfx.curTexture2 == tex) _SetTexture(1, 0);
  }
  if (it->second.loaded)
    for (auto l = m_gfx.loadedTextures.begin(); l != m_gfx.loadedTextures.end(); ++l)
      if (*l == tex) {
        m_gfx.loadedTextures.erase(l);
        break;
      }
  if (!it->second.waiting.empty()) {
    auto& queue = m_gfx.waitingTextures;
    queue.erase(std::remove(queue.begin(), queue.end(), tex), queue.end());
  }
  m_device->FreeTexture(it->second.glTexture);
  m_gfx.textures.erase(it);
}

int KES_Impl::Texture_GetWidth(HTEXTURE tex, bool bOriginal) {
  KES_PROFILE_ZONE("KES_Impl::Texture_GetWidth");
  auto it = m_gfx.textures.find(tex);
  if (it == m_gfx.textures.end()) return 0;
  if (bOriginal) return it->second.loaded ? it->second.imageWidth : 0;
  return it->second.width;
}

int KES_Impl::Texture_GetHeight(HTEXTURE tex, bool bOriginal) {
  KES_PROFILE_ZONE("KES_Impl::Texture_GetHeight");
  auto it = m_gfx.textures.find(tex);
  if (it == m_gfx.textures.end()) return 0;
  if (bOriginal) return it->second.loaded ? it->second.imageHeight : 0;
  return it->second.height;
}

// The texel pointer of the locked area, with rows the texture's width
// apart (a rectangle lock points at its top-left texel inside the copy).
uint32_t* KES_Impl::Texture_Lock(HTEXTURE tex, bool bReadOnly, int left, int top, int width, int height) {
  KES_PROFILE_ZONE("KES_Impl::Texture_Lock");
  auto it = m_gfx.textures.find(tex);
  if (it == m_gfx.textures.end()) {
    _PostError("Can't lock texture");
    return nullptr;
  }
  kesTextureRecord& rec = it->second;
  if (!rec.lockable) return nullptr;
  if (!(width && height)) {
    left = top = 0;
    width = rec.width;
    height = rec.height;
  }
  if (rec.locked || left < 0 || top < 0 || width <= 0 || height <= 0 || left > rec.width - width ||
      top > rec.height - height) {
    _PostError("Can't lock texture");
    return nullptr;
  }
  if (rec.target) {
    // The target's texels live on the device.
    auto target = m_gfx.targets.find(rec.target);
    if (target != m_gfx.targets.end()) {
      if (m_gfx.currentTarget == rec.target && m_gfx.nPrim) _RenderBatch();
      rec.pixels = m_device->ReadPixels(0, 0, rec.width, rec.height, target->second.deviceTarget);
    }
    if (rec.pixels.size() != size_t(rec.width) * size_t(rec.height)) {
      _PostError("Can't lock texture");
      return nullptr;
    }
  } else if (rec.pixels.empty() && !ReadTexelsAgain(*this, rec)) {
    _PostError("Can't lock texture");
    return nullptr;
  }
  rec.locked = true;
  rec.lockReadOnly = bReadOnly;
  rec.lockLeft = left;
  rec.lockTop = top;
  rec.lockWidth = width;
  rec.lockHeight = height;
  return rec.pixels.data() + size_t(top) * size_t(rec.width) + size_t(left);
}

void KES_Impl::Texture_Unlock(HTEXTURE tex) {
  KES_PROFILE_ZONE("KES_Impl::Texture_Unlock");
  auto it = m_gfx.textures.find(tex);
  if (it == m_gfx.textures.end() || !it->second.locked) return;
  kesTextureRecord& rec = it->second;
  rec.locked = false;
  if (!rec.lockReadOnly) {
    // Whole rows of the locked band go up in one upload.
    if (m_gfx.nPrim && (m_gfx.curTexture == tex || m_gfx.curTexture2 == tex)) _RenderBatch();
    _UploadWaiting(tex, rec);
    m_device->UploadTexture(rec.glTexture, 0, rec.lockTop, rec.width, rec.lockHeight,
                            rec.pixels.data() + size_t(rec.lockTop) * size_t(rec.width));
    // The file no longer holds what the texture shows: the copy is kept
    // from now on and hit tests read it.
    rec.source.clear();
    std::vector<uint8_t>().swap(rec.alpha);
    rec.opaqueImage = false;
  }
  if (!rec.source.empty() || rec.target) ReleasePixels(rec);
}

int kesTextureAlpha(KES* kes, HTEXTURE tex, int x, int y) {
  KES_Impl* impl = KES_Impl::_Instance();
  if (!kes || kes != impl) return -1;
  auto it = impl->m_gfx.textures.find(tex);
  if (it == impl->m_gfx.textures.end()) return -1;
  const kesTextureRecord& rec = it->second;
  if (!rec.lockable || x < 0 || y < 0 || x >= rec.width || y >= rec.height) return -1;
  if (!rec.pixels.empty()) return int(rec.pixels[size_t(y) * size_t(rec.width) + size_t(x)] >> 24);
  if (!rec.source.empty()) {
    if (x >= rec.imageWidth || y >= rec.imageHeight) return 0;  // the padding
    if (rec.opaqueImage) return 0xFF;
    x -= rec.alphaLeft;
    y -= rec.alphaTop;
    if (x < 0 || y < 0 || x >= rec.alphaWidth || y >= rec.alphaHeight) return 0;
    return int(rec.alpha[size_t(y) * size_t(rec.alphaWidth) + size_t(x)]);
  }
  // A render target's texels are on the device only.
  if (rec.locked) return -1;
  const uint32_t* texel = impl->Texture_Lock(tex, true, x, y, 1, 1);
  if (!texel) return -1;
  const int alpha = int(*texel >> 24);
  impl->Texture_Unlock(tex);
  return alpha;
}

size_t kesTextureCpuBytes(KES* kes, HTEXTURE tex) {
  KES_Impl* impl = KES_Impl::_Instance();
  if (!kes || kes != impl) return 0;
  auto it = impl->m_gfx.textures.find(tex);
  if (it == impl->m_gfx.textures.end()) return 0;
  const kesTextureRecord& rec = it->second;
  return (rec.pixels.capacity() + rec.waiting.capacity()) * sizeof(uint32_t) + rec.alpha.capacity();
}

void KES_Impl::_FreeAllTextures() {
  _DropMadeAhead();
  for (auto& entry : m_gfx.textures)
    if (!entry.second.target) m_device->FreeTexture(entry.second.glTexture);
  for (auto it = m_gfx.textures.begin(); it != m_gfx.textures.end();)
    it = it->second.target ? std::next(it) : m_gfx.textures.erase(it);
  m_gfx.loadedTextures.clear();
  m_gfx.waitingTextures.clear();
  m_gfx.curTexture = m_gfx.curTexture2 = 0;
}
