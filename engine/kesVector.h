// A 2-D vector of floats and the fast inverse square root that the engine
// uses to normalise vectors (also inline in the particle update).
#pragma once

// 1 / sqrt(value) by the bit-level first guess 0x5F3759DF and one Newton
// step taken with 0.4999 in place of 0.5. Accurate to about 0.2%.
float InvSqrt(float value);

struct kesVector {
  float x, y;

  kesVector() : x(0), y(0) {}
  kesVector(float ax, float ay) : x(ax), y(ay) {}

  kesVector operator-() const { return kesVector(-x, -y); }
  kesVector operator+(const kesVector& v) const { return kesVector(x + v.x, y + v.y); }
  kesVector operator-(const kesVector& v) const { return kesVector(x - v.x, y - v.y); }
  kesVector operator*(float f) const { return kesVector(x * f, y * f); }
  kesVector operator/(float f) const { return kesVector(x / f, y / f); }
  kesVector& operator+=(const kesVector& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  kesVector& operator-=(const kesVector& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  kesVector& operator*=(float f) {
    x *= f;
    y *= f;
    return *this;
  }
  // Exact comparison of both coordinates.
  bool operator==(const kesVector& v) const { return x == v.x && y == v.y; }
  bool operator!=(const kesVector& v) const { return !(*this == v); }

  float Dot(const kesVector& v) const { return x * v.x + y * v.y; }
  float Length() const;
  // Scales to unit length with InvSqrt; a zero vector stays zero.
  kesVector* Normalize();
  // The direction of this vector: atan2(y, x).
  float Angle() const;
  // The angle between this vector and v (arc cosine of the dot product of
  // both normalised).
  float Angle(const kesVector& v) const;
  // Turns the vector by a radians in place (clockwise on screen, where y
  // grows downwards).
  kesVector* Rotate(float a);
};
