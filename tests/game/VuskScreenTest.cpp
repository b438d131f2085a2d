// The game-layer bases: screens that become current and go on top, their
// timers, entities that live under the current screen, the "Screen" script
// class and the game manager's screen functions, and the ownership of
// entities that scripts construct, all from real Lua.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/kesAnimation.h"
#include "framework/SpriteExEntity.h"
#include "framework/script/ScriptCalls.h"
#include "game/base/VuskEntity.h"
#include "game/base/VuskScreen.h"
#include "support/GameManagerTestSupport.h"

using namespace entitytest;
using Names_t = std::vector<std::string>;

namespace {

class JournalScreen : public VuskScreen {
 public:
  explicit JournalScreen(const std::string& name) : VuskScreen(name) {}
  ~JournalScreen() override { Journal().push_back(GetName() + ":deleted"); }
  void ScreenHide() override { Journal().push_back(GetName() + ":ScreenHide"); }
  void ScreenShow() override { Journal().push_back(GetName() + ":ScreenShow"); }
  void ScreenDestroy() override {
    Journal().push_back(GetName() + ":ScreenDestroy");
    VuskScreen::ScreenDestroy();
  }
  void Hide() override {
    Journal().push_back(GetName() + ":Hide");
    VuskScreen::Hide();
  }
};

class JournalEntity : public VuskEntity {
 public:
  explicit JournalEntity(const std::string& name) { SetName(name); }
  ~JournalEntity() override { Journal().push_back(GetName() + ":deleted"); }
};

class VuskScreenTest : public gametest::ScreenTest {
 protected:
  bool Runs(const std::string& code) {
    const size_t before = Errors().size();
    Run(code);
    return Errors().size() == before;
  }

};

TEST_F(VuskScreenTest, TheNewestScreenIsCurrentAndOnTopUntilItGoes) {
  auto* first = new JournalScreen("first");
  EXPECT_EQ(Manager()->GetCurrentScreen(), first);
  auto* second = new JournalScreen("second");
  EXPECT_EQ(Manager()->GetCurrentScreen(), second);
  EXPECT_EQ(manager->GetTopScreen(), second);
  EXPECT_TRUE(second->IsActiveScreen());
  EXPECT_FALSE(first->IsActiveScreen());
  EXPECT_EQ(EvalText("GetGameManager():GetCurrentScreen():GetName()"), "second");
  manager->Update(0.0f);
  second->Destroy();
  manager->Update(0.0f);
  EXPECT_EQ(Journal(), Names_t{"second:deleted"});
  EXPECT_EQ(Manager()->GetCurrentScreen(), first);
  EXPECT_EQ(manager->GetTopScreen(), first);
  EXPECT_TRUE(first->IsActiveScreen());
  EXPECT_FALSE(first->CanPauseOnFocusLoss());
  first->Destroy();
  manager->Update(0.0f);
  EXPECT_EQ(Manager()->GetCurrentScreen(), nullptr);
  EXPECT_EQ(EvalText("GetGameManager():GetCurrentScreen()"), "nil");
}

TEST_F(VuskScreenTest, EntitiesMadeUnderAScreenDieWithIt) {
  auto* loose = new JournalEntity("loose");  // no screen yet: top-level
  auto* screen = new JournalScreen("level");
  auto* item = new JournalEntity("item");
  EXPECT_EQ(loose->GetParent(), nullptr);
  EXPECT_EQ(item->GetParent(), screen);
  EXPECT_EQ(Names(manager->GetPending()), (Names_t{"loose", "level", "item"}));
  manager->Update(0.0f);
  screen->Destroy();
  manager->Update(0.0f);
  Names_t deleted = Journal();
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (Names_t{"item:deleted", "level:deleted"}));
  EXPECT_EQ(Names(manager->GetEntities()), Names_t{"loose"});
}

TEST_F(VuskScreenTest, AScreensTimerStopsWithItAndIsDroppedWithIt) {
  auto* screen = new JournalScreen("level");
  manager->Update(0.0f);
  ASSERT_TRUE(Runs("fired = 0 TimerDoString('fired = fired + 1', 0.5, nil)"));
  ASSERT_TRUE(Runs("GetGameManager():GetCurrentScreen():GetTimer()"));
  screen->Stop();
  for (int i = 0; i < 4; ++i) manager->Update(0.5f);
  EXPECT_EQ(EvalText("fired"), "0") << "a stopped screen's timer does not run";
  screen->Go();
  manager->Update(0.5f);  // the delay runs out
  manager->Update(0.0f);  // the call fires
  EXPECT_EQ(EvalText("fired"), "1");
  EXPECT_TRUE(Warnings().empty()) << "the current screen's timer is used, not the global one: " << ::testing::PrintToString(Warnings());
  ASSERT_TRUE(Runs("Timer('NeverCalled', 0.5, nil)"));
  const size_t errors = Errors().size();
  screen->Destroy();
  manager->Update(0.5f);
  manager->Update(0.5f);
  manager->Update(0.5f);
  EXPECT_EQ(Errors().size(), errors) << "the dropped call never runs";
}

// What a script schedules on a screen's own timer, by a function's name,
// as a text or as a function, runs while the screen is open; a function
// keeps what it was made with. Once the screen is closing (it fades out,
// and another copy of it may own its file's globals by then) none of them
// runs, while the screen's own work on its timer goes on.
TEST_F(VuskScreenTest, AClosingScreensTimerCallsNothingIntoTheScript) {
  auto* screen = new JournalScreen("dialog");
  manager->Update(0.0f);
  const char* schedule =
      "local mine = state\n"
      "Timer(function() table.insert(calls, 'function ' .. mine) end, 0.1, nil)\n"
      "Timer('ByName', 0.1, nil)\n"
      "TimerDoString(\"table.insert(calls, 'text')\", 0.1, nil)";
  ASSERT_TRUE(Runs("calls = {} state = 'first' function ByName() table.insert(calls, 'name') end"));
  ASSERT_TRUE(Runs(schedule));
  ASSERT_TRUE(Runs("state = 'second'"));
  for (int i = 0; i < 4; ++i) manager->Update(0.05f);
  EXPECT_EQ(EvalText("table.concat(calls, ', ')"), "function first, name, text");
  ASSERT_TRUE(Runs(schedule));
  bool ownWork = false;
  screen->GetTimer()->Add(0.1f, [&ownWork] { ownWork = true; });
  screen->ScreenDestroy();
  for (int i = 0; i < 4; ++i) manager->Update(0.05f);
  EXPECT_EQ(EvalText("table.concat(calls, ', ')"), "function first, name, text") << "the closing screen's calls ran";
  EXPECT_TRUE(ownWork);
  EXPECT_TRUE(Errors().empty());
}

// A screen freed by an action of its own timer: the actions after it in
// that pass still get their update, and a call the script scheduled there
// neither runs nor looks at the freed screen.
TEST_F(VuskScreenTest, AScreenFreedByItsOwnTimerCallsNothingAfterwardsInThatPass) {
  auto* screen = new JournalScreen("dialog");
  manager->Update(0.0f);
  ASSERT_TRUE(Runs("calls = {} function ByName() table.insert(calls, 'name') end"));
  screen->GetTimer()->Add(0.1f, [screen] { delete screen; });
  ASSERT_TRUE(Runs("Timer('ByName', 0.1, nil) TimerDoString(\"table.insert(calls, 'text')\", 0.1, nil)"));
  for (int i = 0; i < 4; ++i) manager->Update(0.05f);
  EXPECT_EQ(Journal(), Names_t{"dialog:deleted"});
  EXPECT_EQ(EvalText("table.concat(calls, ', ')"), "");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(VuskScreenTest, ScreenMethodsReachTheOverrides) {
  new JournalScreen("menu");
  manager->Update(0.0f);
  ASSERT_TRUE(Runs(R"(
    local s = GetGameManager():GetCurrentScreen()
    s:ScreenHide()
    s:ScreenShow()
    s:Hide()
    s:ScreenDestroy()
    name = s:GetName()
  )"));
  // The fade-out of ScreenDestroy goes through the virtual ScreenHide.
  EXPECT_EQ(Journal(),
            (Names_t{"menu:ScreenHide", "menu:ScreenShow", "menu:Hide", "menu:ScreenDestroy", "menu:ScreenHide"}));
  EXPECT_EQ(EvalText("name"), "menu");
  ASSERT_TRUE(Runs("GetGameManager():GetCurrentScreen():Destroy()"));
  manager->Update(0.0f);
  EXPECT_EQ(Journal().back(), "menu:deleted");
}

TEST_F(VuskScreenTest, FocusMovesOnTheEntityManagersStackOnly) {
  auto* menu = new JournalScreen("menu");
  auto* dialog = new JournalScreen("dialog");
  ASSERT_TRUE(Runs("ReleaseFocus(GetGameManager():GetCurrentScreen())"));
  EXPECT_EQ(manager->GetTopScreen(), menu);
  EXPECT_EQ(Manager()->GetCurrentScreen(), dialog) << "the game manager's current screen stays";
  ASSERT_TRUE(Runs("SetFocusTo(GetGameManager():GetCurrentScreen())"));
  EXPECT_EQ(manager->GetTopScreen(), dialog);
  EXPECT_TRUE(dialog->IsActiveScreen());
}

// ---------------------------------------------------------------------------
// Entities that scripts construct.

TEST_F(VuskScreenTest, AnAttachedScriptEntityIsUpdatedAndSurvivesTheCollector) {
  auto* parent = new JournalEntity("parent");
  manager->Update(0.0f);
  SetScriptGlobal("parent", static_cast<OrvexFramework::CEntity*>(parent));
  ASSERT_TRUE(Runs(R"(
    local a = AnimEntity()
    a:SetName("runner")
    a:AttachTo(parent)
    local loose = AnimEntity()
    loose:SetName("loose")
    local dead = Sprite()
    dead:SetName("dead")
    a, loose, dead = nil, nil, nil
    collectgarbage("collect")
    collectgarbage("collect")
  )"));
  ASSERT_EQ(parent->GetChildren().size(), 1u);
  auto* runner = dynamic_cast<AnimExEntity*>(parent->GetChildren()[0]);
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(Names(manager->GetPending()), Names_t{"runner"});
  ASSERT_EQ(Names(manager->GetOwned()), (Names_t{"loose", "dead"}));
  manager->GetOwned()[1]->Destroy();
  kesAnimation strip(0, 4, 10.0f, 0, 0, 8, 8);
  runner->SetAnimationCopy(&strip);
  runner->GetAnimation()->Play();
  manager->Update(0.0f);  // the dead sprite goes; the runner joins
  EXPECT_EQ(Names(manager->GetOwned()), Names_t{"loose"});
  // The first update after Play starts the clock; two more steps follow.
  for (int i = 0; i < 3; ++i) manager->Update(0.1f);
  EXPECT_EQ(runner->GetAnimation()->GetFrame(), 2);
  EXPECT_TRUE(runner->IsInRenderList());
}

TEST_F(VuskScreenTest, CreationFunctionsAddTheirEntitiesAtOnce) {
  ASSERT_TRUE(Runs("s = CreateSprite() s:SetName('s') a = CreateAnimationEntity() a:SetName('a')"));
  EXPECT_EQ(Names(manager->GetPending()), (Names_t{"s", "a"}));
  EXPECT_TRUE(manager->GetOwned().empty());
}

}  // namespace
