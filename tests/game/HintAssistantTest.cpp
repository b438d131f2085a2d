// The tip bar of the hint assistant on a test engine's entity manager, run
// with the fixed 20 ms step: when a tip is in view and gone, how HideTip
// shortens it, which alternative shows, and the cross-fade of the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/Entity.h"
#include "framework/EntityManager.h"
#include "framework/TextEntity.h"
#include "game/hint/HintAssistant.h"
#include "support/EntityTestSupport.h"
#include "support/LuaTestSupport.h"

namespace {

using entitytest::TestEngine;

// The fixed frame time in seconds; Advance turns every wait into a whole number of these steps.
constexpr float kStep = 0.02f;

// The fixture builds a fresh test engine, adds one bare entity as the screen the hint assistant
// hangs its bar on, and steps once so that entity is updated from then on.
class HintAssistantTest : public luatest::LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    engine = std::make_unique<TestEngine>();
    manager = engine->GetEntityManager();
    screen = new OrvexFramework::CEntity;
    manager->AddEntity(screen);
    hints.Init(nullptr, screen, nullptr);
    // A fixed seed keeps any std::rand-based choice among alternatives the same on every run.
    std::srand(7);
    Advance(kStep);  // the pending entities join the update list
  }
  void TearDown() override {
    // The engine is dropped before the Lua fixture tears down, the reverse of SetUp's order.
    engine.reset();
    LuaTest::TearDown();
  }
  // Whole steps of the fixed frame time.
  void Advance(float seconds) {
    // Rounds to the nearest step count, so 0.34 s gives 17 steps even when 0.34f / 0.02f comes out
    // just under 17.
    const int steps = int(seconds / kStep + 0.5f);
    for (int i = 0; i < steps; ++i) manager->Update(kStep);
  }
  float Opacity() const { return hints.GetTipRoot()->GetOpacity(); }
  std::string Text() const { return hints.GetTipText()->GetText(); }

  std::unique_ptr<TestEngine> engine;
  EntityManager* manager = nullptr;
  OrvexFramework::CEntity* screen = nullptr;
  // Constructed with the fixture, before SetUp; Init in SetUp ties it to the screen entity.
  CHintAssistant hints;
};

// Waits add up as 0.34 + 0.36 = 0.7 s to full view, plus 5.6 to 6.3 s, then 0.34 + 0.36 more to
// 7.0 s; each wait is whole 20 ms steps.
TEST_F(HintAssistantTest, ATipIsInFullViewFromPointSevenSecondsUntilSixPointThreeAndGoneAtSeven) {
  hints.ShowTip("Look behind the chest.");
  EXPECT_EQ(Text(), "Look behind the chest.");
  Advance(0.34f);
  EXPECT_GT(Opacity(), 0.3f);
  EXPECT_LT(Opacity(), 0.7f) << "still rising";
  Advance(0.36f);
  EXPECT_FLOAT_EQ(Opacity(), 1.0f);
  Advance(5.6f);  // 6.3 s
  EXPECT_FLOAT_EQ(Opacity(), 1.0f);
  EXPECT_TRUE(hints.IsTipShown());
  Advance(0.34f);
  EXPECT_GT(Opacity(), 0.0f);
  EXPECT_LT(Opacity(), 1.0f) << "fading out";
  Advance(0.36f);  // 7.0 s, give or take the sum of the steps
  EXPECT_NEAR(Opacity(), 0.0f, 1e-3f);
  Advance(kStep);
  // One more step after 7.0 s must bring the opacity to exactly zero and report the tip as gone.
  EXPECT_EQ(Opacity(), 0.0f);
  EXPECT_FALSE(hints.IsTipShown());
  EXPECT_EQ(hints.GetTipRoot()->GetY(), CHintAssistant::kTipY) << "the bar sits at the bottom of the play area";
}

TEST_F(HintAssistantTest, HideTipFadesAVisibleTipOutEarly) {
  hints.ShowTip("A tip");
  Advance(1.0f);
  hints.HideTip();
  Advance(0.36f);
  EXPECT_GT(Opacity(), 0.0f);
  Advance(0.36f);
  EXPECT_EQ(Opacity(), 0.0f);
  EXPECT_FALSE(hints.IsTipShown());
}

TEST_F(HintAssistantTest, HideTipWithoutAVisibleTipChangesNothing) {
  hints.HideTip();
  Advance(0.2f);
  EXPECT_EQ(Opacity(), 0.0f);
  EXPECT_FALSE(hints.IsTipShown());
  hints.ShowTip("Shown");
  Advance(7.2f);
  hints.HideTip();
  Advance(0.2f);
  EXPECT_EQ(Opacity(), 0.0f);
  EXPECT_EQ(Text(), "Shown");
}

TEST_F(HintAssistantTest, ANewTipWhileOneShowsCrossFadesTheTexts) {
  hints.ShowTip("first");
  Advance(1.0f);
  hints.ShowTip("second");
  EXPECT_EQ(hints.GetPreviousTipText()->GetText(), "first");
  EXPECT_EQ(Text(), "second");
  EXPECT_FLOAT_EQ(Opacity(), 1.0f) << "the bar rises from where it was";
  // 0.22 s is 11 steps: by then the old text has faded to zero and the new one has not started
  // rising.
  Advance(0.22f);
  EXPECT_EQ(hints.GetPreviousTipText()->GetOpacity(), 0.0f);
  EXPECT_EQ(hints.GetTipText()->GetOpacity(), 0.0f) << "the new text waits for the old one";
  Advance(0.5f);
  EXPECT_FLOAT_EQ(hints.GetTipText()->GetOpacity(), 1.0f);
}

// One parameter row: the texts handed to ShowTip, the texts allowed to appear, and whether two
// calls in a row must show different texts.
struct ChoiceCase {
  const char* title;
  std::vector<std::string> alternatives;  // one to three
  std::vector<std::string> allowed;       // texts that may show; empty: nothing shows
  bool neverTwiceInARow;
};
// Lets gtest print a case by its title instead of its raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.title; }

class TipChoiceTest : public HintAssistantTest, public ::testing::WithParamInterface<ChoiceCase> {
 protected:
  // Picks the ShowTip overload by the number of alternatives; a count outside one to three calls
  // nothing.
  void Show() {
    const auto& a = GetParam().alternatives;
    if (a.size() == 1) hints.ShowTip(a[0]);
    if (a.size() == 2) hints.ShowTip(a[0], a[1]);
    if (a.size() == 3) hints.ShowTip(a[0], a[1], a[2]);
  }
};

TEST_P(TipChoiceTest, ShowsAnAllowedAlternativeEachTime) {
  const ChoiceCase& c = GetParam();
  std::string last;
  // Forty calls, each followed by one step, so the bar takes each new tip before its text is read.
  for (int i = 0; i < 40; ++i) {
    Show();
    Advance(kStep);
    if (c.allowed.empty()) {
      EXPECT_FALSE(hints.IsTipShown()) << "an empty bar never shows";
      EXPECT_EQ(Text(), "");
      continue;
    }
    const std::string shown = Text();
    // The brackets make an empty shown text visible in the failure message.
    EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), shown), c.allowed.end()) << "[" << shown << "]";
    if (c.neverTwiceInARow) {
      EXPECT_NE(shown, last) << "at call " << i;
    }
    last = shown;
  }
}

// Each case's title becomes its test name, so titles must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TipChoiceTest,
    ::testing::Values(ChoiceCase{"ThreeNeverRepeatAtOnce", {"a", "b", "c"}, {"a", "b", "c"}, true},
                      ChoiceCase{"TwoAlternate", {"a", "b"}, {"a", "b"}, true},
                      ChoiceCase{"OneShowsEveryTime", {"only"}, {"only"}, false},
                      ChoiceCase{"OneNonEmptyAfterAnEmptyFirst", {"", "b", ""}, {"b"}, false},
                      ChoiceCase{"OneNonEmptyLast", {"", "", "c"}, {"c"}, false},
                      ChoiceCase{"TwoNonEmptyAroundAnEmpty", {"a", "", "c"}, {"a", "c"}, true},
                      ChoiceCase{"AllEmptyShowNothing", {"", "", ""}, {}, false},
                      ChoiceCase{"OneEmptyShowsNothing", {""}, {}, false}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.title); });

}  // namespace
