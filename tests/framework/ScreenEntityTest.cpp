// Screens: the fades with their window sound and destroy row, the mended
// fade-out of a screen already at opacity 0, and hot keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EntityTestSupport.h"

using namespace entitytest;
using Names_t = std::vector<std::string>;

namespace {

// The hook is a plain function, so the sounds are collected in a global. SetUp clears it before
// each test.
std::vector<std::string> g_sounds;
void RecordSound(const std::string& name) { g_sounds.push_back(name); }

class ScreenEntityTest : public EntityFixture {
 protected:
  void SetUp() override {
    EntityFixture::SetUp();
    g_sounds.clear();
    OrvexFramework::SetScreenSoundHook(&RecordSound);
  }
  // The zero-second update gives the manager a pass over the new screen without moving any fade.
  ProbeScreen* Screen(const std::string& name, float opacity) {
    auto* s = new ProbeScreen(name);
    s->SetOpacity(opacity);
    manager->AddEntity(s);
    manager->Update(0.0f);
    return s;
  }
  // Runs updates of dt seconds, recording the opacity after each.
  std::vector<float> Run(ProbeScreen* s, int frames, float dt) {
    std::vector<float> opacities;
    for (int i = 0; i < frames; ++i) {
      manager->Update(dt);
      opacities.push_back(s->GetOpacity());
    }
    return opacities;
  }
  static constexpr const char* kDestroyRow = "menuScreen entity destroy";
};

// Compares frame by frame within 1e-5 and reports the failing frame numbered from 1.
void ExpectOpacities(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << "frame " << i + 1;
}

// The fade moves 0.2 per 0.1 seconds and stops at 1.0. The sound is heard only after the third
// update, between 0.6 and 0.8, and not again while the screen stays at 1.0.
TEST_F(ScreenEntityTest, FadingInPlaysTheWindowSoundOnceWhenPassingTheThreshold) {
  ProbeScreen* s = Screen("dialog", 0.2f);
  s->SetPlayWindowSound(true);
  s->ScreenShow();
  std::vector<size_t> soundsAfter;
  std::vector<float> opacities;
  for (int i = 0; i < 5; ++i) {
    manager->Update(0.1f);
    opacities.push_back(s->GetOpacity());
    soundsAfter.push_back(g_sounds.size());
  }
  ExpectOpacities(opacities, {0.4f, 0.6f, 0.8f, 1.0f, 1.0f});
  EXPECT_EQ(soundsAfter, (std::vector<size_t>{0, 0, 1, 1, 1}));
  EXPECT_EQ(g_sounds, Names_t{"OnWindow"});
  EXPECT_FALSE(s->IsFadingIn());
  // Each ScreenShow may play it once more.
  s->SetOpacity(0.5f);
  s->ScreenShow();
  Run(s, 3, 0.1f);
  EXPECT_EQ(g_sounds, (Names_t{"OnWindow", "OnWindow"}));
}

TEST_F(ScreenEntityTest, NoWindowSoundUnlessAskedAndNoFadeWithoutScreenShow) {
  ProbeScreen* quiet = Screen("quiet", 0.0f);
  quiet->ScreenShow();
  ProbeScreen* still = Screen("still", 0.3f);
  Run(quiet, 3, 0.2f);
  EXPECT_TRUE(g_sounds.empty());
  EXPECT_EQ(still->GetOpacity(), 0.3f);
  EXPECT_EQ(quiet->GetOpacity(), 1.0f);
}

// The fade starts from the absolute 0.5 but writes a local value, so two steps take it to 0.3 and
// then 0.
TEST_F(ScreenEntityTest, AFadeUnderAFainterParentReadsTheAbsoluteAndWritesTheLocalOpacity) {
  Probe* parent = Add("parent");
  parent->SetOpacity(0.5f);
  ProbeScreen* s = Screen("child", 1.0f);
  s->AttachTo(parent);
  s->ScreenHide();
  // Absolute 0.5 at the start: 0.5 - 0.2 = 0.3 is written as the local value.
  ExpectOpacities(Run(s, 2, 0.1f), {0.3f, 0.0f});
  EXPECT_TRUE(s->IsHidden());
}

// Steps of 0.125 seconds move 0.25 each: 0.75, 0.5, 0.25, 0. The screen dies and leaves the render
// list only at 0, and the destroy row is written then. Deletion is seen one update later.
TEST_F(ScreenEntityTest, FadingOutHidesTheScreenAndScreenDestroyWritesTheRowOnlyAtTheEnd) {
  ProbeScreen* s = Screen("menu", 1.0f);
  s->ScreenShow();
  ASSERT_TRUE(s->IsInRenderList());
  s->ScreenDestroy();
  ExpectOpacities(Run(s, 2, 0.125f), {0.75f, 0.5f});
  EXPECT_TRUE(LogRows("Info").empty());
  EXPECT_TRUE(s->IsInRenderList());
  manager->Update(0.125f);
  EXPECT_FALSE(s->IsDead());
  manager->Update(0.125f);
  EXPECT_NEAR(s->GetOpacity(), 0.0f, 1e-6);
  EXPECT_TRUE(s->IsDead());
  EXPECT_FALSE(s->IsInRenderList());
  EXPECT_EQ(LogRows("Info"), Names_t{kDestroyRow});
  manager->Update(0.1f);
  EXPECT_EQ(Events("deleted"), Names_t{"menu"});
}

// One step out takes 1.0 to 0.8. Showing the screen turns the fade around, so the next step
// reaches 1.0 and it stays there.
TEST_F(ScreenEntityTest, ShowingDuringAFadeOutReversesIt) {
  ProbeScreen* s = Screen("menu", 1.0f);
  s->ScreenDestroy();
  manager->Update(0.1f);
  s->ScreenShow();
  EXPECT_FALSE(s->IsFadingOut());
  ExpectOpacities(Run(s, 2, 0.1f), {1.0f, 1.0f});
  EXPECT_FALSE(s->IsDead());
}

// A screen already at opacity 0 finishes its fade-out in the next update
// instead of staying forever as the invisible active top.
struct ZeroCase {
  std::string name;
  // True ends the fade with ScreenDestroy, false with ScreenHide.
  bool destroy;
};

class ZeroOpacityFadeOut : public ScreenEntityTest, public ::testing::WithParamInterface<ZeroCase> {};

// At 0 the fade ends in the first update. Only a destroyed screen leaves the stack, so the screen
// below becomes active at the next update only in that case.
TEST_P(ZeroOpacityFadeOut, FinishesAtTheNextUpdate) {
  ProbeScreen* below = Screen("below", 1.0f);
  ProbeScreen* s = Screen("menu", 0.0f);
  manager->PushScreen(below);
  manager->PushScreen(s);
  s->Show();
  ASSERT_TRUE(s->IsInRenderList());
  if (GetParam().destroy) {
    s->ScreenDestroy();
  } else {
    s->ScreenHide();
  }
  manager->Update(0.1f);
  EXPECT_TRUE(s->IsHidden());
  EXPECT_FALSE(s->IsInRenderList());
  EXPECT_FALSE(s->IsFadingOut());
  EXPECT_EQ(s->IsDead(), GetParam().destroy);
  EXPECT_EQ(LogRows("Info"), GetParam().destroy ? Names_t{kDestroyRow} : Names_t{});
  manager->Update(0.1f);
  EXPECT_EQ(below->IsActiveScreen(), GetParam().destroy);
}

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const ZeroCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Screen, ZeroOpacityFadeOut,
                         ::testing::Values(ZeroCase{"ScreenHideHidesIt", false},
                                           ZeroCase{"ScreenDestroyDestroysIt", true}),
                         [](const ::testing::TestParamInfo<ZeroCase>& info) { return info.param.name; });

// Adding a screen to the manager does not activate it. Pushing it on the screen stack does.
TEST_F(ScreenEntityTest, ActivationFollowsTheStack) {
  ProbeScreen* a = Screen("a", 1.0f);
  EXPECT_FALSE(a->IsActiveScreen());
  manager->PushScreen(a);
  EXPECT_TRUE(a->IsActiveScreen());
  a->ButtonPress("x");  // the base ignores it; the probe records it
  EXPECT_EQ(Events("press x"), Names_t{"a"});
}

}  // namespace
