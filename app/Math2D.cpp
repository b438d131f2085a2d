/*
 * Implements the point, rectangle and transform operations. Rectangles combine through Intersect
 * and Union, where the empty rectangle acts as no bound. Transforms compose by multiplying a
 * translation, scale or rotation onto the current transform, so each one applies after what is
 * already there.
 */
#include "app/Math2D.h"

#include <algorithm>
#include <cmath>

#include "engine/kes.h"

const Point Point::Zero{};
const Rect2D Rect2D::Empty{};
const Transform2D Transform2D::IdentityTransform{};

// Rotates the offset from the centre and adds the centre back; for example, (1, 0) about the
// origin by pi/2 lands on (0, 1), up to float rounding.
void Point::RotateAround(const Point& centre, float angle) {
  const float dx = x - centre.x;
  const float dy = y - centre.y;
  const float cs = std::cos(angle);
  const float sn = std::sin(angle);
  x = cs * dx - sn * dy + centre.x;
  y = sn * dx + cs * dy + centre.y;
}

bool Rect2D::Contains(float px, float py) const {
  return x <= px && px <= x + width && y <= py && py <= y + height;
}

Rect2D Rect2D::Intersect(const Rect2D& r1, const Rect2D& r2) {
  // An empty operand means no bound, so the other rectangle comes back unchanged.
  if (r1.IsEmpty()) return r2;
  if (r2.IsEmpty()) return r1;
  const float left = std::max(r1.x, r2.x);
  const float top = std::max(r1.y, r2.y);
  const float right = std::min(r1.GetRight(), r2.GetRight());
  const float bottom = std::min(r1.GetBottom(), r2.GetBottom());
  const Rect2D result(left, top, right - left, bottom - top);
  // Disjoint rectangles give a negative extent and collapse to Empty, while touching ones keep a
  // zero width or height.
  if (result.width < 0.0f || result.height < 0.0f) return Empty;
  return result;
}

Rect2D Rect2D::Union(const Rect2D& r1, const Rect2D& r2) {
  if (r1.IsEmpty()) return r2;
  if (r2.IsEmpty()) return r1;
  const float left = std::min(r1.x, r2.x);
  const float top = std::min(r1.y, r2.y);
  const float right = std::max(r1.GetRight(), r2.GetRight());
  const float bottom = std::max(r1.GetBottom(), r2.GetBottom());
  return Rect2D(left, top, right - left, bottom - top);
}

bool Rect2D::Overlaps(const Rect2D& r1, const Rect2D& r2) { return !Intersect(r1, r2).IsEmpty(); }

void Transform2D::Set(float na, float nb, float nc, float nd, float ntx, float nty) {
  a = na;
  b = nb;
  c = nc;
  d = nd;
  tx = ntx;
  ty = nty;
}

Point Transform2D::ApplyToPoint(const Point& p) const { return Point(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }

void Transform2D::ApplyToQuad(kesQuad& quad) const {
  for (kesVertex& v : quad.v) {
    const Point p = ApplyToPoint(Point(v.x, v.y));
    v.x = p.x;
    v.y = p.y;
  }
}

// Row-vector product: the result maps a point through this transform first, then through o. For
// example, after Scale(2, 2) then Translate(5, 0), the point (1, 0) becomes (2, 0) and then (7,
// 0).
void Transform2D::Multiply(const Transform2D& o) {
  Set(a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx,
      tx * o.b + ty * o.d + o.ty);
}

void Transform2D::Translate(float x, float y) {
  Transform2D t;
  t.Set(1, 0, 0, 1, x, y);
  Multiply(t);
}

void Transform2D::Scale(float x, float y) {
  Transform2D t;
  t.Set(x, 0, 0, y, 0, 0);
  Multiply(t);
}

void Transform2D::Rotate(float angle) {
  const float cs = std::cos(angle);
  const float sn = std::sin(angle);
  Transform2D t;
  // With this sign layout a positive angle turns (1, 0) toward (0, 1), the same direction as
  // Point::RotateAround.
  t.Set(cs, sn, -sn, cs, 0, 0);
  Multiply(t);
}
