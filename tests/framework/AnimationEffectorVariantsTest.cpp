// The effector variants: start delays, life windows, self-registration,
// timed death, Bezier keys and the warnings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/AnimationEffectorEx.h"
#include "game/base/VuskAnimationEffector.h"
#include "support/EntityTestSupport.h"

using namespace entitytest;
using OrvexFramework::BezierPoint;
using OrvexFramework::CAnimationEffector;
using OrvexFramework::CAnimationEffectorAE;
using OrvexFramework::CAnimationEffectorEx;
using OrvexFramework::CMortalEffector;
using OrvexFramework::CompositionUpdateScope;
using OrvexFramework::IsCompositionUpdate;

namespace {

// Each test gets a target "T" that a zero-time frame has already put into the manager's list.
class EffectorVariantTest : public EntityFixture {
 protected:
  void SetUp() override {
    EntityFixture::SetUp();
    target = Add("T");
    manager->Update(0.0f);
  }
  // A composition-kind effector: nobody adds it, so the test's manager
  // adopts it to have it deleted at the end.
  CAnimationEffectorEx* MakeEx() {
    // Adopted so the manager deletes it at the end; it is neither added nor run by the manager.
    auto* e = new CAnimationEffectorEx;
    manager->AdoptEntity(e);
    e->AttachTo(target);
    return e;
  }
  Probe* target = nullptr;
};

// ---- Start delay ---------------------------------------------------------

TEST_F(EffectorVariantTest, PlayAtHoldsTheStartValuesThenUsesTheWholeFrame) {
  CAnimationEffectorEx* ex = MakeEx();
  // The AE kind is left neither added nor adopted, because it registers itself with the manager.
  auto* ae = new CAnimationEffectorAE;
  Probe* other = Add("U");
  ae->AttachTo(other);
  for (CAnimationEffector* e : {static_cast<CAnimationEffector*>(ex), static_cast<CAnimationEffector*>(ae)}) {
    e->SetKey(1, 0.0f, 0.0f);
    e->SetKey(1, 1.0f, 100.0f);
  }
  ex->PlayAt(0.5f);
  ae->PlayAt(0.5f);
  for (Probe* p : {target, other}) {
    SCOPED_TRACE(p->GetName());
    EXPECT_FLOAT_EQ(p->GetX(), 0.0f);
    // From here on the delay writes nothing, so the −5 put there by hand shows any write.
    p->SetX(-5.0f);  // the delay writes nothing
  }
  EXPECT_FALSE(ex->IsPaused());
  // 0.3 of the 0.5 delay: nothing written, yet the composition kind already reports not paused.
  ex->Update(0.3f);
  ae->Update(0.3f);
  EXPECT_FLOAT_EQ(target->GetX(), -5.0f);
  EXPECT_FLOAT_EQ(other->GetX(), -5.0f);
  // At 0.6 the delay ends and the whole 0.3 frame is played, so X = 30.
  ex->Update(0.3f);
  ae->Update(0.3f);
  EXPECT_NEAR(target->GetX(), 30.0f, 1e-4f);
  EXPECT_NEAR(other->GetX(), 30.0f, 1e-4f);
}

// ---- Life windows --------------------------------------------------------

struct WindowCase {
  std::string name;
  float from, to;
  // Visibility after updating to each of these times (from 0, in order).
  std::vector<float> times;
  // Visibility expected at each time: the composition kind counts both ends of its window, the
  // script kind excludes the end.
  std::vector<bool> exVisible;  // the composition kind: both ends included
  std::vector<bool> aeVisible;  // the script kind: the end excluded
};

class LifeWindows : public EffectorVariantTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(LifeWindows, ShowAndHideTheTarget) {
  const WindowCase& c = GetParam();
  CAnimationEffectorEx* ex = MakeEx();
  Probe* other = Add("U");
  manager->Update(0.0f);
  auto* ae = new CAnimationEffectorAE;
  ae->AttachTo(other);
  for (CAnimationEffector* e : {static_cast<CAnimationEffector*>(ex), static_cast<CAnimationEffector*>(ae)}) {
    e->SetKey(1, 0.0f, 0.0f);
    // Keys up to time 2 set the duration to 2.
    e->SetKey(1, 2.0f, 1.0f);
  }
  ex->SetLifeTime(c.from, c.to);
  ae->SetLifeTime(c.from, c.to);
  // The script kind's SetLifeTime cuts the duration to the window's end, so it is set back to 2 to
  // match the composition kind.
  ae->SetAnimationTime(2.0f);
  ex->Play();
  ae->Play();
  float now = 0.0f;
  for (size_t i = 0; i < c.times.size(); ++i) {
    // Advancing by the difference reaches each listed time exactly.
    ex->Update(c.times[i] - now);
    ae->Update(c.times[i] - now);
    now = c.times[i];
    EXPECT_EQ(target->IsVisible(), c.exVisible[i]) << "composition effector at " << now;
    EXPECT_EQ(target->IsInRenderList(), c.exVisible[i]) << "composition effector at " << now;
    EXPECT_EQ(other->IsVisible(), c.aeVisible[i]) << "script effector at " << now;
  }
}

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Effector, LifeWindows,
    ::testing::Values(WindowCase{"BothEndsCountForTheCompositionKindOnlyTheStartForTheScriptKind",
                                 0.5f,
                                 1.0f,
                                 {0.25f, 0.5f, 0.75f, 1.0f, 1.5f},
                                 {false, true, true, true, false},
                                 {false, true, true, false, false}},
                      WindowCase{"AMinusOneStartSwitchesTheScriptWindowOff",
                                 -1.0f,
                                 1.0f,
                                 {0.5f, 1.5f},
                                 {true, false},
                                 {true, true}},
                      WindowCase{"AMinusOneEndSwitchesTheScriptWindowOff",
                                 0.5f,
                                 -1.0f,
                                 {0.25f, 0.75f},
                                 {false, false},
                                 {true, true}}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

TEST_F(EffectorVariantTest, TheCompositionFlagIsRestoredOnTheWayOut) {
  CAnimationEffectorEx* ex = MakeEx();
  ex->SetKey(1, 0.0f, 0.0f);
  ex->SetKey(1, 1.0f, 1.0f);
  ex->SetLifeTime(0.5f, 1.0f);
  EXPECT_FALSE(IsCompositionUpdate());
  {
    CompositionUpdateScope scope;
    EXPECT_TRUE(IsCompositionUpdate());
    // Under the flag, SetToStart at time 0 falls before the 0.5 window and hides the target.
    // SetToFinish at time 1 is on the included end and shows it.
    ex->SetToStart();
    EXPECT_FALSE(target->IsVisible()) << "before the window under the flag";
    ex->SetToFinish();
    EXPECT_TRUE(target->IsVisible()) << "at the window's end under the flag";
    {
      // An inner scope must restore the outer value, true here, rather than clearing the flag.
      CompositionUpdateScope inner;
    }
    EXPECT_TRUE(IsCompositionUpdate()) << "an inner scope restores the outer value";
  }
  EXPECT_FALSE(IsCompositionUpdate());
  // Unwinding through an exception must also restore the flag.
  try {
    CompositionUpdateScope scope;
    throw 1;
  } catch (int) {
  }
  EXPECT_FALSE(IsCompositionUpdate());
}

TEST_F(EffectorVariantTest, ScriptKindLifeTimeCutsTheDuration) {
  auto* ae = new CAnimationEffectorAE;
  ae->AttachTo(target);
  ae->SetKey(1, 0.0f, 0.0f);
  ae->SetKey(1, 2.0f, 100.0f);
  // The script kind's life end of 0.5 replaces the duration of 2.
  ae->SetLifeTime(0.0f, 0.5f);
  EXPECT_FLOAT_EQ(ae->GetAnimationTime(), 0.5f);
  ae->Play();
  // At 0.6, past the cut duration, it pauses, yet X shows the last key's 100 even though time 2
  // was never reached.
  ae->Update(0.6f);
  EXPECT_TRUE(ae->IsPaused());
  EXPECT_FLOAT_EQ(target->GetX(), 100.0f);
  // The composition kind only ever lengthens.
  CAnimationEffectorEx* ex = MakeEx();
  ex->SetKey(1, 2.0f, 1.0f);
  // The composition kind keeps 2 for a shorter window and grows to 3 for a longer one.
  ex->SetLifeTime(0.0f, 0.5f);
  EXPECT_FLOAT_EQ(ex->GetAnimationTime(), 2.0f);
  ex->SetLifeTime(0.0f, 3.0f);
  EXPECT_FLOAT_EQ(ex->GetAnimationTime(), 3.0f);
}

// ---- Self-registration ---------------------------------------------------

TEST_F(EffectorVariantTest, SelfRegisteringKindsRunThroughTheManager) {
  // Neither kind is added by the test; both list themselves once the pending pass runs.
  auto* ae = new CAnimationEffectorAE;
  auto* vusk = new VuskAnimationEffector;
  Probe* other = Add("U");
  ae->AttachTo(target);
  vusk->AttachTo(other);
  for (CAnimationEffector* e : {static_cast<CAnimationEffector*>(ae), static_cast<CAnimationEffector*>(vusk)}) {
    e->SetKey(1, 0.0f, 0.0f);
    e->SetKey(1, 1.0f, 100.0f);
    e->Play();
  }
  manager->Update(0.0f);  // the pending pass lists them
  manager->Update(0.25f);
  EXPECT_NEAR(target->GetX(), 25.0f, 1e-4f);
  EXPECT_NEAR(other->GetX(), 25.0f, 1e-4f);
  // No warnings means neither effector was listed twice.
  EXPECT_TRUE(LogRows("Warning").empty());
}

// ---- Timed death ---------------------------------------------------------

TEST_F(EffectorVariantTest, MortalEffectorDestroysItsTargetInTheFrameItsLifeIsExceeded) {
  // A life of 2 seconds on an effector attached to the target.
  auto* mortal = new CMortalEffector(2.0f);
  mortal->AttachTo(target);
  manager->AddEntity(mortal);
  manager->Update(0.0f);
  // After 1 + 1 the life of 2 is only reached, not exceeded, so the target lives.
  for (float dt : {1.0f, 1.0f}) {
    manager->Update(dt);
    EXPECT_FALSE(target->IsDead());
  }
  // At 2.125 the life is exceeded. The target dies, and the effector attached to it dies with it.
  manager->Update(0.125f);
  EXPECT_TRUE(target->IsDead());
  EXPECT_TRUE(mortal->IsDead());
}

TEST_F(EffectorVariantTest, MortalEffectorWithNoLifeNeverExpires) {
  auto* mortal = new CMortalEffector(0.0f);
  mortal->AttachTo(target);
  manager->AddEntity(mortal);
  // A life of 0 means none: 5000 seconds pass without a death.
  for (int i = 0; i < 5; ++i) manager->Update(1000.0f);
  EXPECT_FALSE(target->IsDead());
}

// ---- Bezier keys ---------------------------------------------------------

TEST_F(EffectorVariantTest, BezierKeysRunFromTheStartPointToTheEndPoint) {
  CAnimationEffectorEx* e = MakeEx();
  // Argument order: start, control 1, end, control 2.
  OrvexFramework::SetBezierPathKeys(e, BezierPoint{10, 20}, BezierPoint{100, 0}, BezierPoint{300, 400},
                                    BezierPoint{0, 500}, 20, 1.25f, 1.1f);
  // Twenty segments give 21 keys on X and on Y.
  ASSERT_EQ(e->GetKeyCount(1), 21u);
  ASSERT_EQ(e->GetKeyCount(2), 21u);
  ASSERT_NE(e->FindKey(1, 1.1f), nullptr);
  EXPECT_FLOAT_EQ(e->FindKey(1, 1.1f)->value, 10.0f);
  EXPECT_FLOAT_EQ(e->FindKey(2, 1.1f)->value, 20.0f);
  // The duration is the start time plus the length: 1.1 + 1.25 = 2.35.
  EXPECT_NEAR(e->GetAnimationTime(), 2.35f, 1e-4f);
  e->Play();
  e->SetToFinish();
  EXPECT_NEAR(target->GetX(), 300.0f, 1e-2f);
  EXPECT_NEAR(target->GetY(), 400.0f, 1e-2f);
  // Halfway the curve is the mean of the four points weighted 1:3:3:1.
  e->SetToStart();
  e->Go();
  // Halfway is 1.1 + 1.25 / 2 = 1.725. The cursors still sit at the first key, so repeated zero
  // frames move them on, one key each.
  e->Update(1.1f + 0.625f);
  for (int i = 0; i < 25; ++i) e->Update(0.0f);  // the cursors catch up one key per frame
  // (10 + 300 + 0 + 300) / 8 = 76.25 and (20 + 0 + 1500 + 400) / 8 = 240. The tolerance covers the
  // keys being straight lines between curve samples.
  EXPECT_NEAR(target->GetX(), (10 + 3 * 100 + 3 * 0 + 300) / 8.0f, 0.5f);
  EXPECT_NEAR(target->GetY(), (20 + 3 * 0 + 3 * 500 + 400) / 8.0f, 0.5f);
}

// ---- Warnings ------------------------------------------------------------

TEST_F(EffectorVariantTest, TheWarningTexts) {
  // A null effector gives 0 and logs the first warning.
  EXPECT_FLOAT_EQ(OrvexFramework::GetCurrentAnimationEffectorTime(nullptr), 0.0f);
  auto* ae = new CAnimationEffectorAE;
  ae->AttachTo(target);
  // An unknown name logs the second warning and leaves the effector on its current parent.
  ae->AttachToName("NoSuchEntity");
  EXPECT_EQ(ae->GetParent(), target) << "an unknown name leaves the effector where it was";
  auto* vusk = new VuskAnimationEffector;
  // A name that exists attaches without a warning, so exactly two warnings are logged.
  vusk->AttachToName("T");
  EXPECT_EQ(vusk->GetParent(), target);
  EXPECT_EQ(LogRows("Warning"),
            (std::vector<std::string>{"GetCurrentAnimationEffectorTime : Unsuccessful attempt to hack some data from "
                                      "object of CAnimationEffector class !",
                                      "Attaching to a NULL object"}));
}

TEST_F(EffectorVariantTest, PowerWrappersAndCounter) {
  EXPECT_FLOAT_EQ(OrvexFramework::PowF(2.0f, 10.0f), 1024.0f);
  EXPECT_DOUBLE_EQ(OrvexFramework::Pow(9.0, 0.5), 3.0);
  // Two back-to-back reads of the counter must not go backwards.
  const uint64_t a = OrvexFramework::ReadTimeStampCounter();
  const uint64_t b = OrvexFramework::ReadTimeStampCounter();
  EXPECT_GE(b, a);
}

}  // namespace
