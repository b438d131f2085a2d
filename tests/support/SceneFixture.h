// The fixture scene (tests/fixtures/scene) in the running program: its
// files beside the shipped data, a play field named "playField" that loads
// it in frame 1, and the scene's Log rows read back.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "game/application/GameApp.h"
#include "game/level/PlayField.h"
#include "support/ProgramHarness.h"
#include "support/test_support.h"

namespace scenetest {

inline const char kScene[] = "data/Scripts/Scenes/fixture_scene.lua";

// The play field of the running scenario (the entity manager owns it).
inline CPlayField* g_field = nullptr;

inline void AddSceneFixture(programtest::Scenario& s) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(testsupport::SourceDir()) / "tests" / "fixtures" / "scene";
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    s.WriteFile(fs::relative(entry.path(), root).generic_string(),
                testsupport::ReadFile(entry.path().string()));
  }
}

// The scene loaded in frame 1 with the custom cursor off (so hover changes
// reach the scene).
inline programtest::Scenario SceneScenario(int frames, int frameMs = 20) {
  programtest::Scenario s;
  s.WithoutFirstScreen().FrameMs(frameMs).FrameLimit(frames);
  AddSceneFixture(s);
  s.Call(1, [] {
    OrvexFramework::GetGameApp()->EnableCustomCursor(false);
    g_field = new CPlayField("playField", nullptr);
    g_field->Load(kScene, false);
  });
  return s;
}

// The scene's own rows ("Lua: " taken off), in order.
inline std::vector<std::string> SceneRows(const programtest::Result& r) {
  std::vector<std::string> rows;
  for (const std::string& row : r.Rows("Info"))
    if (row.rfind("Lua: ", 0) == 0) rows.push_back(row.substr(5));
  return rows;
}

// The rows that begin with one of the prefixes.
inline std::vector<std::string> RowsStarting(const std::vector<std::string>& rows,
                                             const std::vector<std::string>& prefixes) {
  std::vector<std::string> out;
  for (const std::string& row : rows)
    for (const std::string& prefix : prefixes)
      if (row.rfind(prefix, 0) == 0) {
        out.push_back(row);
        break;
      }
  return out;
}

// The full name of an object of the scene's play field.
inline std::string ObjectFullName(const std::string& name) { return std::string(kScene) + "." + name; }

}  // namespace scenetest
