// The tutorial hint window's parts on their own: the point list scripts
// build ("CPoints"), the arrow's shaft rule, and the game-object close rule
// in the running program, including an object deleted while its window is
// open.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "engine/kesAnimation.h"
#include "engine/kesResourceManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "game/base/GameManagerScript.h"
#include "game/hint/HintAssistant.h"
#include "game/hint/HintDialog.h"
#include "game/level/GameObject.h"
#include "game/base/VuskScreen.h"
#include "support/LuaTestSupport.h"
#include "support/ProgramHarness.h"
#include "support/QuestionListenerTestSupport.h"

namespace {

using gametest::RecordingListener;
using programtest::Result;
using programtest::Scenario;

// ---- CPoints in Lua ----

// The points come back as "Vector"s, a class of the game manager's wave.
class HintPointsTest : public luatest::LuaTest {
 protected:
  std::vector<luatest::ScriptWave> LaterWaves() const override { return {&RegisterGameManager}; }
};

TEST_F(HintPointsTest, PointsChainInTheOrderAddedAndAnswerTheirCount) {
  Run("points = CPoints(10, 20):AddPoint(30.5, 40):AddPoint(-5, 768)");
  EXPECT_EQ(EvalText("points:GetPointCount()"), "3");
  EXPECT_EQ(EvalText("points:GetPoint(0).x .. ',' .. points:GetPoint(0).y"), "10,20");
  EXPECT_EQ(EvalText("points:GetPoint(1).x .. ',' .. points:GetPoint(1).y"), "30.5,40");
  EXPECT_EQ(EvalText("points:GetPoint(2).x .. ',' .. points:GetPoint(2).y"), "-5,768");
  EXPECT_EQ(EvalText("CPoints(1, 2):GetPointCount()"), "1") << "a new list holds its one point";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(HintPointsTest, APointCanBeChangedInPlace) {
  Run("points = CPoints(10, 20):AddPoint(30, 40) points:GetPoint(1).x = 99");
  EXPECT_EQ(EvalText("points:GetPoint(1).x .. ',' .. points:GetPoint(1).y"), "99,40");
  EXPECT_EQ(EvalText("points:GetPoint(0).x"), "10");
}

struct OutOfRangeCase {
  const char* title;
  const char* build;
  const char* index;
};
void PrintTo(const OutOfRangeCase& c, std::ostream* os) { *os << c.title; }

class HintPointsOutOfRangeTest : public HintPointsTest,
                                 public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(HintPointsOutOfRangeTest, GetPointOutsideTheListIsAnErrorTheScriptSees) {
  const OutOfRangeCase& c = GetParam();
  Run(std::string("points = ") + c.build);
  Run(std::string("ok, message = pcall(function() return points:GetPoint(") + c.index + ") end)");
  EXPECT_EQ(EvalText("ok"), "false") << "the script's call fails";
  EXPECT_NE(EvalText("tostring(message)").find("is not below the count"), std::string::npos)
      << EvalText("tostring(message)");
  EXPECT_EQ(EvalText("points:GetPointCount() >= 1"), "true") << "the list is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Indices, HintPointsOutOfRangeTest,
                         ::testing::Values(OutOfRangeCase{"the count itself", "CPoints(1, 2):AddPoint(3, 4)",
                                                          "2"},
                                           OutOfRangeCase{"one past a one-point list", "CPoints(1, 2)", "1"},
                                           OutOfRangeCase{"far past the end", "CPoints(1, 2)", "4000000000"}),
                         [](const ::testing::TestParamInfo<OutOfRangeCase>& info) {
                           std::string name;
                           for (const char* p = info.param.title; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// ---- The arrow's shaft ----

struct ShaftCase {
  float distance;
  float shaftPixels;  // on the screen, at the arrow's half size
};
void PrintTo(const ShaftCase& c, std::ostream* os) { *os << c.distance << " px away"; }

class HintShaftTest : public ::testing::TestWithParam<ShaftCase> {};

// A window more than 200 px from its point gets a shaft 200 px shorter than
// the distance (the jump at 200 is kept as the game has always drawn it).
TEST_P(HintShaftTest, TheShaftIsTheDistanceUpTo200AndTheDistanceLess200Beyond) {
  const ShaftCase& c = GetParam();
  // 136 texels of shaft at the arrow's scale of 0.5.
  EXPECT_NEAR(CHintDialog::ShaftScaleFor(c.distance) * 136.0f * CHintDialog::kPointerScale, c.shaftPixels,
              1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Distances, HintShaftTest,
                         ::testing::Values(ShaftCase{0.0f, 0.0f}, ShaftCase{68.0f, 68.0f},
                                           ShaftCase{200.0f, 200.0f}, ShaftCase{201.0f, 1.0f},
                                           ShaftCase{500.0f, 300.0f}),
                         [](const ::testing::TestParamInfo<ShaftCase>& info) {
                           return "At" + std::to_string(int(info.param.distance));
                         });

// ---- The game-object close rule in the running program ----

// A game object showing the arrow's head (an opaque middle, transparent
// corners) with its top-left texel at (left, top).
CGameObject* NewObject(float left, float top) {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  kesResourceManager* resources = engine->GetResourceManager();
  const HTEXTURE texture = resources->GetTexture(CHintDialog::kPointerTexture);
  auto* picture = new kesAnimation(texture, 1, 0.0f, 0.0f, 0.0f, 82.0f, 96.0f);
  auto* object = new CGameObject("Target", picture, left, top, 5.0f, 0.0f, 1.0f, 1.0f);
  engine->GetEntityManager()->AddEntity(object);
  return object;
}

// An owner screen that is a hint assistant, as the level and the mini-game
// are.
struct HintHost {
  VuskScreen* screen = nullptr;
  CHintAssistant hints;
  void Open(OrvexFramework::CQuestionListener* listener) {
    screen = new VuskScreen("HintHost");
    hints.Init(listener, screen, nullptr);
  }
};

struct CloseRun {
  Result result;
  std::vector<std::string> answers;
  bool openAfterMiss = false;
  bool openAfterTransparent = false;
  bool openAfterObjectClick = false;
};

// A click at (x, y) before `frame`: down, then up before the next frame.
void Click(Scenario& s, int frame, int x, int y) {
  s.MouseMove(frame, x, y)
      .MouseButton(frame, x, y, SDL_BUTTON_LEFT, true)
      .MouseButton(frame + 1, x, y, SDL_BUTTON_LEFT, false);
}

// Whether the hint window is the top screen, recorded before `frame`. A
// closing window leaves the stack 0.2 s (ten frames) after the click.
void RecordOpen(Scenario& s, int frame, bool* open) {
  s.Call(frame, [open] { *open = Scenario::ScreenOnTop(CHintDialog::kScreenName)(); });
}

// The object's picture lies at (400, 300)..(482, 396) with the hot spot at
// its top-left texel: an opaque middle around (445, 348), transparent
// texels at its top-left corner.
CloseRun RunCloseRule(bool deleteObject) {
  CloseRun run;
  RecordingListener listener;
  HintHost host;
  CGameObject* object = nullptr;
  Scenario s;
  s.FrameMs(20).WithoutFirstScreen().FrameLimit(52);
  s.Call(1, [&] {
    host.Open(&listener);
    object = NewObject(400.0f, 300.0f);
    host.hints.ShowHintDialog(800.0f, 500.0f, {kesVector(445.0f, 348.0f)}, "Click the arrow head", object,
                              true);
  });
  Click(s, 4, 200, 100);
  RecordOpen(s, 17, &run.openAfterMiss);
  Click(s, 18, 401, 301);
  RecordOpen(s, 31, &run.openAfterTransparent);
  // Deleted by the manager's next update; the click then falls where the
  // object's opaque middle was.
  if (deleteObject) s.Call(32, [&] { object->Destroy(); });
  Click(s, 35, 445, 348);
  RecordOpen(s, 48, &run.openAfterObjectClick);
  run.result = s.Run();
  run.answers = listener.answers;
  return run;
}

TEST(HintDialogCloseRuleTest, OnlyAClickOnAPaintedPixelOfTheObjectClosesTheWindow) {
  const CloseRun run = RunCloseRule(false);
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_TRUE(run.openAfterMiss) << "a click beside the object leaves the window open";
  EXPECT_TRUE(run.openAfterTransparent) << "a transparent pixel of the object is no hit";
  EXPECT_FALSE(run.openAfterObjectClick) << "the click on the object closes it";
  EXPECT_EQ(run.answers, std::vector<std::string>{"HintDialog yes"});
  for (const std::string& row : run.result.Rows("Error")) ADD_FAILURE() << row;
}

TEST(HintDialogCloseRuleTest, AnObjectDeletedWhileTheWindowIsOpenLetsTheNextClickCloseIt) {
  const CloseRun run = RunCloseRule(true);
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_TRUE(run.openAfterMiss);
  EXPECT_FALSE(run.openAfterObjectClick) << "nothing is left to click, so any click closes the window";
  EXPECT_EQ(run.answers, std::vector<std::string>{"HintDialog yes"});
  for (const std::string& row : run.result.Rows("Error")) ADD_FAILURE() << row;
}

}  // namespace
