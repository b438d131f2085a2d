// Where the shipped levels place their objects, read from the level files'
// layout tables ({"Name", "picture", x, y, ...}): scenarios click an object
// at its centre (its hot spot) without copying the numbers, so a room can
// be laid out again without touching the tests.
#pragma once
#include <regex>
#include <stdexcept>
#include <string>

#include "support/test_support.h"

namespace levellayout {

struct Place {
  int x = 0;
  int y = 0;
};

// The centre of the named object in the level file (relative to the
// source folder). Throws when the file does not place it, so a renamed
// object fails the test that clicks it, by name.
inline Place Of(const std::string& levelFile, const std::string& name) {
  const std::string text = testsupport::ReadFile(testsupport::SourceDir() + levelFile);
  std::smatch m;
  const std::regex entry("\\{\\s*\"" + name + "\"\\s*,\\s*\"[^\"]*\"\\s*,\\s*(-?\\d+)\\s*,\\s*(-?\\d+)");
  if (!std::regex_search(text, m, entry)) throw std::runtime_error(levelFile + " places no object " + name);
  return Place{std::stoi(m[1]), std::stoi(m[2])};
}

inline Place Study(const std::string& name) { return Of("data/Scripts/Levels/Level1.lua", name); }
inline Place Kitchen(const std::string& name) { return Of("data/Scripts/Levels/Level2.lua", name); }

}  // namespace levellayout
