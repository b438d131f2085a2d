// Moves its target along a path of points at a velocity that can
// accelerate: straight from point to point, or along a smoothed B-spline
// through the points; once or cyclically, with a callback at the end.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/Effector.h"

namespace OrvexFramework {

struct PathPoint3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// An open uniform B-spline of the given order over the control points
// P0..Pn: writes `resolution` samples, the last of them Pn itself. Writes
// nothing for fewer than two samples or an order outside 1..n+1.
void SampleBSpline(int n, int order, const std::vector<PathPoint3>& controls, std::vector<PathPoint3>& output,
                   int resolution);

class PathMoveEffector : public CEffector {
 public:
  enum SmoothType : int32_t { kStraight = 0, kSmoothed = 1 };

  PathMoveEffector(int smoothType, bool cyclic, bool joinEnds, int resolution, float velocity, float acceleration,
                   int degree);
  // The settings and points of a path-move description file.
  explicit PathMoveEffector(const std::string& descriptionFile);
  ~PathMoveEffector() override;

  void Update(float dt) override;

  void AddPoint(float x, float y);
  void SetVelocityBy(float delta, float time);
  void SetEndCallback(std::function<void()> callback) { m_endCallback = std::move(callback); }
  float GetPathLength();
  void BuildSmoothPath();

  float GetVelocity() const { return m_velocity; }
  float GetAcceleration() const { return m_acceleration; }
  int GetSegment() const { return m_segment; }
  const std::vector<PathPoint3>& GetSmoothedPoints() const { return m_smoothed; }
  // True once the settings or points were found unusable; the effector
  // then does nothing.
  bool IsInert() const { return m_inert; }

 private:
  struct Change {
    float rest = 0.0f;
    float time = 0.0f;
  };
  const std::vector<PathPoint3>& PathInUse();
  // Checks the settings once points are there; logs a warning and turns
  // inert when they cannot make a path.
  bool CheckUsable();
  void Place(const PathPoint3& p);
  static void ApplyChange(float& value, Change& change, float dt);

  std::function<void()> m_endCallback;
  std::vector<PathPoint3> m_points;
  std::vector<PathPoint3> m_smoothed;
  int32_t m_segment = -1;
  float m_velocity = 0.0f;
  Change m_velocityChange;
  float m_acceleration = 0.0f;
  Change m_accelerationChange;
  int32_t m_degree = 0;
  int32_t m_resolution = 0;
  int32_t m_smoothType = kStraight;
  bool m_cyclic = false;
  bool m_joinEnds = false;
  bool m_inert = false;
};

}  // namespace OrvexFramework
