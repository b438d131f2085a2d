// Leaving the game on each road (the in-game menu's quit answered "YES"
// and then "Exit" on the main menu, the window's close, SIGTERM) at the
// moments a player may leave it (a level, its mini-game half done or just
// solved, a comic, a hint window, the question after a win), then a second
// run over the same save folder whose main menu's "Play" continues: the
// level comes back as it was, read through the scene (the finds, the
// cubes, the tools, the chest, the puzzle box, the tutorial and the comic),
// and whatever was showing shows again and goes on as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "game/base/ProfileManager.h"
#include "game/menu/MenuScreen.h"
#include "support/LevelScenario.h"
#include "support/test_support.h"

namespace {

using namespace levelscenario;

// The screens the player meets, by name.
const char kComic[] = "ComicScreen";
const char kHint[] = "HintDialog";
const char kMiniGame[] = "data/Scripts/Levels/MiniGame1.lua";
const char kInGameMenu[] = "IngameMenu";
const char kMiniGameMenu[] = "IngameMenu_MiniGame";
const char kQuitQuestion[] = "MSG_QUIT_CONFIRMATION";
const char kMainMenu[] = "MainMenuScreen";
const char kExitQuestion[] = "Q_EXIT";
const char kWinQuestion[] = "L1_NEXT_LEVEL";

// Where the player clicks: the panel's menu button, the mini-game's "Menu",
// the in-game menu's "MSG_EXIT", the questions' "YES", the main menu's
// "Play" and "Exit", a place on no object (for the comics), the puzzle box
// and the mini-game's tiles with one to four dots.
constexpr int kPanelMenuX = 60, kPanelMenuY = 752;
constexpr int kMiniGameMenuX = 372, kMiniGameMenuY = 530;
constexpr int kMenuExitX = 512, kMenuExitY = 490;
constexpr int kYesX = 402, kYesY = 484;
constexpr int kPlayX = 512, kPlayY = 290, kExitX = 512, kExitY = 640;
constexpr int kAwayX = 600, kAwayY = 640;
const int kBoxX = levellayout::Study("PuzzleBox").x, kBoxY = levellayout::Study("PuzzleBox").y;
// The check box of the book hint's window, which switches the hints off.
constexpr int kHintBoxX = 740 - 176, kHintBoxY = 215 + 72;
// The mini-game's dials to click, in turn: the first once, the third twice,
// the fourth once points every arrow up.
const int kTileX[] = {317, 577, 577, 707};
constexpr int kTileY = 360;
// Four of the kitchen's objects (teapot, jar, spoon, bread): the cases
// make the other finds at once and play out these four.
const std::vector<std::pair<int, int>> kKitchen = [] {
  std::vector<std::pair<int, int>> places;
  for (const char* name : {"Teapot", "Jar", "Spoon", "Bread"})
    places.emplace_back(levellayout::Kitchen(name).x, levellayout::Kitchen(name).y);
  return places;
}();

bool FullyOnTop(const std::string& name) {
  EntityManager* manager = Manager();
  OrvexFramework::CScreenEntity* top = manager ? manager->GetTopScreen() : nullptr;
  return top && top->GetName() == name && top->GetScrOpacity() >= 1.0f;
}

bool LevelOnTop() {
  CLevelScreen* level = Level();
  EntityManager* manager = Manager();
  return level && manager && manager->GetTopScreen() == level && level->GetScrOpacity() >= 1.0f;
}

// A player who looks at the screen: steps in order, each waiting until its
// condition holds and at least `gap` frames have passed since the step
// before, then acting. Clicks move the mouse in one frame, press in the
// next and let go in the one after.
class Player {
 public:
  using Condition = std::function<bool()>;

  Player& Then(Condition when, std::function<void(int)> act, int gap = 2) {
    m_steps.push_back({std::move(when), std::move(act), gap, nullptr, 0, 0, 0});
    return *this;
  }
  Player& ThenClick(Condition when, int x, int y, int gap = 2) {
    return Then(
        std::move(when), [this, x, y](int n) { Click(n, x, y); }, gap);
  }
  // Clicks at (x, y) every `every` frames while `clicking` holds, until
  // `done` holds; then the next step.
  Player& ClickUntil(Condition done, Condition clicking, int x, int y, int every) {
    m_steps.push_back({std::move(done), nullptr, 0, std::move(clicking), x, y, every});
    return *this;
  }
  void Click(int n, int x, int y) {
    m_scheduled[n].push_back(Scenario::MouseMoveEvent(x, y));
    m_scheduled[n + 1].push_back(Scenario::MouseButtonEvent(x, y, SDL_BUTTON_LEFT, true));
    m_scheduled[n + 2].push_back(Scenario::MouseButtonEvent(x, y, SDL_BUTTON_LEFT, false));
  }
  void Attach(Scenario& s) {
    s.EachFrame([this](int n) { Step(n); });
  }
  bool Done() const { return m_next == m_steps.size(); }
  // The frame in which the last step so far acted.
  int LastActed() const { return m_last; }

 private:
  struct StepDef {
    Condition when;
    std::function<void(int)> act;
    int gap;
    Condition clicking;  // a repeated click while it holds (ClickUntil)
    int x = 0, y = 0, every = 0;
  };
  void Step(int n) {
    if (m_next < m_steps.size()) {
      StepDef& step = m_steps[m_next];
      if (step.clicking) {
        if (step.when()) {
          ++m_next;
        } else if (n >= m_last + step.every && step.clicking()) {
          m_last = n;
          Click(n, step.x, step.y);
        }
      } else if (n >= m_last + step.gap && step.when()) {
        m_last = n;
        ++m_next;
        step.act(n);
      }
    }
    auto it = m_scheduled.find(n);
    if (it != m_scheduled.end())
      for (const SDL_Event& e : it->second) Scenario::PushEvent(e);
  }
  std::vector<StepDef> m_steps;
  size_t m_next = 0;
  int m_last = 0;
  std::map<int, std::vector<SDL_Event>> m_scheduled;
};

// The level as the scene holds it: its name, the objects found (from its
// tasks), the cubes of both columns, the tools held, the counter, and the
// scene's own state (the chest and the candle, won, the puzzle box with
// the rope, the hints still to come and whether hints are on, the comic
// not yet closed).
struct LevelView {
  std::string level;
  std::vector<std::string> found, rootCubes, deskCubes, tools;
  std::string counter, scene;
  bool operator==(const LevelView& o) const {
    return level == o.level && found == o.found && rootCubes == o.rootCubes && deskCubes == o.deskCubes &&
           tools == o.tools && counter == o.counter && scene == o.scene;
  }
};

void PrintTo(const LevelView& v, std::ostream* os) {
  auto list = [os](const char* what, const std::vector<std::string>& names) {
    *os << " " << what << "[";
    for (const std::string& n : names) *os << n << ",";
    *os << "]";
  };
  *os << v.level;
  list("found", v.found);
  list("root", v.rootCubes);
  list("desk", v.deskCubes);
  list("tools", v.tools);
  *os << " counter " << v.counter << " scene {" << v.scene << "}";
}

const char kSceneState[] =
    "(function() "
    "  local function opacity(name) "
    "    if not playField:HasObject(name) then return '-' end "
    "    return tostring(playField:GetObject(name):GetOpacity()) "
    "  end "
    "  local t, m = gameState.tutorial or {}, gameState.miniGame or {} "
    "  return 'chest ' .. tostring(gameState.chestOpen) .. ' candle ' .. tostring(gameState.candleLit) .. "
    "         ' won ' .. tostring(gameState.won) .. ' box ' .. tostring(m.solved) .. ' ' .. "
    "         opacity('PuzzleBox') .. ' rope ' .. opacity('Rope') .. ' bookHint ' .. tostring(t.bookHint) .. "
    "         ' toolHint ' .. "
    "         tostring(t.toolHint) .. ' hints ' .. "
    "         tostring(playField:GetLevelScreen():IsHintsActive()) .. ' comic ' .. tostring(gameState.comic) "
    "end)()";

LevelView ReadLevel() {
  LevelView v;
  CLevelScreen* level = Level();
  if (!level) return v;
  v.level = level->GetName();
  for (const CTask& task : level->GetTaskList())
    for (const std::string& name : task.GetFoundObjects()) v.found.push_back(name);
  std::sort(v.found.begin(), v.found.end());
  // The saved panel does not tell a cube that shows nothing from a broken
  // one: both come back broken, and both count as gone here.
  for (const char* group : {"RootZoomZone", "Desk"}) {
    std::vector<std::string> cubes = ShownOnCubes(group);
    for (std::string& cube : cubes)
      if (cube.empty()) cube = "<gone>";
    (std::string(group) == "Desk" ? v.deskCubes : v.rootCubes) = cubes;
  }
  v.tools = ToolsHeld();
  v.counter = LevelPanel() ? LevelPanel()->GetCounterText() : "";
  v.scene = luatest::Eval(kSceneState);
  return v;
}

// ---- The roads ----

enum class Road { InGameMenu, WindowClose, Sigterm };

const char* RoadName(Road road) {
  switch (road) {
    case Road::InGameMenu:
      return "the in-game menu, then Exit";
    case Road::WindowClose:
      return "the window's close";
    case Road::Sigterm:
      return "SIGTERM";
  }
  return "";
}

// Adds the road's steps; the first acts as soon as the moment has come.
// The in-game menu comes from the panel's button, or in a mini-game from
// its own "Menu".
void AddRoad(Player& p, Road road, bool inMiniGame) {
  switch (road) {
    case Road::WindowClose:
      p.Then([] { return true; }, [](int) { Scenario::PushWindowEvent(SDL_WINDOWEVENT_CLOSE); });
      break;
    case Road::Sigterm:
      p.Then([] { return true; }, [](int) { std::raise(SIGTERM); });
      break;
    case Road::InGameMenu:
      if (inMiniGame)
        p.ThenClick([] { return true; }, kMiniGameMenuX, kMiniGameMenuY);
      else
        p.ThenClick([] { return true; }, kPanelMenuX, kPanelMenuY);
      p.ThenClick([inMiniGame] { return FullyOnTop(inMiniGame ? kMiniGameMenu : kInGameMenu); }, kMenuExitX,
                  kMenuExitY, 5);
      p.ThenClick([] { return FullyOnTop(kQuitQuestion); }, kYesX, kYesY, 5);
      p.ThenClick([] { return FullyOnTop(kMainMenu); }, kExitX, kExitY, 5);
      p.ThenClick([] { return FullyOnTop(kExitQuestion); }, kYesX, kYesY, 5);
      break;
  }
}

// ---- The moments ----

enum class Moment {
  OpeningComic,      // a new game, the opening comic on screen
  BookHint,          // a new game, the comic closed, the book hint showing
  BookHintOff,       // the same, the hints switched off with its check box
  MiniGameHalfDone,  // the puzzle box's mini-game with one tile glowing
  MiniGameSolved,    // back in the study, the box open, the rope shown
  WinQuestion,       // the study won, its question open
  VictoryComic,      // the kitchen won, "Victory" showing
  ClosingComic,      // the kitchen won, "Closing" showing
  LastFindFlying,    // the kitchen's last find on its way to the panel
  LastFindLanding,   // the same a moment before it lands: it lands while
                     // the level fades out on the road to the menu
};

// Adds the steps that reach the moment; the road follows. Also answers
// whether the moment is inside the mini-game.
bool AddMoment(Scenario& s, Player& p, Moment moment) {
  auto clickAway = [&p](int n) { p.Click(n, kAwayX, kAwayY); };
  switch (moment) {
    case Moment::OpeningComic:
      StartNewGame(s);
      s.FrameMs(kFrameMs);
      // One step of the comic, so that it stands at its second line.
      p.Then([] { return FullyOnTop(kComic); }, clickAway, 30);
      p.Then([] { return FullyOnTop(kComic); }, [](int) {}, 30);
      return false;
    case Moment::BookHint:
    case Moment::BookHintOff:
      StartNewGame(s);
      s.FrameMs(kFrameMs);
      for (int i = 0; i < 4; ++i) p.Then([] { return FullyOnTop(kComic); }, clickAway, 30);
      p.Then([] { return FullyOnTop(kHint); }, [](int) {}, 5);
      if (moment == Moment::BookHintOff) {
        p.ThenClick([] { return true; }, kHintBoxX, kHintBoxY);
        p.Then(
            [] { return luatest::Eval("tostring(playField:GetLevelScreen():IsHintsActive())") == "false"; },
            [](int) {}, 5);
      }
      return false;
    case Moment::MiniGameHalfDone:
    case Moment::MiniGameSolved: {
      StartLevel(s);
      // The apple and the key found first: the level around the box has
      // finds, a tool and cubes of its own.
      p.ThenClick(LevelOnTop, kAppleX, kAppleY, 3);
      p.ThenClick(LevelOnTop, kKeyX, kKeyY, 3);
      p.ThenClick(LevelOnTop, kBoxX, kBoxY, 10);
      const int tiles = moment == Moment::MiniGameHalfDone ? 1 : 4;
      for (int i = 0; i < tiles; ++i)
        p.ThenClick([] { return FullyOnTop(kMiniGame); }, kTileX[i], kTileY, i == 0 ? 5 : 3);
      if (moment == Moment::MiniGameHalfDone) {
        p.Then([] { return FullyOnTop(kMiniGame); }, [](int) {}, 5);
        return true;
      }
      p.Then(
          LevelOnTop, [](int) {}, 5);
      return false;
    }
    case Moment::WinQuestion:
      StartLevel(s);
      p.ThenClick(LevelOnTop, kAppleX, kAppleY, 3);
      // What the cheat key calls: the study won with tasks left.
      p.Then(
          LevelOnTop, [](int) { luatest::Eval("OnWin()"); }, 140);
      p.Then([] { return FullyOnTop(kWinQuestion); }, [](int) {}, 5);
      return false;
    case Moment::VictoryComic:
    case Moment::ClosingComic:
    case Moment::LastFindFlying:
    case Moment::LastFindLanding: {
      StartLevel(s, kLevel2);
      p.Then(LevelOnTop, [](int) { luatest::RunLua(kKitchenFindAllButFour); }, 3);
      for (const auto& [x, y] : kKitchen) p.ThenClick(LevelOnTop, x, y, 3);
      if (moment == Moment::LastFindFlying) {
        p.Then([] { return true; }, [](int) {}, 20);
        return false;
      }
      if (moment == Moment::LastFindLanding) {
        // The find lands 2.35 s (118 frames) after the press; the in-game
        // menu pauses the flight 104 frames after it, so the find has 14
        // frames left, and the level's fade-out on the way to the menu
        // lasts 25.
        p.Then([] { return true; }, [](int) {}, 100);
        return false;
      }
      p.Then([] { return FullyOnTop(kComic); }, [](int) {}, 5);
      if (moment == Moment::ClosingComic) {
        // "Victory" clicked through until "Closing" comes.
        p.ClickUntil([] { return FullyOnTop(kComic) && luatest::Eval("gameState.comic") == "Closing"; },
                     [] { return FullyOnTop(kComic); }, kAwayX, kAwayY, 30);
        p.Then([] { return true; }, [](int) {}, 10);
      }
      return false;
    }
  }
  return false;
}

struct Case {
  const char* what;
  Moment moment;
  Road road;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// What the restart shows after "Play", beyond the level's state.
struct Continued {
  LevelView view;
  std::string top;        // the screen on top once the level has stood a while
  int hintFrame = -1;     // the frame the book hint came (-1: never)
  int menuFrame = -1;     // the frame the main menu came back (-1: never)
  std::string levelName;  // the profile's level after the run
  std::vector<std::string> errors;
};

constexpr int kPlayFrame = 40, kLookFrame = 100;

Continued RestartAndPlay(Moment moment) {
  Continued c;
  Scenario s;
  s.FrameMs(kFrameMs).WithoutFirstScreen();
  s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
  s.Call(1, [] { new CMenuScreen("MenuScreen"); });
  Click(s, kPlayFrame, kPlayX, kPlayY);
  s.Call(kLookFrame, [&c] {
    c.view = ReadLevel();
    c.top = TopScreenName();
  });
  Player p;
  p.Then([] { return true; }, [](int) {}, kLookFrame);
  if (moment == Moment::OpeningComic || moment == Moment::BookHint || moment == Moment::BookHintOff) {
    // A comic that shows again is clicked through; the book hint follows
    // it as for a new game (or comes by itself when the comic had closed).
    p.ClickUntil([] { return TopScreenName() == kHint; }, [] { return FullyOnTop(kComic); }, kAwayX, kAwayY,
                 30);
    s.EachFrame([&c](int n) {
      if (c.hintFrame < 0 && TopScreenName() == kHint) c.hintFrame = n;
    });
    s.RunUntil([&c] { return c.hintFrame >= 0; }, kLookFrame + 4 * 30 + 150);
  } else if (moment == Moment::ClosingComic) {
    // The closing comic clicked through ends the story: the main menu with
    // the ending over it, and a profile whose last level is the story's end.
    p.ClickUntil([] { return FullyOnTop("MenuScreen"); }, [] { return FullyOnTop(kComic); }, kAwayX, kAwayY, 30);
    s.EachFrame([&c](int n) {
      if (c.menuFrame < 0 && n > kLookFrame && FullyOnTop("MenuScreen")) c.menuFrame = n;
    });
    s.RunUntil([&c] { return c.menuFrame >= 0; }, kLookFrame + 16 * 30 + 60);
  } else {
    s.FrameLimit(kLookFrame + 4);
  }
  p.Attach(s);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  c.errors = r.Rows("Error");
  const std::string saved = testsupport::ReadFile(r.saveFolder + "profiles.lua");
  const std::string key = "profile:SetLastLevelName('";
  const size_t at = saved.find(key);
  if (at != std::string::npos) {
    const size_t from = at + key.size();
    c.levelName = saved.substr(from, saved.find('\'', from) - from);
  }
  return c;
}

class QuitAndContinueScenarioTest : public ::testing::TestWithParam<Case> {};

TEST_P(QuitAndContinueScenarioTest, PlayAfterARestartBringsTheLevelBackAsItWas) {
  const Case& c = GetParam();
  SCOPED_TRACE(RoadName(c.road));
  LevelView before;
  std::string topBefore;
  int quitFrame = -1;
  {
    Scenario s;
    s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
    Player p;
    const bool inMiniGame = AddMoment(s, p, c.moment);
    p.Then([] { return true; },
           [&](int n) {
             before = ReadLevel();
             topBefore = TopScreenName();
             quitFrame = n;
           },
           0);
    AddRoad(p, c.road, inMiniGame);
    p.Attach(s);
    s.FrameLimit(900).WallClockLimit(240);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    ASSERT_GE(quitFrame, 0) << "the moment never came";
    ASSERT_TRUE(p.Done()) << "the road was not taken to its end";
    EXPECT_LE(r.framesRendered, p.LastActed() + 15) << "the road ended the run";
    if (c.moment == Moment::LastFindLanding) {
      // The level had freed its scene as it began to close: the find that
      // landed then told it nothing, and nothing opened over the menu.
      EXPECT_TRUE(r.HasRow("Info", "Lua: Level2.lua: OnSceneFree"));
      EXPECT_FALSE(r.HasRow("Info", "Lua: Level2.lua: OnWin")) << "the closing level was won";
      EXPECT_FALSE(r.HasRow("Info", "Lua: comicScreen.lua: OnCreateContent"))
          << "a comic opened over the menu";
    }
  }
  const Continued after = RestartAndPlay(c.moment);
  for (const std::string& e : after.errors) ADD_FAILURE() << e;
  if (c.moment == Moment::LastFindFlying || c.moment == Moment::LastFindLanding) {
    // The flight does not come back; the finds do, and the win they make.
    EXPECT_EQ(after.view.found, before.found);
  } else {
    EXPECT_EQ(after.view, before);
  }

  switch (c.moment) {
    case Moment::OpeningComic:
      EXPECT_EQ(topBefore, kComic);
      EXPECT_EQ(after.top, kComic) << "the comic that had not closed shows again";
      EXPECT_NE(after.hintFrame, -1) << "the tutorial follows the comic";
      break;
    case Moment::BookHint:
      EXPECT_EQ(topBefore, kHint);
      EXPECT_NE(after.top, kComic) << "the comic had closed";
      EXPECT_NE(after.hintFrame, -1) << "the book hint comes again";
      EXPECT_LT(after.hintFrame, kLookFrame + 150) << "without a comic before it";
      break;
    case Moment::BookHintOff:
      EXPECT_EQ(topBefore, kHint);
      EXPECT_NE(before.scene.find("hints false"), std::string::npos) << before.scene;
      EXPECT_EQ(after.hintFrame, -1) << "hints switched off stay off";
      break;
    case Moment::MiniGameHalfDone:
      EXPECT_EQ(topBefore, kMiniGame);
      EXPECT_NE(before.scene.find("box false 1 rope 0"), std::string::npos) << before.scene;
      EXPECT_EQ(after.top, kLevel1) << "the mini-game starts again from the box";
      break;
    case Moment::MiniGameSolved:
      EXPECT_NE(before.scene.find("box true 0 rope 1"), std::string::npos) << before.scene;
      EXPECT_EQ(after.top, kLevel1);
      break;
    case Moment::WinQuestion:
      EXPECT_EQ(topBefore, kWinQuestion);
      EXPECT_EQ(after.top, kWinQuestion) << "the question after the win is asked again";
      break;
    case Moment::VictoryComic:
    case Moment::ClosingComic:
      EXPECT_EQ(topBefore, kComic);
      EXPECT_EQ(after.top, kComic) << "the story's last comic shows again";
      if (c.moment == Moment::ClosingComic) {
        EXPECT_NE(before.scene.find("comic Closing"), std::string::npos) << before.scene;
        EXPECT_NE(after.menuFrame, -1) << "the comic ends the story";
        EXPECT_EQ(after.levelName, CProfile::kStoryEndLevelName) << "the finished story is the last level";
      }
      break;
    case Moment::LastFindFlying:
    case Moment::LastFindLanding:
      EXPECT_EQ(topBefore, kLevel2);
      EXPECT_EQ(after.top, kComic) << "the kitchen with nothing left to find is won";
      EXPECT_NE(after.view.scene.find("won true"), std::string::npos);
      break;
  }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.what; }

// Three groups, so that they can run side by side.
INSTANTIATE_TEST_SUITE_P(
    QuitDuringComics, QuitAndContinueScenarioTest,
    ::testing::Values(Case{"OpeningComic_WindowClose", Moment::OpeningComic, Road::WindowClose},
                      Case{"OpeningComic_Sigterm", Moment::OpeningComic, Road::Sigterm},
                      Case{"VictoryComic_WindowClose", Moment::VictoryComic, Road::WindowClose},
                      Case{"ClosingComic_Sigterm", Moment::ClosingComic, Road::Sigterm}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    QuitDuringMiniGame, QuitAndContinueScenarioTest,
    ::testing::Values(Case{"HalfDone_InGameMenu", Moment::MiniGameHalfDone, Road::InGameMenu},
                      Case{"HalfDone_WindowClose", Moment::MiniGameHalfDone, Road::WindowClose},
                      Case{"HalfDone_Sigterm", Moment::MiniGameHalfDone, Road::Sigterm},
                      Case{"Solved_InGameMenu", Moment::MiniGameSolved, Road::InGameMenu},
                      Case{"Solved_Sigterm", Moment::MiniGameSolved, Road::Sigterm}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    QuitDuringHintsAndWins, QuitAndContinueScenarioTest,
    ::testing::Values(Case{"BookHint_WindowClose", Moment::BookHint, Road::WindowClose},
                      Case{"BookHint_Sigterm", Moment::BookHint, Road::Sigterm},
                      Case{"BookHintOff_WindowClose", Moment::BookHintOff, Road::WindowClose},
                      Case{"WinQuestion_WindowClose", Moment::WinQuestion, Road::WindowClose},
                      Case{"LastFindFlying_WindowClose", Moment::LastFindFlying, Road::WindowClose},
                      Case{"LastFindLanding_InGameMenu", Moment::LastFindLanding, Road::InGameMenu}),
    CaseName);

}  // namespace
