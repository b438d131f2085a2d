// Small 2D value types for the element tree and its drawing: a point, an
// axis-aligned rectangle and an affine transform.
#pragma once

struct kesQuad;

struct Point {
  float x = 0.0f;
  float y = 0.0f;

  Point() = default;
  Point(float ax, float ay) : x(ax), y(ay) {}

  static const Point Zero;

  bool operator==(const Point& p) const { return x == p.x && y == p.y; }
  bool operator!=(const Point& p) const { return !(*this == p); }
  bool IsZero() const { return *this == Zero; }
  // Turns the point about the centre by the angle (radians).
  void RotateAround(const Point& centre, float angle);
};

struct Rect2D {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  Rect2D() = default;
  Rect2D(float ax, float ay, float w, float h) : x(ax), y(ay), width(w), height(h) {}

  // (0, 0, 0, 0): as an operand of Intersect and Union it stands for "no
  // bound at all".
  static const Rect2D Empty;

  bool operator==(const Rect2D& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
  bool operator!=(const Rect2D& r) const { return !(*this == r); }
  bool IsEmpty() const { return *this == Empty; }
  float GetRight() const { return x + width; }
  float GetBottom() const { return y + height; }
  // Edges included.
  bool Contains(float px, float py) const;

  static Rect2D Intersect(const Rect2D& r1, const Rect2D& r2);
  static Rect2D Union(const Rect2D& r1, const Rect2D& r2);
  // The intersection is not the empty rectangle. Rectangles that only touch
  // at an edge intersect in a rectangle of zero width or height, which is
  // not the empty one unless it lies at the origin.
  static bool Overlaps(const Rect2D& r1, const Rect2D& r2);
};

// (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty).
struct Transform2D {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

  static const Transform2D IdentityTransform;

  void Identity() { *this = Transform2D(); }
  void Set(float na, float nb, float nc, float nd, float ntx, float nty);
  Point ApplyToPoint(const Point& p) const;
  // Maps the x and y of the quad's four vertices in place.
  void ApplyToQuad(kesQuad& quad) const;
  // this := this followed by other.
  void Multiply(const Transform2D& other);
  void Translate(float x, float y);
  void Scale(float x, float y);
  void Rotate(float angle);

  bool operator==(const Transform2D& t) const {
    return a == t.a && b == t.b && c == t.c && d == t.d && tx == t.tx && ty == t.ty;
  }
};
