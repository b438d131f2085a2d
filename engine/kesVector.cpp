/*
 * Implements the out-of-line kesVector members: length, in-place normalising through the fast
 * inverse square root, the direction and between-vector angles, and in-place rotation. Normalize
 * and Rotate return this so calls can chain.
 */
#include "engine/kesVector.h"

#include <cmath>
#include <cstdint>
#include <cstring>

float InvSqrt(float value) {
  const float half = value * 0.4999f;
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Halving the integer bits roughly halves the exponent; subtracting from the constant gives the
  // first guess that the Newton step below refines.
  bits = 0x5F3759DFu - (bits >> 1);
  float y;
  std::memcpy(&y, &bits, sizeof y);
  y = y * (1.5f - y * (half * y));
  return y;
}

float kesVector::Length() const { return std::sqrt(x * x + y * y); }

kesVector* kesVector::Normalize() {
  const float squared = x * x + y * y;
  if (squared == 0.0f) return this;
  const float inv = InvSqrt(squared);
  x *= inv;
  y *= inv;
  return this;
}

float kesVector::Angle() const { return std::atan2(y, x); }

float kesVector::Angle(const kesVector& v) const {
  kesVector a = *this, b = v;
  a.Normalize();
  b.Normalize();
  float dot = a.Dot(b);
  // The fast normalisation may leave the product a hair outside [-1, 1].
  if (dot > 1.0f) dot = 1.0f;
  if (dot < -1.0f) dot = -1.0f;
  return std::acos(dot);
}

kesVector* kesVector::Rotate(float a) {
  const float c = std::cos(a), s = std::sin(a);
  const float nx = x * c - y * s;
  const float ny = x * s + y * c;
  x = nx;
  y = ny;
  return this;
}
