// An invisible entity holding a polygon that answers whether a point lies
// inside it or on its border. The points and the tested point are in the
// same coordinates as the script gives them; the entity's own position,
// angle and scale do not apply.
#pragma once
#include <utility>
#include <vector>

#include "framework/Entity.h"

class RegionEntity : public OrvexFramework::CEntity {
 public:
  RegionEntity();
  ~RegionEntity() override;

  void AddPoint(float x, float y);
  // Coordinates are truncated toward zero to integers first. No points or
  // one point: false; two points: on the line through them; three or more:
  // inside or on the border of the polygon, also when it is not convex.
  bool Intersect(float x, float y) const;

  // Point i's x, y and both; -1, -1 and (-1000, -1000) outside the array.
  float GetPointX(int i) const;
  float GetPointY(int i) const;
  std::pair<float, float> GetPoint(int i) const;
  int GetPointCount() const { return int(m_points.size()); }

 private:
  std::vector<std::pair<float, float>> m_points;
};
