// The game panel's rules that need no entity: which candidate each free
// cube of a task group takes, and the key frames of a drop with bounces.
// Kept apart from the entities so they can be checked on plain values.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace cuberules {

// The objects a task group may show next, collected from the open tasks
// (one per task): high-priority objects by the cube they ask for (-1 for
// any cube), plain objects and tools in task order.
struct Candidates {
  std::map<int, std::vector<std::string>> priority;
  std::vector<std::string> plain;
  std::vector<std::string> tools;

  bool Empty() const { return priority.empty() && plain.empty() && tools.empty(); }
};

// The placements of one group's refresh: cube index and object name, in
// the order they are made. `freeCubes` lists which cubes are free; every
// placement fills the first free cube. A priority object waiting for the
// first free cube wins; else, once per refresh, a priority object for any
// cube; else the next plain candidate, then the next tool. Priority lists
// are not consumed. The filling stops when plain and tool candidates are
// used up and no priority object fits.
std::vector<std::pair<int, std::string>> PlanFill(std::vector<bool> freeCubes, const Candidates& candidates);

// One key of a slide: time and y.
struct Key {
  float time;
  float y;
};

// A drop of `distance` after `delay`, taking `duration`, then two bounces
// within `bounce` seconds. y0 is where the entity is now; when a drop is
// still running towards `runningTarget`, the new one adds to it and lasts
// proportionally longer. Gives the keys and the new target.
std::vector<Key> SlideKeys(float y0, bool running, float runningTarget, float delay, float distance, float duration,
                           float bounce, float* target);

}  // namespace cuberules
