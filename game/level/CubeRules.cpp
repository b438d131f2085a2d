/*
 * Plain-value rules for the panel. PlanFill works on its own copy of the free-cube flags.
 * SlideKeys builds time/y keys for a drop, an optional hold and two bounces.
 */
#include "game/level/CubeRules.h"

namespace cuberules {

namespace {

int FirstFree(const std::vector<bool>& freeCubes) {
  for (size_t i = 0; i < freeCubes.size(); ++i) {
    if (freeCubes[i]) return int(i);
  }
  return -1;
}

}  // namespace

std::vector<std::pair<int, std::string>> PlanFill(std::vector<bool> freeCubes, const Candidates& candidates) {
  std::vector<std::pair<int, std::string>> placed;
  size_t plain = 0, tool = 0;
  bool priorityPlaced = false;
  const auto any = candidates.priority.find(-1);
  // Each pass fills one cube or breaks, so the loop ends. Any priority placement, even for a
  // specific cube, blocks the -1 entry for the rest of the call. Example: free {no, yes, yes},
  // priority {2: [A], -1: [B]}, plain [C] gives (1, B), (2, A).
  for (int cube = FirstFree(freeCubes); cube >= 0; cube = FirstFree(freeCubes)) {
    std::string name;
    const auto wanted = candidates.priority.find(cube);
    if (wanted != candidates.priority.end() && !wanted->second.empty()) {
      name = wanted->second.front();
      priorityPlaced = true;
    } else if (!priorityPlaced && any != candidates.priority.end() && !any->second.empty()) {
      name = any->second.front();
      priorityPlaced = true;
    } else if (plain < candidates.plain.size()) {
      name = candidates.plain[plain++];
    } else if (tool < candidates.tools.size()) {
      name = candidates.tools[tool++];
    } else {
      break;
    }
    placed.emplace_back(cube, name);
    freeCubes[size_t(cube)] = false;
  }
  return placed;
}

std::vector<Key> SlideKeys(float y0, bool running, float runningTarget, float delay, float distance, float duration,
                           float bounce, float* target) {
  float b = distance, c = duration;
  // Example: y0 100, running to 150, distance 100, duration 0.5 gives b 150, c 0.75, end 250,
  // first bounce at y 235. A zero distance skips the merge, since it would divide by zero.
  if (running && distance != 0.0f) {
    // A drop still under way: the new one ends `distance` below its end.
    b = (runningTarget - y0) + distance;
    c = duration * b / distance;
  }
  const float end = y0 + b;
  if (target) *target = end;
  std::vector<Key> keys;
  keys.push_back({0.0f, y0});
  // The hold key exists only with a positive delay, so the drop otherwise starts at time 0.
  if (delay > 0.0f) keys.push_back({delay, y0});
  const float t = delay + c;
  keys.push_back({t, end});
  keys.push_back({t + 0.25f * bounce, y0 + 0.9f * b});
  keys.push_back({t + 0.5f * bounce, end});
  keys.push_back({t + 0.75f * bounce, y0 + 0.98f * b});
  keys.push_back({t + bounce, end});
  return keys;
}

}  // namespace cuberules
