// Where the shipped levels place their objects, read from the level files'
// layout tables ({"Name", "picture", x, y, ...}): scenarios click an object
// at its centre (its hot spot) without copying the numbers, so a room can
// be laid out again without touching the tests.
#pragma once
#include <cctype>
#include <map>
#include <stdexcept>
#include <string>

#include "support/test_support.h"

namespace levellayout {

struct Place {
  int x = 0;
  int y = 0;
};

// The level file's text, read once per test program (scenario files ask
// for places in their file-scope constants, so every test process would
// otherwise read and scan both levels at its start).
inline const std::string& LevelText(const std::string& levelFile) {
  static std::map<std::string, std::string> texts;
  auto it = texts.find(levelFile);
  if (it == texts.end())
    it = texts.emplace(levelFile, testsupport::ReadFile(testsupport::SourceDir() + levelFile)).first;
  return it->second;
}

// Reads `{ "name", "picture", x, y` at `at` (spaces allowed between the
// parts): true with the place when the entry is there.
inline bool ReadEntry(const std::string& text, size_t at, const std::string& name, Place& place) {
  size_t i = at + 1;
  const auto skipSpace = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  const auto take = [&](char c) {
    skipSpace();
    if (i >= text.size() || text[i] != c) return false;
    ++i;
    return true;
  };
  const auto number = [&](int& value) {
    skipSpace();
    const size_t first = i;
    if (i < text.size() && text[i] == '-') ++i;
    const size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == digits) return false;
    value = std::stoi(text.substr(first, i - first));
    return true;
  };
  if (!take('"') || text.compare(i, name.size(), name) != 0) return false;
  i += name.size();
  if (!take('"') || !take(',') || !take('"')) return false;
  const size_t close = text.find('"', i);
  if (close == std::string::npos) return false;
  i = close + 1;
  return take(',') && number(place.x) && take(',') && number(place.y);
}

// The centre of the named object in the level file (relative to the
// source folder): its first entry. Throws when the file does not place it,
// so a renamed object fails the test that clicks it, by name.
inline Place Of(const std::string& levelFile, const std::string& name) {
  const std::string& text = LevelText(levelFile);
  Place place;
  for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1))
    if (ReadEntry(text, at, name, place)) return place;
  throw std::runtime_error(levelFile + " places no object " + name);
}

inline Place Study(const std::string& name) { return Of("data/Scripts/Levels/Level1.lua", name); }
inline Place Kitchen(const std::string& name) { return Of("data/Scripts/Levels/Level2.lua", name); }

}  // namespace levellayout
