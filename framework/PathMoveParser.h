// Reads a path-move description: the settings of a movement along a
// smoothed path (the attributes of a "PathMove" element, in any order) and
// the path's points ("Point" elements anywhere in the file, whose first two
// attributes are x and y, whatever they are called).
#pragma once
#include <cstdint>
#include <vector>

#include "framework/XMLParser.h"

namespace OrvexFramework {

class PathMoveParser : public XMLParser {
 public:
  struct Point {
    float x = 0.0f;
    float y = 0.0f;
  };

  PathMoveParser() = default;
  ~PathMoveParser() override = default;

  // Settings missing from the file stay 0, false and 0.0.
  const std::vector<Point>& GetPoints() const { return m_points; }
  int32_t GetPathSmoothType() const { return m_smoothType; }
  bool IsCyclic() const { return m_cyclic; }
  bool GetConcatenateFirstAndLast() const { return m_concatenateFirstAndLast; }
  int32_t GetResolution() const { return m_resolution; }
  float GetVelocity() const { return m_velocity; }
  float GetAcceleration() const { return m_acceleration; }
  int32_t GetPolynomialDegree() const { return m_polynomialDegree; }

 protected:
  void StartElement(const char* name, const char** attributes) override;
  void EndElement(const char* name) override;

 private:
  void ReadSettings(const char** attributes);

  std::vector<Point> m_points;
  int32_t m_smoothType = 0;
  bool m_cyclic = false;
  bool m_concatenateFirstAndLast = false;
  int32_t m_resolution = 0;
  float m_velocity = 0.0f;
  float m_acceleration = 0.0f;
  int32_t m_polynomialDegree = 0;
};

}  // namespace OrvexFramework
