// The whole game played by a scripted player through the real program on
// the shipped data, from an empty save folder to the end of the story: the
// logos and the intro skipped, a name typed into the first start's name
// dialog, "Play" on the menu, the opening comic clicked through, the
// tutorial's hint on the book closed by clicking the book, every object of
// the study found, the key and the matches taken from the toolbar and
// applied, the puzzle box's dials turned until the lid springs open, the
// kitchen after it (its things and the lamp's parts found, the oven mitt
// applied), the victory and closing comics, the ending screen and the
// credits, and the main menu with the story finished in the saved
// profile. The player only looks at the screen (the top screen, the
// objects' places as the scenes put them) and gives input as a person
// would: key presses, typed text and mouse clicks.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/startup/LoadScreen.h"
#include "game/comics/ComicScreen.h"
#include "game/comics/ComicsManager.h"
#include "game/hint/HintDialog.h"
#include "support/LevelScenario.h"
#include "support/LuaTestSupport.h"
#include "support/ProgramHarness.h"
#include "support/ShippedSequencePlayer.h"
#include "support/test_support.h"

namespace {

using programtest::Result;
using programtest::Scenario;

constexpr int kFrameMs = 50;
// The program draws its random numbers (wrong-click shakes, falling cubes)
// from std::rand and never seeds it: the run seeds it, whatever ran before
// it in the same test process.
constexpr unsigned kSeed = 20261213;
constexpr char kName[] = "Nela";
constexpr char kMiniGame[] = "data/Scripts/Levels/MiniGame1.lua";
// Where clicks that must hit nothing go: the study's bare wall, and the
// comics' lower middle, where no button lies.
constexpr int kWallX = 560, kWallY = 60;
constexpr int kComicX = 600, kComicY = 640;
// The info screen closes on a click anywhere.
constexpr int kInfoX = 512, kInfoY = 600;
// A comic takes a click only half a second after its last step: the
// player waits 0.6 s.
constexpr int kComicReadFrames = 12;

struct Point {
  int x = 0, y = 0;
};

OrvexFramework::CScreenEntity* Top() { return startsequence::TopScreen(); }

std::string TopName() {
  OrvexFramework::CScreenEntity* top = Top();
  return top ? top->GetName() : std::string();
}

// No screen that closed still fades out over `entity`: a closing screen
// covers what lay under it until it is gone.
bool Uncovered(const OrvexFramework::CEntity* entity) {
  EntityManager* manager = levelscenario::Manager();
  return manager && !manager->IsUnderClosingScreen(entity);
}

// The top screen of that name has faded in fully, and nothing closing
// covers it.
bool Settled(const std::string& name) {
  OrvexFramework::CScreenEntity* top = Top();
  return top && top->GetName() == name && top->GetScrOpacity() >= 1.0f && Uncovered(top);
}

// A level screen alone on top, faded in, nothing closing over it (the
// mini-game fading out, say): its play field takes clicks.
bool LevelReady() {
  OrvexFramework::CScreenEntity* top = Top();
  return top && dynamic_cast<CLevelScreen*>(top) && top->GetScrOpacity() >= 1.0f && levelscenario::Field() &&
         !levelscenario::Field()->IsPaused() && Uncovered(levelscenario::Field());
}

// A comic on top that is not closing.
bool ComicReady() {
  CComicsManager* comics = CComicsManager::GetExisting();
  CComicScreen* comic = comics ? comics->GetCurrentComicScreen() : nullptr;
  return comic && TopName() == CComicScreen::kScreenName && !comic->IsClosing();
}

// Where an object stands on the screen, as its scene put it there: asked
// through the script host of the field given by its Lua global.
Point ObjectPoint(const std::string& field, const std::string& name) {
  const std::string object = field + ":GetObject('" + name + "')";
  const std::string x = luatest::Eval("math.floor(" + object + ":GetScrX() + 0.5)");
  const std::string y = luatest::Eval("math.floor(" + object + ":GetScrY() + 0.5)");
  return {std::atoi(x.c_str()), std::atoi(y.c_str())};
}

CToolBar* Toolbar() {
  CGamePanel* panel = levelscenario::LevelPanel();
  return panel ? panel->ToolBar() : nullptr;
}

// A found tool that has arrived in the toolbar and can be picked up.
bool ToolAvailable(const std::string& tool) {
  CToolBar* bar = Toolbar();
  return bar && bar->HasTool(tool) && bar->GetToolIconColor(tool) == CToolBar::kAvailable;
}

// One thing the player does once the screen shows what it waits for: a
// click somewhere, a key, or text typed and a button clicked. The player
// waits until `ready` has held for `settle` frames in a row.
struct Step {
  std::string name;
  std::function<bool()> ready;
  // A click there; none when empty or when it answers a negative x.
  std::function<Point()> where;
  SDL_Keycode key = SDLK_UNKNOWN;
  std::string typed;  // typed one letter a frame before the click
  int settle = 2;
};

class Player {
 public:
  explicit Player(std::vector<Step> steps) : m_steps(std::move(steps)) {}

  bool Done() const { return m_next >= m_steps.size() && m_scheduled.empty(); }
  std::string Waiting() const { return m_next < m_steps.size() ? m_steps[m_next].name : "nothing"; }
  const std::vector<std::pair<std::string, int>>& Taken() const { return m_taken; }

  void BeforeFrame(int n) {
    // The logos are skipped by a key each, as soon as they come.
    if (n == 1 || n == 2) Press(n, SDLK_SPACE);
    if (m_busyUntil <= n && m_next < m_steps.size()) {
      const Step& step = m_steps[m_next];
      m_heldFor = step.ready() ? m_heldFor + 1 : 0;
      if (m_heldFor >= step.settle) Take(step, n);
    }
    auto due = m_scheduled.find(n);
    if (due != m_scheduled.end()) {
      for (const SDL_Event& e : due->second) Scenario::PushEvent(e);
      m_scheduled.erase(due);
    }
  }

 private:
  void Press(int n, SDL_Keycode key) {
    m_scheduled[n].push_back(Scenario::KeyEvent(key, true));
    m_scheduled[n].push_back(Scenario::KeyEvent(key, false));
  }

  // The step's input from frame n on: letters one a frame, then the mouse
  // moves to the spot, the button goes down a frame later and up the next.
  void Take(const Step& step, int n) {
    int at = n;
    for (char letter : step.typed) {
      const SDL_Keycode key = SDL_Keycode(std::tolower(static_cast<unsigned char>(letter)));
      m_scheduled[at].push_back(Scenario::KeyEvent(key, true));
      SDL_Event text{};
      text.type = SDL_TEXTINPUT;
      std::snprintf(text.text.text, sizeof text.text.text, "%c", letter);
      m_scheduled[at].push_back(text);
      m_scheduled[at].push_back(Scenario::KeyEvent(key, false));
      ++at;
    }
    if (step.key != SDLK_UNKNOWN) Press(at++, step.key);
    const Point p = step.where ? step.where() : Point{-1, -1};
    if (p.x >= 0) {
      m_scheduled[at].push_back(Scenario::MouseMoveEvent(p.x, p.y));
      m_scheduled[at + 1].push_back(Scenario::MouseButtonEvent(p.x, p.y, SDL_BUTTON_LEFT, true));
      m_scheduled[at + 2].push_back(Scenario::MouseButtonEvent(p.x, p.y, SDL_BUTTON_LEFT, false));
      at += 3;
    }
    m_taken.emplace_back(step.name, n);
    m_busyUntil = at + 1;
    m_heldFor = 0;
    ++m_next;
  }

  std::vector<Step> m_steps;
  size_t m_next = 0;
  int m_busyUntil = 0;
  int m_heldFor = 0;
  std::map<int, std::vector<SDL_Event>> m_scheduled;
  std::vector<std::pair<std::string, int>> m_taken;
};

Step At(const std::string& name, std::function<bool()> ready, Point p, int settle = 2) {
  return Step{name, std::move(ready), [p] { return p; }, SDLK_UNKNOWN, "", settle};
}

// A click on an object of the level's play field, at its place read when
// the player is about to click; `offset` moves the click off a spot that
// another object covers.
Step OnObject(const std::string& name, Point offset = {}) {
  return Step{"click " + name, LevelReady,
              [name, offset] {
                const Point p = ObjectPoint("playField", name);
                return Point{p.x + offset.x, p.y + offset.y};
              },
              SDLK_UNKNOWN, "", 2};
}

// The toolbar opened (when it is closed) once the tool has arrived, then
// the tool's icon clicked: the player carries it.
void TakeTool(std::vector<Step>& steps, const std::string& tool) {
  steps.push_back(Step{"open the toolbar for " + tool,
                       [tool] { return LevelReady() && ToolAvailable(tool) && !Toolbar()->IsMoving(); },
                       [] {
                         if (Toolbar()->IsOpen()) return Point{-1, -1};
                         const kesVector button = levelscenario::LevelPanel()->GetToolTargetPosition();
                         return Point{int(button.x), int(button.y)};
                       },
                       SDLK_UNKNOWN, "", 2});
  steps.push_back(Step{"pick up " + tool,
                       [tool] { return LevelReady() && Toolbar()->IsOpen() && !Toolbar()->IsMoving(); },
                       [tool] {
                         const kesVector icon = Toolbar()->GetToolPosition(tool);
                         return Point{int(icon.x), int(icon.y)};
                       },
                       SDLK_UNKNOWN, "", 2});
}

std::vector<Step> ThePlan() {
  std::vector<Step> steps;
  // The start: the loading prompt, the intro, the first start's name
  // dialog, and "Play" on the menu.
  steps.push_back(Step{"the loading prompt",
                       [] {
                         auto* load = startsequence::FindScreen<OrvexFramework::CLoadScreen>();
                         return load && load->GetTextEntity() &&
                                load->GetTextEntity()->GetText() == startsequence::kPrompt;
                       },
                       nullptr, SDLK_RETURN, "", 2});
  steps.push_back(At("the intro", [] { return TopName() == "IntroScreen"; },
                     {startsequence::kAwayX, startsequence::kAwayY}, 10));
  steps.push_back(Step{"the name dialog", [] { return Settled("MGS_NEW_PLAYER_NAME"); },
                       [] { return Point{startsequence::kYesX, startsequence::kButtonY}; }, SDLK_UNKNOWN, kName,
                       5});
  steps.push_back(At("Play", [] { return Settled("MenuScreen"); },
                     {startsequence::kMenuX, startsequence::kPlayY}, 10));
  // The opening comic: four lines, each taken by a click.
  for (int line = 1; line <= 4; ++line)
    steps.push_back(At("opening comic line " + std::to_string(line), ComicReady, {kComicX, kComicY},
                       kComicReadFrames));
  // The tutorial's hint on the book: only a click on the book closes it,
  // and that click finds the book.
  steps.push_back(Step{"the book hint", [] { return Settled(CHintDialog::kScreenName); },
                       [] { return ObjectPoint("playField", "Book"); }, SDLK_UNKNOWN, "", 5});
  // The study's plain finds. The first tool to reach the panel brings a
  // hint on the toolbar, which any click closes.
  for (const char* name : {"Apple", "Pear", "Clock", "Cup", "Hat", "Feather", "Lamp", "Key"})
    steps.push_back(OnObject(name));
  steps.push_back(At("the toolbar hint", [] { return Settled(CHintDialog::kScreenName); }, {kWallX, kWallY}, 5));
  steps.push_back(OnObject("Matches"));
  // The key opens the chest, where the coin lies; the coin's arrival shows
  // an info screen.
  TakeTool(steps, "Key");
  steps.push_back(OnObject("Chest"));
  steps.push_back(OnObject("Coin"));
  steps.push_back(At("the coin's info screen", [] { return Settled("InfoScreen"); }, {kInfoX, kInfoY}, 5));
  // The matches light the candle, which is then found.
  TakeTool(steps, "Matches");
  steps.push_back(OnObject("Candle"));
  steps.push_back(OnObject("CandleLit"));
  // The puzzle box: the rope lies on it (hidden until the lock is solved),
  // so the click goes to the box's front, below where the rope lies.
  steps.push_back(OnObject("PuzzleBox", {0, 20}));
  // Its dials: the first turned once, the third twice, the fourth once.
  int turn = 0;
  for (const char* dial : {"Dial1", "Dial3", "Dial3", "Dial4"}) {
    steps.push_back(Step{std::string("turn ") + dial, [] { return Settled(kMiniGame); },
                         [dial] { return ObjectPoint("miniGamePlayField", dial); }, SDLK_UNKNOWN, "",
                         turn++ == 0 ? 5 : 2});
  }
  // The rope in the open box, once the board has closed: the middle of its
  // coil is empty.
  steps.push_back(OnObject("Rope", {-25, 0}));
  steps.push_back(At("on to the kitchen", [] { return Settled("L1_NEXT_LEVEL"); },
                     {startsequence::kYesX, startsequence::kButtonY}, 5));
  // The kitchen, not the study that still fades out under it: its own
  // things first, among them the oven mitt, which opens the hot oven; the
  // lamp's parts after them, the brass cog on the oven's rack (clicked on
  // its rim: its axle hole is open).
  const auto inKitchen = [] { return LevelReady() && levelscenario::Level()->GetName() == levelscenario::kLevel2; };
  for (const char* name : {"Teapot", "Jar", "Spoon", "Bread", "Cheese", "Mitt"}) {
    Step find = OnObject(name);
    find.ready = inKitchen;
    steps.push_back(find);
  }
  TakeTool(steps, "Mitt");
  steps.push_back(OnObject("Oven"));
  for (const char* name : {"Lens", "Wick", "OilCan", "Chimney"}) steps.push_back(OnObject(name));
  steps.push_back(OnObject("Cog", {0, -10}));
  for (int line = 1; line <= 2; ++line)
    steps.push_back(At("victory comic line " + std::to_string(line), ComicReady, {kComicX, kComicY},
                       kComicReadFrames));
  for (int line = 1; line <= 2; ++line)
    steps.push_back(At("closing comic line " + std::to_string(line), ComicReady, {kComicX, kComicY},
                       kComicReadFrames));
  // The ending over the main menu: read for a moment, then a click rolls
  // the credits; the player watches them for a while and clicks them away.
  steps.push_back(At("the ending",
                     [] { return Settled("MenuScreen") && luatest::Eval("MainMenu.ending ~= nil") == "true"; },
                     {kComicX, kComicY}, 40));
  steps.push_back(At("the credits", [] { return Settled("Credits"); }, {kComicX, kComicY}, 60));
  return steps;
}

std::vector<std::string> Rows(const Result& r, const std::string& file) { return levelscenario::SceneRows(r, file); }

// Where a row first stands among the rows; -1 when it is missing.
int IndexOf(const std::vector<std::string>& rows, const std::string& text) {
  const auto found = std::find(rows.begin(), rows.end(), text);
  return found == rows.end() ? -1 : int(found - rows.begin());
}

TEST(WholeGameScenarioTest, AScriptedPlayerPlaysFromTheFirstStartToTheEndOfTheStory) {
  Player player(ThePlan());
  Scenario s;
  s.FrameMs(kFrameMs).WallClockLimit(900);
  s.EachFrame([&player](int n) { player.BeforeFrame(n); });
  // The run ends once the story is over and the main menu is back (after
  // about 900 frames); a player left waiting stops the run at twice that.
  s.RunUntil([&player] { return player.Done() && Settled("MenuScreen") && !levelscenario::Level(); }, 1800);
  std::srand(kSeed);
  const Result r = s.Run();

  ASSERT_FALSE(r.timedOut);
  if (r.conditionFrame < 0) {
    for (const auto& [name, frame] : player.Taken()) std::cout << frame << " " << name << "\n";
  }
  ASSERT_GE(r.conditionFrame, 0) << "the player still waited for \"" << player.Waiting() << "\" after "
                                 << r.framesRendered << " frames";
  EXPECT_EQ(r.exitCode, 0);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << "an Error row: " << row;

  // The first start asked for the name, and the menu greets the player.
  EXPECT_TRUE(r.HasRow("Info", "Lua: InputDialog.lua: OnCreateContent"));
  EXPECT_TRUE(r.HasRow("Info", std::string("Lua: MainMenu.lua: OnUpdateCurrentProfileName [") + kName + "]"));
  EXPECT_TRUE(r.HasRow("Info", "Lua: MainMenu.lua: StartLevel [] false")) << "\"Play\" started a new game";

  const std::vector<std::string> study = Rows(r, "Level1.lua");
  for (const char* row : {"OpenOpeningComic", "OnDialogButtonPress ComicScreen COMIC_CLOSED", "ShowFirstHint",
                          "OnDialogButtonPress HintDialog true", "OnToolApply Key Chest",
                          "OnToolApply Matches Candle", "OnWin", "OnDialogButtonPress L1_NEXT_LEVEL true"})
    EXPECT_TRUE(levelscenario::Has(study, row)) << row;
  EXPECT_TRUE(levelscenario::Has(study, std::string("OnDialogButtonPress ") + kMiniGame + " MSG_MINIGAME_DONE"));
  for (const char* name : {"Apple", "Pear", "Book", "Clock", "Cup", "Hat", "Feather", "Key", "Matches", "Lamp",
                           "Rope", "Coin", "CandleLit"})
    EXPECT_TRUE(levelscenario::Has(study, std::string("OnObjectReachPanel ") + name)) << name;
  // The click on the wall that closed the toolbar hint went on to the
  // room; every other click hit what it aimed at.
  EXPECT_EQ(std::count(study.begin(), study.end(), "OnObjectMouseDown Room"), 1);
  const std::vector<std::string> lock = Rows(r, "MiniGame1.lua");
  EXPECT_TRUE(levelscenario::Has(lock, "solved"));
  EXPECT_TRUE(levelscenario::Has(lock, "dial 4 turns: 0 0 0 0"));

  const std::vector<std::string> kitchen = Rows(r, "Level2.lua");
  for (const char* name : {"Teapot", "Jar", "Spoon", "Bread", "Cheese", "Mitt", "Lens", "Wick", "OilCan", "Chimney",
                           "Cog"})
    EXPECT_TRUE(levelscenario::Has(kitchen, std::string("OnObjectReachPanel ") + name)) << name;
  for (const char* row : {"OnToolApply Mitt Oven", "OnWin", "TellVictory", "FinishStory", "OnSceneFree"})
    EXPECT_TRUE(levelscenario::Has(kitchen, row)) << row;
  EXPECT_FALSE(levelscenario::Has(kitchen, "OnObjectMouseDown Room")) << "no click missed its object";

  // The story's order: the tutorial after the opening comic, each level
  // won only after its last find arrived, the ending after the victory.
  EXPECT_LT(IndexOf(study, "OnDialogButtonPress ComicScreen COMIC_CLOSED"), IndexOf(study, "ShowFirstHint"));
  EXPECT_LT(IndexOf(study, "ShowFirstHint"), IndexOf(study, "OnDialogButtonPress HintDialog true"));
  for (const char* name : {"Rope", "Coin", "CandleLit"})
    EXPECT_LT(IndexOf(study, std::string("OnObjectReachPanel ") + name), IndexOf(study, "OnWin")) << name;
  for (const char* name : {"Bread", "Cog"})
    EXPECT_LT(IndexOf(kitchen, std::string("OnObjectReachPanel ") + name), IndexOf(kitchen, "OnWin")) << name;
  EXPECT_LT(IndexOf(kitchen, "TellVictory"), IndexOf(kitchen, "FinishStory"));
  // The ending and the credits came after the story, before the menu.
  EXPECT_TRUE(r.HasRow("Info", "Lua: MainMenu.lua: ShowEnding"));
  EXPECT_TRUE(r.HasRow("Info", "Lua: MainMenu.lua: MainMenu_OnEndingClick"));
  EXPECT_TRUE(r.HasRow("Info", "Lua: CreditsScreen.lua: OnCreateContent"));

  // The saved profile: the player is current, and his last level is the
  // story's end, with no saved state.
  const std::string saved = testsupport::ReadFile(r.saveFolder + "profiles.lua");
  EXPECT_NE(saved.find(std::string("SetCurrentProfile('") + kName + "')"), std::string::npos) << saved;
  const size_t block = saved.find(std::string("-- Profile: '") + kName + "'");
  ASSERT_NE(block, std::string::npos) << saved;
  const size_t level = saved.find("profile:SetLastLevelName(", block);
  ASSERT_NE(level, std::string::npos) << saved;
  const std::string finished =
      "profile:SetLastLevelName('TheEnd');\r\n\t\t\tprofile:SetLastLevelStateDump('', '', '');\r\n";
  EXPECT_EQ(saved.compare(level, finished.size(), finished), 0) << saved.substr(level, 120);
  EXPECT_EQ(saved.find("SetStoryFinished"), std::string::npos) << saved;
}

}  // namespace
