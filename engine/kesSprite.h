// A textured rectangle cut from a texture. The sprite owns one quad whose
// corners it recomputes on every draw from a position, its hot spot and an
// optional rotation and scale; the quad's texture coordinates follow the
// texture rectangle and the mirror flips. A second texture (a mask) with its
// own offset can ride along in the quad's second-texture fields.
#pragma once
#include "engine/kes.h"
#include "engine/kesRect.h"

class kesSprite {
 public:
  // A sprite over the rectangle x, y, w, h (texels) of the texture (0 = none):
  // hot spot 0, 0, white corners at z 0.5, blend word BLEND_DEFAULT, no flips.
  kesSprite(HTEXTURE texture, float x, float y, float w, float h);
  kesSprite(const kesSprite& other);
  kesSprite& operator=(const kesSprite& other);
  // Virtual: owners delete animations of derived kinds (a counted texture
  // hold, a cached texture use) through a base pointer.
  virtual ~kesSprite();

  // Draws with the hot spot at (x, y).
  void Render(float x, float y);
  // Rotated by rotation radians about the hot spot and scaled; vscale 0
  // means vscale = hscale.
  void RenderEx(float x, float y, float rotation, float hscale = 1.0f, float vscale = 0.0f);
  // Stretched over the rectangle x1, y1 .. x2, y2.
  void RenderStretch(float x1, float y1, float x2, float y2);
  // The four corners given: top left, top right, bottom right, bottom left.
  void Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);

  // Resets rect and makes it contain the corners RenderEx would draw.
  kesRect* GetBoundingBoxEx(float x, float y, float rotation, float hscale, float vscale,
                            kesRect* rect) const;
  // The bounding box of Render at (x, y).
  kesRect* GetBoundingBox(float x, float y, kesRect* rect) const;

  // Changes the texture; the texture coordinates are rescaled when the new
  // texture's size differs.
  void SetTexture(HTEXTURE texture);
  // Moves the texture rectangle; with adjustSize the sprite takes the new
  // width and height. Flips are kept.
  void SetTextureRect(float x, float y, float w, float h, bool adjustSize = true);
  // One corner (0 top left .. 3 bottom left) or all four (-1).
  void SetColor(uint32_t color, int index = -1);
  void SetZ(float z, int index = -1);
  void SetBlendMode(int blend) { m_quad.blend = blend; }
  void SetHotSpot(float x, float y) {
    m_hotX = x;
    m_hotY = y;
  }
  // Mirrors the texture horizontally and/or vertically; with hotSpotFlip
  // the hot spot is mirrored with it.
  void SetFlip(bool flipX, bool flipY, bool hotSpotFlip = false);

  HTEXTURE GetTexture() const { return m_quad.tex; }
  void GetTextureRect(float* x, float* y, float* w, float* h) const;
  void GetHotSpot(float* x, float* y) const {
    *x = m_hotX;
    *y = m_hotY;
  }
  float GetHotX() const { return m_hotX; }
  float GetHotY() const { return m_hotY; }
  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }
  uint32_t GetColor(int index = 0) const;
  float GetZ(int index = 0) const;
  int GetBlendMode() const { return m_quad.blend; }
  void GetFlip(bool* flipX, bool* flipY) const {
    *flipX = m_flipX;
    *flipY = m_flipY;
  }
  bool GetHotSpotFlip() const { return m_flipHotSpot; }

  // The second texture: the rectangle x, y, w, h of mask is laid over the
  // sprite; mask origin and offset start at 0.
  void SetMaskTexture(HTEXTURE mask, float x, float y, float w, float h);
  void SetMaskOffset(float x, float y) {
    m_maskOffsetX = x;
    m_maskOffsetY = y;
  }
  void GetMaskOffset(float* x, float* y) const {
    *x = m_maskOffsetX;
    *y = m_maskOffsetY;
  }

  // The quad as the last draw left it (corners, colours, coordinates).
  const kesQuad& GetQuad() const { return m_quad; }

 protected:
  // Gives the four corners the texture coordinates of the rectangle x, y,
  // w, h, keeping the current flips.
  void SetCornerCoords(float x, float y, float w, float h);
  // Whether draws reach the renderer; an animation without a usable frame
  // layout turns it off.
  void SetDrawable(bool drawable) { m_drawable = drawable; }
  bool IsDrawable() const { return m_drawable; }

  KES* m_kes;
  kesQuad m_quad;
  float m_tx, m_ty, m_width, m_height;
  float m_texWidth, m_texHeight;
  float m_hotX, m_hotY;
  bool m_flipX, m_flipY, m_flipHotSpot;
  float m_maskOriginX, m_maskOriginY;
  float m_maskOffsetX, m_maskOffsetY;
  bool m_drawable;

 private:
  // The real size of a texture; 1 for no texture or one of unknown size.
  void TextureSize(HTEXTURE texture, float* w, float* h) const;
  // The second texture's real size (1 when unknown).
  void MaskSize(float* w, float* h) const;
  void CornersEx(float x, float y, float rotation, float hscale, float vscale, float* cx, float* cy) const;
  // The corners of an unrotated rectangle from (x1, y1) to (x2, y2).
  void SetUprightCorners(float x1, float y1, float x2, float y2);
};
