#include "framework/RegionEntity.h"

#include <cmath>
#include <cstdint>
#include <algorithm>

namespace {

struct IPoint {
  int64_t x, y;
};

// Truncation toward zero. Coordinates are held within +-2^29 (far beyond
// any screen), so that every product and sum below stays exact in 64 bits.
constexpr double kLimit = double(int64_t(1) << 29);

int64_t Trunc(float v) {
  if (std::isnan(v)) return 0;
  const double t = std::trunc(double(v));
  if (t >= kLimit) return int64_t(kLimit);
  if (t <= -kLimit) return -int64_t(kLimit);
  return int64_t(t);
}

// Twice the triangle's area, exactly: differences stay below 2^30 and the
// products below 2^60.
uint64_t TwiceArea(const IPoint& a, const IPoint& b, const IPoint& c) {
  const int64_t s = a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y);
  return s < 0 ? uint64_t(-s) : uint64_t(s);
}

bool TriangleHolds(const IPoint& a, const IPoint& b, const IPoint& c, const IPoint& p) {
  return TwiceArea(a, b, c) == TwiceArea(p, b, c) + TwiceArea(p, c, a) + TwiceArea(p, a, b);
}

int64_t Cross(const IPoint& o, const IPoint& a, const IPoint& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool OnSegment(const IPoint& a, const IPoint& b, const IPoint& p) {
  if (Cross(a, b, p) != 0) return false;
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// Inside or on the border, by crossings of a ray to the right; exact.
bool InsideOrOnBorder(const std::vector<IPoint>& poly, const IPoint& p) {
  bool inside = false;
  const size_t n = poly.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const IPoint& a = poly[i];
    const IPoint& b = poly[j];
    if (OnSegment(a, b, p)) return true;
    if ((a.y > p.y) != (b.y > p.y)) {
      // The edge crosses the ray's height; is the crossing right of p?
      const int64_t c = Cross(a, b, p);
      if ((c > 0) == (b.y > a.y)) inside = !inside;
    }
  }
  return inside;
}

}  // namespace

RegionEntity::RegionEntity() = default;
RegionEntity::~RegionEntity() = default;

void RegionEntity::AddPoint(float x, float y) { m_points.emplace_back(x, y); }

bool RegionEntity::Intersect(float x, float y) const {
  const size_t n = m_points.size();
  if (n == 0) return false;
  std::vector<IPoint> poly;
  poly.reserve(n);
  for (const auto& pt : m_points) poly.push_back({Trunc(pt.first), Trunc(pt.second)});
  const IPoint p{Trunc(x), Trunc(y)};
  // The fan test: every point must see P in one of its fan triangles.
  for (size_t i = 0; i < n; ++i) {
    bool found = false;
    for (size_t k = 1; k < n && !found; ++k) {
      found = TriangleHolds(poly[i], poly[(i + k) % n], poly[(i + k + 1) % n], p);
    }
    if (!found) return false;
  }
  // The fan test alone lets some points outside a concave polygon through.
  return n < 3 || InsideOrOnBorder(poly, p);
}

float RegionEntity::GetPointX(int i) const { return i >= 0 && i < GetPointCount() ? m_points[size_t(i)].first : -1.0f; }
float RegionEntity::GetPointY(int i) const {
  return i >= 0 && i < GetPointCount() ? m_points[size_t(i)].second : -1.0f;
}
std::pair<float, float> RegionEntity::GetPoint(int i) const {
  return i >= 0 && i < GetPointCount() ? m_points[size_t(i)] : std::make_pair(-1000.0f, -1000.0f);
}
