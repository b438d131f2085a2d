// Wild clicking in the shipped levels, through the real program at 20 ms
// frames: clicks that find nothing, several within a short time, shake the
// mouse away (the fast-click punishment the help's first page promises);
// slow clicks, clicks while a find flies to the panel and clicks during the
// first level's tutorial do not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/Engine.h"
#include "support/LevelScenario.h"

namespace {

using namespace levelscenario;

// Bare wall in the study and in the kitchen: the room's picture, nothing
// listed and no decoy.
constexpr int kStudyWallX = 560, kStudyWallY = 60;
constexpr int kKitchenWallX = 900, kKitchenWallY = 60;
// The level runs and its panel has slid in.
constexpr int kReady = 40;
// How far the mouse lies from where it was clicked.
float MouseAwayFrom(int x, int y) {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  if (!engine) return -1.0f;
  return std::hypot(engine->GetMouseX() - float(x), engine->GetMouseY() - float(y));
}

bool Punishing() { return luatest::Eval("tostring(GetGameApp():IsFastClickPunishmentEnabled())") == "true"; }

struct WildCase {
  const char* what;
  const char* scene;
  int x, y;
  int clicks;
  int apart;            // frames between clicks
  const char* before;   // an object clicked (found) just before, or null
  bool punished;
};

// Five clicks on nothing within the second and a half: the fifth shakes
// the mouse away, which then lies far from the wall it clicked. Slower
// clicks, or clicks while a find is on its way to the panel, never do.
TEST(WildClickScenarioTest, ClicksOnNothingInQuickSuccessionShakeTheMouseAway) {
  const WildCase cases[] = {
      {"five quick clicks in the study", kLevel1, kStudyWallX, kStudyWallY, 5, 3, nullptr, true},
      {"five quick clicks in the kitchen", kLevel2, kKitchenWallX, kKitchenWallY, 5, 3, nullptr, true},
      {"four quick clicks", kLevel1, kStudyWallX, kStudyWallY, 4, 3, nullptr, false},
      {"eight clicks 0.4 s apart", kLevel1, kStudyWallX, kStudyWallY, 8, 20, nullptr, false},
      {"eight quick clicks while the apple flies", kLevel1, kStudyWallX, kStudyWallY, 8, 3, "Apple", false},
  };
  for (const WildCase& c : cases) {
    Scenario s;
    StartLevel(s, c.scene);
    s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
    int first = kReady;
    if (c.before) {
      ClickObject(s, kReady, c.before);
      first = kReady + 4;
    }
    const int last = first + (c.clicks - 1) * c.apart;
    for (int i = 0; i < c.clicks; ++i) Click(s, first + i * c.apart, c.x, c.y);
    bool beforeLast = true, afterLast = false;
    float away = -1.0f;
    s.Call(last - 1, [&] { beforeLast = Punishing(); });
    s.Call(last + 1, [&] { afterLast = Punishing(); });
    // Half a second into the punishment the mouse is dragged along.
    s.Call(last + 25, [&] { away = MouseAwayFrom(c.x, c.y); });
    s.Lua(last + 27, "GetGameApp():Shutdown(true)");
    s.FrameLimit(last + 31);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0) << c.what;
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << c.what << ": " << e;
    const std::string file = c.scene == std::string(kLevel1) ? "Level1.lua" : "Level2.lua";
    const std::vector<std::string> rows = SceneRows(r, file);
    EXPECT_EQ(Count(rows, "OnObjectMouseDown Room"), c.clicks) << c.what << ": every click reached the wall";
    EXPECT_FALSE(beforeLast) << c.what;
    EXPECT_EQ(afterLast, c.punished) << c.what;
    EXPECT_EQ(Count(rows, "WildClicks"), c.punished ? 1 : 0) << c.what;
    if (c.punished)
      EXPECT_GT(away, 40.0f) << c.what << ": the mouse stayed where it clicked";
    else
      EXPECT_LT(away, 1.0f) << c.what << ": the mouse moved";
  }
}

// A new game's tutorial: while the book's hint is due and while it shows
// (its window lets clicks through to the scene), quick clicks on the wall
// shake nothing; once the book is found the tutorial is over, and the same
// clicks do.
TEST(WildClickScenarioTest, QuickClicksDuringTheTutorialShakeNothingAndAfterItTheyDo) {
  Scenario s;
  StartNewGame(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  const int kStudyRuns = ClickThroughOpeningComic(s) + 26;
  // Before the book's hint (it waits 2.2 s), and while it shows; then
  // once the book has reached the panel (2.35 s after its click).
  const int kDue = kStudyRuns + 10, kShown = kStudyRuns + 125, kBook = kShown + 30, kAfter = kBook + 125;
  for (int i = 0; i < 6; ++i) Click(s, kDue + 3 * i, kStudyWallX, kStudyWallY);
  for (int i = 0; i < 6; ++i) Click(s, kShown + 3 * i, kStudyWallX, kStudyWallY);
  bool hintShown = false, punishedInTutorial = true, punishedAfter = false;
  s.Call(kShown - 1, [&] { hintShown = TopScreenName() == "HintDialog"; });
  s.Call(kShown + 17, [&] { punishedInTutorial = Punishing(); });
  ClickObject(s, kBook, "Book");
  for (int i = 0; i < 5; ++i) Click(s, kAfter + 3 * i, kStudyWallX, kStudyWallY);
  s.Call(kAfter + 13, [&] { punishedAfter = Punishing(); });
  s.Lua(kAfter + 15, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kAfter + 19);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  const std::vector<std::string> rows = SceneRows(r, "Level1.lua");
  EXPECT_TRUE(hintShown) << "the book's hint was to show";
  EXPECT_EQ(Count(rows, "OnObjectMouseDown Room"), 17) << "every click reached the wall";
  EXPECT_FALSE(punishedInTutorial);
  EXPECT_TRUE(Has(rows, "OnObjectFound Book"));
  EXPECT_TRUE(punishedAfter) << "the tutorial is over once the book is found";
  EXPECT_EQ(Count(rows, "WildClicks"), 1);
}

}  // namespace
