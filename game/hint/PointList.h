// The target points of a tutorial hint window, in the order added (script
// class "CPoints"): each point gets an arrow from the window.
#pragma once
#include <vector>

#include "engine/kesVector.h"

class CPointList {
 public:
  // A list holding the one point (x, y).
  CPointList(float x, float y) { m_points.emplace_back(x, y); }

  // Appends the point; answers the list, so that calls can be chained.
  CPointList& AddPoint(float x, float y) {
    m_points.emplace_back(x, y);
    return *this;
  }
  unsigned int GetPointCount() const { return static_cast<unsigned int>(m_points.size()); }
  // The index must be below the count.
  const kesVector& GetPoint(unsigned int index) const { return m_points[index]; }
  kesVector& GetPoint(unsigned int index) { return m_points[index]; }
  const std::vector<kesVector>& GetPoints() const { return m_points; }

 private:
  std::vector<kesVector> m_points;
};
