// A mix-in that restricts an object's drawing to a rectangle that scripts
// set. The derived class draws as BeginClipping, its own drawing,
// EndClipping.
#pragma once
#include <memory>

class CRenderClipper {
 public:
  // The four values as given: left, top, width, height.
  struct ClipRect {
    float a, b, c, d;
  };

  CRenderClipper() = default;
  CRenderClipper(const CRenderClipper& other);
  CRenderClipper& operator=(const CRenderClipper& other);
  virtual ~CRenderClipper();

  // Replaces the rectangle with a fresh one holding a, b, c, d.
  virtual void SetClippingRect(float a, float b, float c, float d);
  // Drops the rectangle: the object draws unclipped.
  virtual void ResetClippingRect();
  // Copies the other object's rectangle (never shares it); clears this one
  // when the other has none.
  virtual void AssignClippingRect(const CRenderClipper& other);

  // The current rectangle, or null.
  const ClipRect* GetClippingRect() const { return m_rect.get(); }

  // With a rectangle: the engine clips to it, each value truncated toward
  // zero. Without one the engine is not touched.
  void BeginClipping() const;
  // With a rectangle: the engine clips to the whole render target again.
  void EndClipping() const;

 private:
  std::unique_ptr<ClipRect> m_rect;
};
