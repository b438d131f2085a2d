// Timers and actions: the firing pattern of each kind of action over fixed
// frame times, the safety of a pass against callbacks that change the
// timer, and when actions are freed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "timer/Timer.h"

namespace {

enum class Overload { kFull, kTimeDependent, kDelayOnly };

// One action over a run of updates with one frame time. `fires` has one
// letter per update ('x' when the callback ran in it); `listed` tells
// after each update whether the action is still in the timer's list.
struct PatternCase {
  const char* name;
  Overload overload;
  float delay;
  bool repeat;
  float period;
  float life;
  float duration;  // time-dependent actions only
  float dt;
  const char* fires;
  const char* listed;
};

const PatternCase kPatterns[] = {
    {"OneShotWithoutDelayFiresAtOnceAndLeavesInTheNextUpdate", Overload::kDelayOnly, 0.0f, false, 0.0f, -1.0f,
     0.0f, 0.25f, "x...", "1000"},
    {"DelayOfThreeStepsFiresInTheFourthUpdate", Overload::kDelayOnly, 0.375f, false, 0.0f, -1.0f, 0.0f, 0.125f,
     "...x.", "11110"},
    {"DelayNotAMultipleOfTheStepFiresOnceItIsUsedUp", Overload::kDelayOnly, 0.25f, false, 0.0f, -1.0f, 0.0f, 0.1f,
     "...x..", "111100"},
    {"LifeMinusOneBehavesLikeLifeZero", Overload::kFull, 0.0f, false, 0.0f, -1.0f, 0.0f, 0.25f, "x...", "1000"},
    {"LifeZeroFiresOnce", Overload::kFull, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.25f, "x...", "1000"},
    {"LifeOfTwoStepsFiresUntilItIsSpent", Overload::kFull, 0.0f, false, 0.0f, 0.5f, 0.0f, 0.25f, "xxx...",
     "111000"},
    {"EndlessLifeFiresOnEveryUpdate", Overload::kFull, 0.0f, false, 0.0f, -8.0f, 0.0f, 0.25f, "xxxxxx", "111111"},
    {"OneShotWithFrameTimesOfZeroFiresOnce", Overload::kDelayOnly, 0.0f, false, 0.0f, -1.0f, 0.0f, 0.0f, "x...",
     "1000"},
    {"LifeZeroWithFrameTimesOfZeroFiresOnce", Overload::kFull, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f, "x...",
     "1000"},
    // The countdown lands on exactly 0 and restarts without a cycle end:
    // the action never fires again.
    {"RepeatingPeriodOfTwoStepsFiresOnlyInItsFirstCycle", Overload::kFull, 0.0f, true, 0.5f, -1.0f, 0.0f, 0.25f,
     "x.........", "1111111111"},
    // The countdown overshoots 0: each cycle ends and fires once more.
    {"RepeatingPeriodThatOvershootsFiresEveryFourthUpdate", Overload::kFull, 0.0f, true, 0.5f, -1.0f, 0.0f,
     0.375f, "x...x...x...", "111111111111"},
    {"RepeatingLongLifeFiresOnceAPeriodFromTheSecondCycle", Overload::kFull, 0.0f, true, 0.5f, 0.5f, 0.0f, 0.375f,
     "xx...x...x", "1111111111"},
    {"RepeatingPeriodZeroFiresInItsFirstCycleOnly", Overload::kFull, 0.0f, true, 0.0f, -1.0f, 0.0f, 0.25f,
     "x......", "1111111"},
    {"TimeDependentLifeMinusOneLastsItsDuration", Overload::kTimeDependent, 0.0f, false, 0.0f, -1.0f, 0.5f, 0.25f,
     "xxx...", "111000"},
    {"TimeDependentEndlessStopsTickingWhenItsDurationIsOver", Overload::kTimeDependent, 0.125f, false, 0.0f, -8.0f,
     0.25f, 0.125f, ".xxx....", "11110000"},
};

void PrintTo(const PatternCase& c, std::ostream* out) { *out << c.name; }

class TimerPatternTest : public testing::TestWithParam<PatternCase> {};

TEST_P(TimerPatternTest, FiresAndLeavesAsTheRulesSay) {
  const PatternCase& c = GetParam();
  Timer timer;
  bool fired = false;
  float dtSeen = -1.0f;
  switch (c.overload) {
    case Overload::kFull:
      timer.Add([&] { fired = true; }, c.delay, "case", c.repeat, c.period, c.life, false);
      break;
    case Overload::kTimeDependent:
      timer.Add([&](float dt) { fired = true, dtSeen = dt; }, c.duration, c.delay, "case", c.repeat, c.period,
                c.life, false);
      break;
    case Overload::kDelayOnly:
      timer.Add(c.delay, [&] { fired = true; });
      break;
  }
  std::string fires, listed;
  for (size_t i = 0; c.fires[i]; ++i) {
    fired = false;
    timer.Update(c.dt);
    fires += fired ? 'x' : '.';
    listed += timer.GetActionCount() ? '1' : '0';
    if (fired && c.overload == Overload::kTimeDependent) {
      EXPECT_EQ(dtSeen, c.dt);
    }
  }
  EXPECT_EQ(fires, c.fires);
  EXPECT_EQ(listed, c.listed);
}

INSTANTIATE_TEST_SUITE_P(Actions, TimerPatternTest, testing::ValuesIn(kPatterns),
                         [](const testing::TestParamInfo<PatternCase>& info) { return info.param.name; });

TEST(TimerTest, ActionsRunInTheOrderInWhichTheyWereAdded) {
  Timer timer;
  std::string order;
  for (char name : std::string("cab")) timer.Add([&order, name] { order += name; }, 0.0f, "", false, 0.0f, -8.0f, false);
  timer.Update(0.25f);
  timer.Update(0.25f);
  EXPECT_EQ(order, "cabcab");
}

TEST(TimerTest, AnActionAddedDuringAPassIsFirstAdvancedInTheNextOne) {
  Timer timer;
  std::string log;
  timer.Add(0.0f, [&] {
    log += "a";
    timer.Add(0.0f, [&] { log += "b"; });
  });
  timer.Update(0.25f);
  EXPECT_EQ(log, "a");
  timer.Update(0.25f);
  EXPECT_EQ(log, "ab");
}

TEST(TimerTest, ClearingTheTimerInACallbackStillUpdatesTheRestOfThePass) {
  Timer timer;
  int clears = 0, later = 0;
  timer.Add([&] { ++later; }, 0.0f, "before", false, 0.0f, -8.0f, false);
  timer.Add(
      [&] {
        ++clears;
        timer.Clear();
      },
      0.0f, "clearing", false, 0.0f, -8.0f, false);
  timer.Add(0.0f, [&] { ++later; });
  timer.Update(0.25f);
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(later, 2);  // the action after the clearing one fired in the same pass
  EXPECT_EQ(timer.GetActionCount(), 0u);
  timer.Update(0.25f);
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(later, 2);
}

TEST(TimerTest, ATimerDestroyedByItsOwnCallbackEndsThePassSafely) {
  auto timer = std::make_unique<Timer>();
  int fired = 0;
  timer->Add(0.0f, [&] {
    ++fired;
    timer.reset();
  });
  timer->Add(0.0f, [&] { ++fired; });
  Timer* raw = timer.get();
  raw->Update(0.25f);
  EXPECT_EQ(timer, nullptr);
  EXPECT_EQ(fired, 2);
}

TEST(TimerTest, ClearingEmptiesATimerOfEndlessActions) {
  Timer timer;
  int fired = 0;
  for (int i = 0; i < 3; ++i) timer.Add([&] { ++fired; }, 0.0f, "", true, 0.5f, -8.0f, false);
  timer.Update(0.25f);
  timer.Clear();
  EXPECT_EQ(timer.GetActionCount(), 0u);
  timer.Update(0.25f);
  EXPECT_EQ(fired, 3);
  timer.Clear();  // an empty timer: nothing happens
}

// The callback holds a token, so the token lives exactly as long as the
// action does.
TEST(TimerTest, AFinishedActionGoesOnceNothingHoldsIt) {
  Timer timer;
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> heldWatch = token, freeWatch;
  CPointer<IAction> held = timer.Add(0.0f, [token] {});
  {
    auto other = std::make_shared<int>(0);
    freeWatch = other;
    timer.Add(0.0f, [other] {});
  }
  token.reset();
  timer.Update(0.25f);
  timer.Update(0.25f);
  EXPECT_EQ(timer.GetActionCount(), 0u);
  EXPECT_TRUE(freeWatch.expired());
  EXPECT_FALSE(heldWatch.expired());
  // The held action is inert: finishing it again does nothing.
  held->Finish();
  held->Update(0.25f);
  held.Reset();
  EXPECT_TRUE(heldWatch.expired());
}

TEST(TimerTest, EveryActionGoesWithItsTimerAndAHeldOneOutlivesItInert) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  CPointer<IAction> held;
  {
    Timer timer;
    timer.Add([token] {}, 0.0f, "endless", false, 0.0f, -8.0f, false);
    held = timer.Add(1.0f, [] {});
    token.reset();
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
  held->Finish();  // its timer is gone; nothing to remove
  EXPECT_EQ(held->GetRefCount(), 1);
}

TEST(TimerTest, AccessorsAndSetPeriodRestartTheCountdown) {
  Timer timer;
  int fired = 0;
  IAction* action = timer.Add([&] { ++fired; }, 0.5f, "", true, 1.0f, -1.0f, false);
  EXPECT_EQ(action->GetDelay(), 0.5f);
  EXPECT_TRUE(action->IsRepeating());
  EXPECT_EQ(action->GetLife(), 0.0f);
  action->SetDelay(0.0f);
  action->SetPeriod(0.25f);
  EXPECT_EQ(action->GetPeriod(), 0.25f);
  // Fires, waits 0.25 (overshooting with 0.375 steps), fires again.
  for (int i = 0; i < 4; ++i) timer.Update(0.375f);
  EXPECT_EQ(fired, 2);
}

}  // namespace
