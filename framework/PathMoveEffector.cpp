/*
 * Moves the parent entity along a polyline of points, or along a clamped B-spline sampled through
 * them, at a velocity changed by the acceleration and by timed changes. PathInUse builds the
 * spline samples on first need, and AddPoint clears them so they are rebuilt. Update keeps
 * m_segment as the index of the last path point passed and walks each frame's distance from the
 * parent's current position. Settings are checked once points exist, and unusable ones turn the
 * effector inert for good.
 */
#include "framework/PathMoveEffector.h"

#include <cmath>

#include "framework/PathMoveParser.h"
#include "base/HtmlLog.h"

namespace OrvexFramework {

namespace {

// Every basis function N(i, order)(u), i = 0..count-1, by the Cox-de Boor
// recursion evaluated bottom-up (each order from the one below), so the
// cost grows with knots x order instead of doubling with every order.
// Terms with a zero denominator are left out.
void Basis(int order, double u, const std::vector<double>& knots, std::vector<double>& n) {
  const int last = static_cast<int>(knots.size()) - 1;
  n.assign(knots.size(), 0.0);
  // Order 1 is 1 only on the half-open knot span holding u, so at the last knot every value is 0.
  for (int i = 0; i < last; ++i) n[i] = (knots[i] <= u && u < knots[i + 1]) ? 1.0 : 0.0;
  for (int k = 2; k <= order; ++k) {
    // Works in place: n[i] of order k reads n[i] and n[i+1] of order k-1, and i runs upward so
    // n[i+1] is still the old value.
    for (int i = 0; i + k <= last; ++i) {
      double value = 0.0;
      const double d1 = knots[i + k - 1] - knots[i];
      if (d1 != 0.0) value += (u - knots[i]) / d1 * n[i];
      const double d2 = knots[i + k] - knots[i + 1];
      if (d2 != 0.0) value += (knots[i + k] - u) / d2 * n[i + 1];
      n[i] = value;
    }
  }
}

// More samples than any screen path needs; a larger count from a file is
// a fault, not a request for gigabytes.
constexpr int kMaxResolution = 100000;

float Distance(const PathPoint3& a, const PathPoint3& b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

void SampleBSpline(int n, int order, const std::vector<PathPoint3>& controls, std::vector<PathPoint3>& output,
                   int resolution) {
  if (n < 1 || order < 1 || order > n + 1 || resolution < 2 || static_cast<int>(controls.size()) < n + 1) return;
  const int t = order;
  std::vector<double> knots(n + t + 1);
  // Clamped knots: t zeros, then 1..n-t+1, then t copies of n-t+2; e.g. n 3 and t 3 give
  // 0,0,0,1,2,2,2.
  for (int i = 0; i <= n + t; ++i) {
    if (i < t) {
      knots[i] = 0.0;
    } else if (i <= n) {
      knots[i] = i - t + 1;
    } else {
      knots[i] = n - t + 2;
    }
  }
  // e.g. a knot range of 2 with resolution 5 gives steps of 0.5.
  const double step = static_cast<double>(n - t + 2) / (resolution - 1);
  double u = 0.0;
  std::vector<double> basis;
  for (int s = 0; s < resolution - 1; ++s) {
    PathPoint3 p;
    double x = 0.0, y = 0.0, z = 0.0;
    Basis(t, u, knots, basis);
    for (int i = 0; i <= n; ++i) {
      const double b = basis[i];
      x += b * controls[i].x;
      y += b * controls[i].y;
      z += b * controls[i].z;
    }
    p.x = static_cast<float>(x);
    p.y = static_cast<float>(y);
    p.z = static_cast<float>(z);
    output.push_back(p);
    u += step;
  }
  // The end is written as Pn itself, since every basis value is 0 at the last knot.
  output.push_back(controls[n]);
}

PathMoveEffector::PathMoveEffector(int smoothType, bool cyclic, bool joinEnds, int resolution, float velocity,
                                   float acceleration, int degree)
    : m_velocity(velocity),
      m_acceleration(acceleration),
      m_degree(degree),
      m_resolution(resolution),
      m_smoothType(smoothType),
      m_cyclic(cyclic),
      m_joinEnds(joinEnds) {}

// Settings missing from the file read as 0, so a smoothed path without Resolution or
// PolynomialDegree turns inert at its first check.
PathMoveEffector::PathMoveEffector(const std::string& descriptionFile) {
  PathMoveParser parser;
  ParseXMLFile(descriptionFile, parser);
  m_smoothType = parser.GetPathSmoothType();
  m_cyclic = parser.IsCyclic();
  m_joinEnds = parser.GetConcatenateFirstAndLast();
  m_resolution = parser.GetResolution();
  m_velocity = parser.GetVelocity();
  m_acceleration = parser.GetAcceleration();
  m_degree = parser.GetPolynomialDegree();
  for (const auto& p : parser.GetPoints()) AddPoint(p.x, p.y);
}

PathMoveEffector::~PathMoveEffector() = default;

void PathMoveEffector::AddPoint(float x, float y) {
  m_points.push_back(PathPoint3{x, y, 0.0f});
  m_smoothed.clear();
}

void PathMoveEffector::SetVelocityBy(float delta, float time) {
  // Only warns; the change is stored anyway.
  if (m_velocity + delta < 0.0f && m_acceleration <= 0.0f) {
    CHtmlLog::GetInstance()->Warning(
        "PathMoveEffector::SetVelocityBy - target velocity will be less than zero \t\t\t\t\tif nothing more will "
        "change");
  }
  m_velocityChange = Change{delta, time};
}

bool PathMoveEffector::CheckUsable() {
  if (m_inert) return false;
  std::string fault;
  // Joined ends add two points, so the degree, used as the spline's order, may reach the point
  // count plus two.
  const int count = static_cast<int>(m_points.size()) + (m_joinEnds ? 2 : 0);
  if (m_points.size() < 2) {
    fault = "fewer than two points";
  } else if (m_smoothType == kSmoothed && (m_degree < 1 || m_degree > count)) {
    fault = "polynomial degree " + std::to_string(m_degree) + " outside 1.." + std::to_string(count);
  } else if (m_smoothType == kSmoothed && m_resolution < 2) {
    fault = "resolution " + std::to_string(m_resolution) + " below 2";
  } else if (m_smoothType == kSmoothed && m_resolution > kMaxResolution) {
    fault = "resolution " + std::to_string(m_resolution) + " above " + std::to_string(kMaxResolution);
  }
  if (fault.empty()) return true;
  // Once inert the effector stays so, and the warning is logged only this once.
  m_inert = true;
  CHtmlLog::GetInstance()->Warning("PathMoveEffector : " + fault + "; the path does not move");
  return false;
}

void PathMoveEffector::BuildSmoothPath() {
  if (m_points.empty() || !CheckUsable()) return;
  // The midpoint of last and first goes at both ends, so the clamped spline starts and ends there;
  // it is removed again after sampling.
  if (m_joinEnds) {
    const PathPoint3 mid{(m_points.back().x + m_points.front().x) / 2, (m_points.back().y + m_points.front().y) / 2,
                         0.0f};
    m_points.push_back(mid);
    m_points.insert(m_points.begin(), mid);
  }
  m_smoothed.clear();
  SampleBSpline(static_cast<int>(m_points.size()) - 1, m_degree, m_points, m_smoothed, m_resolution);
  if (m_joinEnds) {
    m_points.pop_back();
    m_points.erase(m_points.begin());
  }
  if (!m_smoothed.empty()) Place(m_smoothed.front());
}

const std::vector<PathPoint3>& PathMoveEffector::PathInUse() {
  if (m_smoothType == kSmoothed) {
    // When inert the build returns at once, so the path stays empty and Update does nothing.
    if (m_smoothed.empty()) BuildSmoothPath();
    return m_smoothed;
  }
  return m_points;
}

float PathMoveEffector::GetPathLength() {
  const auto& path = PathInUse();
  float length = 0.0f;
  for (size_t i = 1; i < path.size(); ++i) length += Distance(path[i - 1], path[i]);
  return length;
}

void PathMoveEffector::Place(const PathPoint3& p) {
  if (CEntity* target = GetParent()) target->SetXY(p.x, p.y);
}

void PathMoveEffector::ApplyChange(float& value, Change& change, float dt) {
  // Each call adds the share of the rest that dt is of the time left; e.g. rest 10 over 2 s with
  // dt 0.5 adds 2.5, leaving 7.5 over 1.5 s.
  if (change.rest == 0.0f) return;
  if (dt >= change.time) {
    value += change.rest;
    change = Change{};
    return;
  }
  const float part = change.rest * (dt / change.time);
  value += part;
  change.rest -= part;
  change.time -= dt;
}

void PathMoveEffector::Update(float dt) {
  CEntity* target = GetParent();
  if (!target || m_points.empty() || !CheckUsable()) return;
  const std::vector<PathPoint3>& path = PathInUse();
  const int count = static_cast<int>(path.size());
  if (count < 2) return;
  // A negative segment means not started: the parent jumps to the first point.
  if (m_segment < 0) {
    m_segment = 0;
    Place(path.front());
  }
  float distance = m_velocity * dt;
  // A distance that is not a number or endless cannot be walked.
  if (!std::isfinite(distance)) distance = 0.0f;
  // Whole laps of a cyclic path change nothing: only the rest is walked.
  if (m_cyclic && distance > 0.0f) {
    float lap = 0.0f;
    for (int i = 1; i < count; ++i) lap += Distance(path[i - 1], path[i]);
    // e.g. lap 10 and distance 25 give 15: one lap is kept, so the walk still passes the start.
    if (lap > 0.0f && distance > lap) distance = std::fmod(distance, lap) + lap;
  }
  // A cyclic pass that covers no length would loop for ever: stop advancing.
  bool advancedThisPass = false;
  while (distance > 0.0f) {
    const int next = m_segment + 1 < count ? m_segment + 1 : count - 1;
    const PathPoint3 here{target->GetX(), target->GetY(), 0.0f};
    const float stretch = Distance(here, path[next]);
    // e.g. 4 left of a 10 stretch moves the parent 40 % of the way and ends the frame there.
    if (stretch > distance) {
      const float f = distance / stretch;
      target->SetXY(here.x + (path[next].x - here.x) * f, here.y + (path[next].y - here.y) * f);
      break;
    }
    if (stretch > 0.0f) advancedThisPass = true;
    ++m_segment;
    distance -= stretch;
    if (m_segment >= count - 1) {
      if (m_cyclic) {
        // A full lap that covered no length ends this frame's walk.
        if (!advancedThisPass) break;
        advancedThisPass = false;
        m_segment = 0;
        Place(path.front());
        continue;
      }
      // A path that is not cyclic ends on its last point before Stop and the end callback.
      Place(path.back());
      Stop();
      if (m_endCallback) m_endCallback();
      break;
    }
    Place(path[m_segment]);
  }
  // Velocity and acceleration change after the move, so this frame walks at the old velocity.
  m_velocity += m_acceleration * dt;
  ApplyChange(m_velocity, m_velocityChange, dt);
  ApplyChange(m_acceleration, m_accelerationChange, dt);
}

}  // namespace OrvexFramework
