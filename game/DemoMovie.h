// The demo's intro movie: an engine front with an entity manager and an
// audio manager for the movie entity that the demo script makes with
// "CreateMovieEntity" at start-up. A click or key while it plays stops it
// through the script's "OnDemoInput".
#pragma once
#include <memory>

class KES;
struct kesInputEvent;

namespace OrvexFramework {
class CEngine;
}

class DemoMovie {
 public:
  explicit DemoMovie(KES* kes);  // runs the script's PlayDemoMovie
  ~DemoMovie();
  DemoMovie(const DemoMovie&) = delete;
  DemoMovie& operator=(const DemoMovie&) = delete;

  // True when the event stopped the movie (it goes no further then).
  bool OnEvent(const kesInputEvent& event);
  void Update(float dt);
  void Render();

 private:
  std::unique_ptr<OrvexFramework::CEngine> m_front;
};
