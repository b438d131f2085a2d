/*
 * Keeps one quad per sprite and fills it in two stages. The texture rectangle and the mirror flips
 * set the quad's texture coordinates, which are texel values divided by the texture size cached in
 * m_texWidth and m_texHeight. Each draw call then sets the corner positions from the hot spot, or
 * from the given corners, and hands the quad to the renderer only while m_drawable is set.
 * SetCornerCoords, SetTexture and SetMaskTexture must keep the cached sizes in step with the
 * texture they normalize against. Each sprite takes its own engine reference in both constructors
 * and gives it back in the destructor.
 */
#include "engine/kesSprite.h"

#include <cmath>
#include <utility>

kesSprite::kesSprite(HTEXTURE texture, float x, float y, float w, float h)
    : m_kes(kesCreate(KES_VERSION)),
      m_tx(x),
      m_ty(y),
      m_width(w),
      m_height(h),
      m_texWidth(1.0f),
      m_texHeight(1.0f),
      m_hotX(0),
      m_hotY(0),
      m_flipX(false),
      m_flipY(false),
      m_flipHotSpot(false),
      m_maskOriginX(0),
      m_maskOriginY(0),
      m_maskOffsetX(0),
      m_maskOffsetY(0),
      m_drawable(true) {
  // The size has to be known before SetCornerCoords, because every texture coordinate is divided
  // by it.
  TextureSize(texture, &m_texWidth, &m_texHeight);
  m_quad.tex = texture;
  m_quad.blend = BLEND_DEFAULT;
  for (kesVertex& v : m_quad.v) {
    v.col = 0xFFFFFFFF;
    v.z = 0.5f;
  }
  SetCornerCoords(x, y, w, h);
}

// The copy takes a reference of its own from kesCreate, so each destructor releases exactly the
// one it took.
kesSprite::kesSprite(const kesSprite& other)
    : m_kes(kesCreate(KES_VERSION)),
      m_quad(other.m_quad),
      m_tx(other.m_tx),
      m_ty(other.m_ty),
      m_width(other.m_width),
      m_height(other.m_height),
      m_texWidth(other.m_texWidth),
      m_texHeight(other.m_texHeight),
      m_hotX(other.m_hotX),
      m_hotY(other.m_hotY),
      m_flipX(other.m_flipX),
      m_flipY(other.m_flipY),
      m_flipHotSpot(other.m_flipHotSpot),
      m_maskOriginX(other.m_maskOriginX),
      m_maskOriginY(other.m_maskOriginY),
      m_maskOffsetX(other.m_maskOffsetX),
      m_maskOffsetY(other.m_maskOffsetY),
      m_drawable(other.m_drawable) {}

kesSprite& kesSprite::operator=(const kesSprite& other) {
  if (this == &other) return *this;
  // The engine is one object: the reference already held stays valid.
  KES* kes = m_kes;
  m_quad = other.m_quad;
  m_tx = other.m_tx;
  m_ty = other.m_ty;
  m_width = other.m_width;
  m_height = other.m_height;
  m_texWidth = other.m_texWidth;
  m_texHeight = other.m_texHeight;
  m_hotX = other.m_hotX;
  m_hotY = other.m_hotY;
  m_flipX = other.m_flipX;
  m_flipY = other.m_flipY;
  m_flipHotSpot = other.m_flipHotSpot;
  m_maskOriginX = other.m_maskOriginX;
  m_maskOriginY = other.m_maskOriginY;
  m_maskOffsetX = other.m_maskOffsetX;
  m_maskOffsetY = other.m_maskOffsetY;
  m_drawable = other.m_drawable;
  m_kes = kes;
  return *this;
}

// The null check pairs with TextureSize, which also tolerates a missing engine.
kesSprite::~kesSprite() {
  if (m_kes) m_kes->Release();
}

void kesSprite::TextureSize(HTEXTURE texture, float* w, float* h) const {
  *w = 1.0f;
  *h = 1.0f;
  // With no texture or no engine the divisor stays 1, so the texture coordinates equal the texel
  // values given.
  if (!texture || !m_kes) return;
  // A handle the renderer does not know reports size 0; keep 1 so that the
  // texture coordinates stay finite.
  const int tw = m_kes->Texture_GetWidth(texture, false);
  const int th = m_kes->Texture_GetHeight(texture, false);
  if (tw > 0) *w = float(tw);
  if (th > 0) *h = float(th);
}

void kesSprite::MaskSize(float* w, float* h) const { TextureSize(m_quad.tex2, w, h); }

void kesSprite::SetCornerCoords(float x, float y, float w, float h) {
  // Lay the rectangle down unflipped, then flip it again. With both flip
  // flags cleared, SetFlip leaves the hot spot where it is.
  const bool flipX = m_flipX, flipY = m_flipY;
  m_flipX = m_flipY = false;
  // Example: on a 256 by 128 texture, the rectangle 64, 32, 64, 32 gives u1 0.25, v1 0.25, u2 0.5
  // and v2 0.5.
  const float u1 = x / m_texWidth, v1 = y / m_texHeight;
  const float u2 = (x + w) / m_texWidth, v2 = (y + h) / m_texHeight;
  m_quad.v[0].tx = u1;
  m_quad.v[0].ty = v1;
  m_quad.v[1].tx = u2;
  m_quad.v[1].ty = v1;
  m_quad.v[2].tx = u2;
  m_quad.v[2].ty = v2;
  m_quad.v[3].tx = u1;
  m_quad.v[3].ty = v2;
  // The swaps in SetFlip now mirror the freshly laid coordinates, and passing m_flipHotSpot keeps
  // the current hot spot mode.
  SetFlip(flipX, flipY, m_flipHotSpot);
}

void kesSprite::SetTextureRect(float x, float y, float w, float h, bool adjustSize) {
  m_tx = x;
  m_ty = y;
  // Without adjustSize the drawn size stays as it was, so the new texels are stretched into it,
  // and GetTextureRect reports the old width and height.
  if (adjustSize) {
    m_width = w;
    m_height = h;
  }
  SetCornerCoords(x, y, w, h);
}

void kesSprite::SetFlip(bool flipX, bool flipY, bool hotSpotFlip) {
  if (m_flipHotSpot) {
    if (m_flipX) m_hotX = m_width - m_hotX;
    if (m_flipY) m_hotY = m_height - m_hotY;
  }
  m_flipHotSpot = hotSpotFlip;
  if (m_flipHotSpot) {
    if (m_flipX) m_hotX = m_width - m_hotX;
    if (m_flipY) m_hotY = m_height - m_hotY;
  }
  // A horizontal flip exchanges the left and right corners (0 with 1, 3 with 2); a flag is toggled
  // only when it differs, so asking for the current flips changes nothing.
  if (flipX != m_flipX) {
    std::swap(m_quad.v[0].tx, m_quad.v[1].tx);
    std::swap(m_quad.v[0].ty, m_quad.v[1].ty);
    std::swap(m_quad.v[3].tx, m_quad.v[2].tx);
    std::swap(m_quad.v[3].ty, m_quad.v[2].ty);
    m_flipX = !m_flipX;
  }
  // A vertical flip exchanges the top and bottom corners (0 with 3, 1 with 2).
  if (flipY != m_flipY) {
    std::swap(m_quad.v[0].tx, m_quad.v[3].tx);
    std::swap(m_quad.v[0].ty, m_quad.v[3].ty);
    std::swap(m_quad.v[1].tx, m_quad.v[2].tx);
    std::swap(m_quad.v[1].ty, m_quad.v[2].ty);
    m_flipY = !m_flipY;
  }
}

void kesSprite::SetTexture(HTEXTURE texture) {
  m_quad.tex = texture;
  float tw, th;
  TextureSize(texture, &tw, &th);
  // The new handle is stored even when the size matches and nothing needs rescaling.
  if (tw == m_texWidth && th == m_texHeight) return;
  // Corners 0 and 2 carry the rectangle; 1 and 3 are rebuilt from them.
  const float sx = m_texWidth / tw, sy = m_texHeight / th;
  const float u1 = m_quad.v[0].tx * sx, v1 = m_quad.v[0].ty * sy;
  const float u2 = m_quad.v[2].tx * sx, v2 = m_quad.v[2].ty * sy;
  m_quad.v[0].tx = u1;
  m_quad.v[0].ty = v1;
  m_quad.v[1].tx = u2;
  m_quad.v[1].ty = v1;
  m_quad.v[2].tx = u2;
  m_quad.v[2].ty = v2;
  m_quad.v[3].tx = u1;
  m_quad.v[3].ty = v2;
  m_texWidth = tw;
  m_texHeight = th;
}

// An index of -1 sets all four corners, 0 to 3 sets one, and any other index is ignored.
void kesSprite::SetColor(uint32_t color, int index) {
  if (index == -1) {
    for (kesVertex& v : m_quad.v) v.col = color;
  } else if (index >= 0 && index < 4) {
    m_quad.v[index].col = color;
  }
}

void kesSprite::SetZ(float z, int index) {
  if (index == -1) {
    for (kesVertex& v : m_quad.v) v.z = z;
  } else if (index >= 0 && index < 4) {
    m_quad.v[index].z = z;
  }
}

// Out-of-range indices read as 0 instead of touching memory outside the quad.
uint32_t kesSprite::GetColor(int index) const { return (index >= 0 && index < 4) ? m_quad.v[index].col : 0; }

float kesSprite::GetZ(int index) const { return (index >= 0 && index < 4) ? m_quad.v[index].z : 0.0f; }

void kesSprite::GetTextureRect(float* x, float* y, float* w, float* h) const {
  *x = m_tx;
  *y = m_ty;
  *w = m_width;
  *h = m_height;
}

// Corner order is 0 top left, 1 top right, 2 bottom right, 3 bottom left, the same order the
// texture coordinates use.
void kesSprite::SetUprightCorners(float x1, float y1, float x2, float y2) {
  m_quad.v[0].x = x1;
  m_quad.v[0].y = y1;
  m_quad.v[1].x = x2;
  m_quad.v[1].y = y1;
  m_quad.v[2].x = x2;
  m_quad.v[2].y = y2;
  m_quad.v[3].x = x1;
  m_quad.v[3].y = y2;
}

void kesSprite::Render(float x, float y) {
  // Example: a 32 by 32 sprite with its hot spot at 16, 16 drawn at 100, 100 covers 84, 84 to 116,
  // 116.
  const float x1 = x - m_hotX, y1 = y - m_hotY;
  SetUprightCorners(x1, y1, x + m_width - m_hotX, y + m_height - m_hotY);
  if (m_quad.tex2) {
    float mw, mh;
    MaskSize(&mw, &mh);
    // The mask offset is divided by the quad's second-texture scale, moved back by the mask
    // origin, and normalized by the mask's own size.
    m_quad.offset2x = (m_maskOffsetX / m_quad.scale2x - m_maskOriginX) / mw;
    m_quad.offset2y = (m_maskOffsetY / m_quad.scale2y - m_maskOriginY) / mh;
  }
  if (m_drawable) m_kes->Gfx_RenderQuad(&m_quad);
}

void kesSprite::CornersEx(float x, float y, float rotation, float hscale, float vscale, float* cx,
                          float* cy) const {
  // The corners are measured from the hot spot and scaled, rotated about it with the usual
  // rotation matrix, then moved to x, y.
  if (vscale == 0) vscale = hscale;
  const float tx1 = -m_hotX * hscale, ty1 = -m_hotY * vscale;
  const float tx2 = (m_width - m_hotX) * hscale, ty2 = (m_height - m_hotY) * vscale;
  const float a[4] = {tx1, tx2, tx2, tx1};
  const float b[4] = {ty1, ty1, ty2, ty2};
  // Example: at a quarter turn (pi/2), the corner 10, 0 relative to the hot spot lands at x, y +
  // 10. Skipping the trigonometry at 0 keeps unrotated corners exact.
  if (rotation != 0.0f) {
    const float c = std::cos(rotation), s = std::sin(rotation);
    for (int i = 0; i < 4; ++i) {
      cx[i] = a[i] * c - b[i] * s + x;
      cy[i] = a[i] * s + b[i] * c + y;
    }
  } else {
    for (int i = 0; i < 4; ++i) {
      cx[i] = a[i] + x;
      cy[i] = b[i] + y;
    }
  }
}

void kesSprite::RenderEx(float x, float y, float rotation, float hscale, float vscale) {
  float cx[4], cy[4];
  CornersEx(x, y, rotation, hscale, vscale, cx, cy);
  for (int i = 0; i < 4; ++i) {
    m_quad.v[i].x = cx[i];
    m_quad.v[i].y = cy[i];
  }
  if (m_quad.tex2) {
    float mw, mh;
    MaskSize(&mw, &mh);
    float ox = (m_maskOffsetX / m_quad.scale2x - m_maskOriginX) / mw;
    float oy = (m_maskOffsetY / m_quad.scale2y - m_maskOriginY) / mh;
    // The mask offset turns by the same angle as the corners, so the mask stays fixed on the
    // rotated sprite.
    if (rotation != 0.0f) {
      const float c = std::cos(rotation), s = std::sin(rotation);
      const float rx = ox * c - oy * s;
      const float ry = ox * s + oy * c;
      ox = rx;
      oy = ry;
    }
    m_quad.offset2x = ox;
    m_quad.offset2y = oy;
  }
  if (m_drawable) m_kes->Gfx_RenderQuad(&m_quad);
}

void kesSprite::RenderStretch(float x1, float y1, float x2, float y2) {
  SetUprightCorners(x1, y1, x2, y2);
  if (m_quad.tex2) {
    float mw, mh;
    MaskSize(&mw, &mh);
    // Texels of the first texture per pixel drawn; an empty stretch has no
    // scale and leaves the mask unshifted.
    const float u = (x2 != x1) ? m_texWidth * (m_quad.v[1].tx - m_quad.v[0].tx) / (x2 - x1) : 0.0f;
    const float v = (y2 != y1) ? m_texHeight * (m_quad.v[2].ty - m_quad.v[1].ty) / (y2 - y1) : 0.0f;
    // The offset works out to (u * offset - origin) / mask size. Example: a rectangle 64 texels
    // wide stretched over 128 pixels gives u 0.5, so an offset of 10 becomes 5 / mw.
    m_quad.offset2x = (u != 0.0f) ? u * (m_maskOffsetX - m_maskOriginX / u) / mw : 0.0f;
    m_quad.offset2y = (v != 0.0f) ? v * (m_maskOffsetY - m_maskOriginY / v) / mh : 0.0f;
  }
  if (m_drawable) m_kes->Gfx_RenderQuad(&m_quad);
}

void kesSprite::Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
  m_quad.v[0].x = x0;
  m_quad.v[0].y = y0;
  m_quad.v[1].x = x1;
  m_quad.v[1].y = y1;
  m_quad.v[2].x = x2;
  m_quad.v[2].y = y2;
  m_quad.v[3].x = x3;
  m_quad.v[3].y = y3;
  if (m_quad.tex2) {
    float mw, mh;
    MaskSize(&mw, &mh);
    // The corners here are arbitrary, so the mask offset is neither scaled nor rotated.
    m_quad.offset2x = (m_maskOffsetX - m_maskOriginX) / mw;
    m_quad.offset2y = (m_maskOffsetY - m_maskOriginY) / mh;
  }
  if (m_drawable) m_kes->Gfx_RenderQuad(&m_quad);
}

kesRect* kesSprite::GetBoundingBoxEx(float x, float y, float rotation, float hscale, float vscale,
                                     kesRect* rect) const {
  float cx[4], cy[4];
  CornersEx(x, y, rotation, hscale, vscale, cx, cy);
  // Clearing first stops an earlier box from widening the result; the corners come from the same
  // CornersEx that RenderEx uses.
  rect->Clear();
  for (int i = 0; i < 4; ++i) rect->Encapsulate(cx[i], cy[i]);
  return rect;
}

kesRect* kesSprite::GetBoundingBox(float x, float y, kesRect* rect) const {
  // This box ignores rotation and scale and matches the upright rectangle Render draws.
  rect->Set(x - m_hotX, y - m_hotY, x - m_hotX + m_width, y - m_hotY + m_height);
  return rect;
}

void kesSprite::SetMaskTexture(HTEXTURE mask, float x, float y, float w, float h) {
  // MaskSize reads m_quad.tex2, so the mask must be stored before its size is asked for.
  m_quad.tex2 = mask;
  float mw, mh;
  MaskSize(&mw, &mh);
  const float u1 = x / mw, v1 = y / mh, u2 = (x + w) / mw, v2 = (y + h) / mh;
  // The mask coordinates are normalized by the mask's own size and are always laid unflipped,
  // whatever the sprite's flips are.
  m_quad.v[0].tx2 = u1;
  m_quad.v[0].ty2 = v1;
  m_quad.v[1].tx2 = u2;
  m_quad.v[1].ty2 = v1;
  m_quad.v[2].tx2 = u2;
  m_quad.v[2].ty2 = v2;
  m_quad.v[3].tx2 = u1;
  m_quad.v[3].ty2 = v2;
  m_maskOriginX = m_maskOriginY = 0;
  m_maskOffsetX = m_maskOffsetY = 0;
}
