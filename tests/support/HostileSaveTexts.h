// Texts a hostile save file (or a level state in it) may hold that cost
// far more time than their instructions count: each is stopped only by the
// time budget of the sandboxed run. The profile file's tests and the level
// state's scenarios run the same table.
#pragma once
#include <string>
#include <vector>

namespace hostilesave {

struct TimeShape {
  const char* name;
  std::string text;  // a chunk that never ends by itself (or compiles for long)
};

// Each text is a chunk that answers a value (the form of a level state's
// part) and loops in a function it calls.
inline std::vector<TimeShape> TimeShapes() {
  const auto chunk = [](const std::string& body) { return "return (function() " + body + " end)()"; };
  // A string of 16 MB, built in 24 doublings.
  const std::string big = "local s = 'x' for i = 1, 24 do s = s .. s end ";
  // `if` and 100,000 `elseif`s (1.4 MB): Lua compiles it in time that
  // grows with the square of the count (about 15 s), before any
  // instruction runs.
  std::string chain = "local x if x then ";
  for (int i = 0; i < 100000; ++i) chain += "elseif x then ";
  chain += "end";
  return {
      // Each comparison is one instruction and a memcmp over both strings.
      {"TwoEqualStringsOf16MBComparedWithoutEnd", chunk(big + "local a, b = s .. 'y', s .. 'y' while a == b do end")},
      // Each join is one instruction that copies 16 MB.
      {"LargeStringsJoinedWithoutEnd", chunk(big + "while true do local t = s .. 'z' end")},
      {"AnElseifChainThatCompilesInQuadraticTime", chunk(chain)},
  };
}

}  // namespace hostilesave
