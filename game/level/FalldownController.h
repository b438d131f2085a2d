// The fragments of a broken task cube.
#pragma once
#include <string>

class Timer;

namespace OrvexFramework {
class CEntity;
}

// The break of a cube: six fragments tumble 700 to 800 pixels down within a
// second and go.
class CFalldownController {
 public:
  static void CreateCubeFragmentEffect(Timer* timer, float x, float y, float layer, const std::string& texture,
                                       float dx, float dy, float angle);
  static void CreateCubeFragments(Timer* timer, const OrvexFramework::CEntity* cube);
};
