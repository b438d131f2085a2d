// The kitchen, the story's last level, quit and continued over the same
// save folder: a level saved with every find made is won when it is
// continued, whether the quit came while the last find still flew to the
// panel (its arrival, which wins the level, never came) or during the
// closing comics; one saved with a find left goes on as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "game/comics/ComicScreen.h"
#include "support/LevelScenario.h"

namespace {

using namespace levelscenario;

struct Find {
  const char* name;
  int x, y;
};
// Where the kitchen's objects stand, as Level2.lua places them.
constexpr Find kTeapot{"Teapot", 800, 292}, kJar{"Jar", 250, 374}, kSpoon{"Spoon", 600, 352},
    kBread{"Bread", 450, 652};

TEST(KitchenSaveScenarioTest, AKitchenSavedWithEveryFindMadeIsWonWhenContinued) {
  struct Case {
    const char* what;
    std::vector<Find> finds;
    int quitAfterLast;  // frames from the last find's click to the quit
    bool won;           // continued: the victory comic, or the level as it was
  };
  // An arrival takes 2.35 s, 118 frames of 20 ms.
  const Case cases[] = {
      {"the last find in flight", {kTeapot, kJar, kSpoon, kBread}, 20, true},
      {"during the victory comic", {kTeapot, kJar, kSpoon, kBread}, 140, true},
      {"a find left", {kTeapot, kJar, kSpoon}, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove((plat::UserDataFolder() + "Tavik Works/Nela Tarrow/profiles.lua").c_str());
    std::string topAtQuit;
    {
      Scenario s;
      StartLevel(s, kLevel2);
      s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
      s.Lua(3, kKitchenFindAllButFour);
      int frame = 5;
      for (const Find& f : c.finds) {
        Click(s, frame, f.x, f.y);
        frame += 3;
      }
      const int quit = frame - 3 + c.quitAfterLast;
      s.Call(quit - 1, [&] { topAtQuit = TopScreenName(); });
      s.CloseWindow(quit);
      s.FrameLimit(quit + 20);
      const Result r = s.Run();
      ASSERT_EQ(r.exitCode, 0);
      for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
      const std::vector<std::string> rows = SceneRows(r, "Level2.lua");
      for (const Find& f : c.finds) ASSERT_TRUE(Has(rows, std::string("OnObjectFound ") + f.name)) << f.name;
      ASSERT_EQ(Has(rows, "OnWin"), c.quitAfterLast > 118 && c.won);
    }
    if (c.quitAfterLast > 118 && c.won) {
      ASSERT_EQ(topAtQuit, CComicScreen::kScreenName);
    }

    Scenario s;
    s.FrameMs(kFrameMs).WithoutFirstScreen();
    s.Lua(1, "local profile = GetGameManager():GetProfileManager():GetCurrentProfile() "
             "load_level(profile:GetLastLevelName(), true)");
    std::string top;
    std::vector<std::string> left;
    s.Call(40, [&] {
      top = TopScreenName();
      for (const Find& f : {kTeapot, kJar, kSpoon, kBread})
        if (Field() && Field()->HasObject(f.name)) left.push_back(f.name);
    });
    s.Lua(42, "GetGameApp():Shutdown(true)");
    s.FrameLimit(46);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    const std::vector<std::string> rows = SceneRows(r, "Level2.lua");
    EXPECT_TRUE(Has(rows, "OnSceneLoad true"));
    // Won on continue: a kitchen saved before its win wins now; one saved
    // during the victory comic shows that comic again.
    EXPECT_EQ(Has(rows, "OnWin") || Has(rows, "ContinueStory Victory"), c.won);
    if (c.won) {
      EXPECT_TRUE(left.empty());
      EXPECT_EQ(top, CComicScreen::kScreenName) << "the story's end is shown again";
    } else {
      EXPECT_EQ(left, std::vector<std::string>{"Bread"});
      EXPECT_EQ(top, kLevel2);
    }
  }
}

}  // namespace
