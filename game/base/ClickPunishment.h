// The path along which a fast-click punishment drags the mouse: a fixed
// table of 46 keys (time, offset along and across the direction), turned
// towards a random target near the screen's middle and placed at the mouse.
#pragma once
#include <vector>

#include "engine/kesVector.h"

namespace OrvexFramework {

struct PunishmentPathKey {
  float time;    // seconds from the start
  float along;   // pixels towards the target
  float across;  // pixels to the right of the direction (y grows down)
};

// The 46 keys, built on first use and kept for the process.
const std::vector<PunishmentPathKey>& GetPunishmentPathTable();

// The target from two successive rand() values: x in 313..712, y in 235..534.
kesVector PunishmentTarget(int r1, int r2);

// One key of the path in screen coordinates.
struct PunishmentKey {
  float time;
  float x;
  float y;
};

// Every table key turned by the direction from mouse to target
// (kesVector::Angle, kesVector::Rotate) and offset by the mouse.
std::vector<PunishmentKey> ComputePunishmentKeys(const kesVector& mouse, const kesVector& target);

}  // namespace OrvexFramework
