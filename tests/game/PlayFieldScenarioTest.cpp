// The play field in the running program over the fixture scene
// (tests/fixtures/scene): clicks and moves injected as a player makes them,
// the scene's callbacks read back from its Log rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/application/GameApp.h"
#include "game/level/PlayField.h"
#include "support/ProgramHarness.h"
#include "support/SceneFixture.h"

using OrvexFramework::GetGameApp;

namespace {

using namespace scenetest;

struct Click {
  const char* name;
  int x, y;
  Uint8 button;
  std::vector<std::string> rows;  // the button callbacks' rows it gives
};

// Left clicks give down and up; right clicks reach the scene only after
// the scene turned right-button processing on (the last two cases).
const std::vector<Click>& Clicks() {
  static const std::vector<Click> clicks = {
      {"ring hole shows the apple below", 200, 200, SDL_BUTTON_LEFT, {"down apple", "up apple"}},
      {"ring band", 245, 200, SDL_BUTTON_LEFT, {"down ring", "up ring"}},
      {"ring corner falls through to the ignored room", 255, 255, SDL_BUTTON_LEFT, {}},
      {"turned key, on its drawn shaft", 481, 254, SDL_BUTTON_LEFT, {"down key", "up key"}},
      {"turned key, on its drawn bow", 480, 154, SDL_BUTTON_LEFT, {"down key", "up key"}},
      {"turned key, corner of its unturned box", 570, 230, SDL_BUTTON_LEFT, {}},
      {"turned key, other corner of its unturned box", 390, 170, SDL_BUTTON_LEFT, {}},
      {"equal depths: the later card wins", 740, 220, SDL_BUTTON_LEFT, {"down card_blue", "up card_blue"}},
      {"the earlier card where it lies alone", 700, 170, SDL_BUTTON_LEFT, {"down card_red", "up card_red"}},
      {"hidden coin", 300, 520, SDL_BUTTON_LEFT, {}},
      {"fully transparent ghost", 600, 520, SDL_BUTTON_LEFT, {}},
      {"background only", 100, 700, SDL_BUTTON_LEFT, {}},
      {"right button without processing", 245, 200, SDL_BUTTON_RIGHT, {}},
      {"right button with processing", 245, 200, SDL_BUTTON_RIGHT, {"right down ring", "right up ring"}},
  };
  return clicks;
}

TEST(PlayFieldScenarioTest, ClicksFindTheObjectDrawnUnderTheMouse) {
  const std::vector<Click>& clicks = Clicks();
  const int first = 3, step = 3;
  programtest::Scenario s = SceneScenario(first + step * int(clicks.size()) + 2);
  for (size_t i = 0; i < clicks.size(); ++i) {
    const Click& c = clicks[i];
    const int frame = first + step * int(i);
    if (i + 1 == clicks.size()) s.Lua(frame, "playField:EnableRightMouseButtonProcessing(true)");
    s.Lua(frame, "Log('case " + std::to_string(i) + "')");
    s.MouseMove(frame, c.x, c.y);
    s.MouseButton(frame, c.x, c.y, c.button, true);
    s.MouseButton(frame + 1, c.x, c.y, c.button, false);
  }
  const programtest::Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  // The rows of each case: between its marker and the next one.
  std::vector<std::vector<std::string>> got(clicks.size());
  int current = -1;
  for (const std::string& row : RowsStarting(SceneRows(r), {"case ", "down ", "up ", "right "})) {
    if (row.rfind("case ", 0) == 0)
      current = std::stoi(row.substr(5));
    else if (current >= 0)
      got[size_t(current)].push_back(row);
  }
  for (size_t i = 0; i < clicks.size(); ++i) EXPECT_EQ(got[i], clicks[i].rows) << clicks[i].name;
  EXPECT_TRUE(r.Rows("Error").empty());
}

// Across the ring: one enter, one leave, the per-frame hover row in every
// frame the ring is under the mouse, and the moves with both positions.
TEST(PlayFieldScenarioTest, AMoveAcrossAnObjectEntersAndLeavesOnce) {
  programtest::Scenario s = SceneScenario(10);
  s.MouseMove(3, 100, 700);
  s.MouseMove(4, 245, 200);
  s.MouseMove(7, 400, 420);
  const programtest::Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  const std::vector<std::string> rows = RowsStarting(SceneRows(r), {"move ", "enter ", "leave ", "hover "});
  const std::vector<std::string> expected = {
      "move 100,700 -> 245,200", "enter ring", "hover ring", "hover ring", "hover ring",
      "move 245,200 -> 400,420", "leave ring"};
  // The first move comes from wherever the mouse started.
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().substr(rows.front().size() - 7), "100,700");
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 1, rows.end()), expected);
}

// With the custom cursor on but not shown, hover changes do not reach the
// scene; the per-frame hover row still does.
TEST(PlayFieldScenarioTest, AHiddenCustomCursorSendsNoEnterOrLeave) {
  programtest::Scenario s = SceneScenario(8);
  s.Call(2, [] {
    GetGameApp()->EnableCustomCursor(true);
    GetGameApp()->SetCustomCursorVisible(false);
  });
  s.MouseMove(3, 245, 200);
  s.MouseMove(5, 400, 420);
  const programtest::Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  const std::vector<std::string> rows = RowsStarting(SceneRows(r), {"enter ", "leave ", "hover "});
  EXPECT_EQ(rows, (std::vector<std::string>{"hover ring", "hover ring"}));
}

// ReloadScene runs the file again without "OnSceneLoad"; Free calls
// "OnSceneFree" once; a freed scene's play field goes without a warning.
TEST(PlayFieldScenarioTest, ReloadRunsTheFileAgainAndFreeCallsTheSceneOnce) {
  programtest::Scenario s = SceneScenario(6);
  s.Call(2, [] { g_field->ReloadScene(); });
  s.Lua(2, "Log('reloaded ' .. tostring(playField:HasObject('ring')))");
  s.Call(3, [] { g_field->Free(); });
  const programtest::Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  const std::vector<std::string> rows = RowsStarting(SceneRows(r), {"OnScene", "reloaded"});
  EXPECT_EQ(rows, (std::vector<std::string>{"OnSceneLoad false", "reloaded true", "OnSceneFree"}));
  EXPECT_TRUE(r.HasRow("Info", std::string("Play field loading - ") + kScene));
  EXPECT_TRUE(r.HasRow("Info", std::string("Play field loaded - ") + kScene));
  EXPECT_TRUE(r.HasRow("Info", std::string("Play field scene free - ") + kScene));
  EXPECT_TRUE(r.HasRow("Info", std::string("Play field destroy - ") + kScene));
  EXPECT_TRUE(r.Rows("Warning").empty());
  EXPECT_EQ(r.liveCountAfter, 0);
}

TEST(PlayFieldScenarioTest, APlayFieldDestroyedWithItsSceneLoadedWarnsAndFreesIt) {
  programtest::Scenario s = SceneScenario(4);
  const programtest::Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.Rows("Warning"),
            (std::vector<std::string>{std::string("CPlayField::~CPlayField(): \"") + kScene +
                                      "\" This level was destroyed by call CLevelScreen::Destroy() method. \n"
                                      "NOTE: CLevelScreen must be destroyed by calling "
                                      "CLevelScreen::ScreenDestroy() method."}));
  const std::vector<std::string> rows = RowsStarting(SceneRows(r), {"OnScene"});
  EXPECT_EQ(rows, (std::vector<std::string>{"OnSceneLoad false", "OnSceneFree"}));
  EXPECT_EQ(r.liveCountAfter, 0);
}

}  // namespace
