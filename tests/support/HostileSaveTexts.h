// Texts a hostile save file (or a level state in it) may hold that cost
// far more time than their instructions count: each is stopped only by the
// time budget of the sandboxed run. The profile file's tests and the level
// state's scenarios run the same table.
#pragma once
#include <ostream>
#include <stdexcept>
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

// Save-file bodies (the inside of LoadProfiles) that build large texts in
// Lua, where the memory budget sees them, and hand them to the game's own
// objects, which copy them outside it: a file of a few kilobytes could
// take the game to hundreds of megabytes and make every save as large.
// Each goes past what the file may hand over; `budget` is a piece of the
// refusal's message.
struct HandedShape {
  const char* name;
  std::string body;
  const char* budget;
};

inline void PrintTo(const HandedShape& shape, std::ostream* out) { *out << shape.name; }

inline std::vector<HandedShape> HandedShapes() {
  const std::string manager = "local pm = GetGameManager():GetProfileManager() ";
  // Each shape builds only the text it hands over: building 16 MB costs a
  // sanitizer build a good part of a second of processor time, more on a
  // busy machine, and a shape that stops at its time budget first would
  // not show the budget of what is handed.
  const std::string s16 = "local s = 'x' for i = 1, 24 do s = s .. s end ";
  const std::string t1 = "local t = 'y' for i = 1, 20 do t = t .. t end ";
  return {
      // A file of a few hundred bytes: three players, each with three state texts of 16 MB.
      {"ThreePlayersWithThreeStateTextsOf16MBEach",
       s16 + manager +
           "for i = 1, 3 do pm:AddNewProfile('P' .. i) pm:GetProfile('P' .. i):SetLastLevelStateDump(s, s, s) end",
       "texts of more than its budget of 4 MB"},
      {"OneStateTextOf1MBGivenAgainAndAgain",
       t1 + manager + "pm:AddNewProfile('P') for i = 1, 8 do pm:GetProfile('P'):SetLastLevelStateDump(t, '', '') end",
       "texts of more than its budget of 4 MB"},
      {"ANameOf16MB", s16 + manager + "pm:AddNewProfile(s)", "texts of more than its budget of 4 MB"},
      {"LevelNamesOf1MB",
       t1 + manager + "pm:AddNewProfile('P') for i = 1, 8 do pm:GetProfile('P'):SetLastLevelName(t .. i) end",
       "texts of more than its budget of 4 MB"},
      {"AThousandPlayers", manager + "for i = 1, 1000 do pm:AddNewProfile('P' .. i) end",
       "more than its budget of 64 players"},
      // Texts counted as the file writes them back, escaped: a name of 1 MB
      // of NULs takes 9 MB there (each NUL four bytes, in two literals),
      // a state of 1.5 MB of ';' 6 MB.
      {"ANameOf1MBOfNuls", manager + "local t = '\\0' for i = 1, 20 do t = t .. t end pm:AddNewProfile(t)",
       "texts of more than its budget of 4 MB"},
      {"AStateOf1Point5MBOfSemicolons",
       manager + "local t = ';' for i = 1, 19 do t = t .. t end t = t .. t .. t pm:AddNewProfile('P') "
                 "pm:GetProfile('P'):SetLastLevelStateDump(t, '', '')",
       "texts of more than its budget of 4 MB"},
  };
}

inline HandedShape HandedShapeNamed(const std::string& name) {
  for (const HandedShape& shape : HandedShapes())
    if (name == shape.name) return shape;
  throw std::invalid_argument("no handed shape " + name);
}

}  // namespace hostilesave
