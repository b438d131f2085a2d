// Screen hot keys through the real engine: key presses are injected as SDL
// events, the engine's frame loop dispatches them, and the entity manager's
// update runs inside the frame function.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/GfxFixture.h"
#include "support/EntityTestSupport.h"

using namespace entitytest;
using Names_t = std::vector<std::string>;

namespace {

std::function<bool()> g_frame;
bool FrameFunc() { return g_frame(); }

class ScreenHotKeyTest : public gfxtest::GfxFixture {
 protected:
  void SetUp() override {
    GfxFixture::SetUp();
    Journal().clear();
    liveAtStart = OrvexFramework::CCountBase::GetLiveCount();
    kes->System_SetStateBool(KES_DONTSUSPEND, true);
    kes->System_SetStateFunc(KES_FRAMEFUNC, FrameFunc);
    engine = std::make_unique<TestEngine>();
    engine->SetKES(kes);
    manager = engine->GetEntityManager();
  }
  void TearDown() override {
    engine.reset();
    g_frame = nullptr;
    GfxFixture::TearDown();
    EXPECT_EQ(OrvexFramework::CCountBase::GetLiveCount(), liveAtStart);
  }

  // Runs one engine frame per step; each frame updates the entity manager
  // after the step. Steps may push events for the next frame.
  void RunFrames(std::vector<std::function<void()>> steps) {
    size_t frame = 0;
    g_frame = [&]() {
      steps[frame]();
      manager->Update(0.0f);
      return ++frame == steps.size();
    };
    ASSERT_TRUE(kes->System_Start());
    EXPECT_EQ(frame, steps.size());
  }

  static void PushKey(bool down, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  std::unique_ptr<TestEngine> engine;
  EntityManager* manager = nullptr;
  int liveAtStart = 0;
};

TEST_F(ScreenHotKeyTest, OnlyTheActiveScreenAnswersItsHotKeys) {
  auto* menu = new ProbeScreen("menu");
  auto* dialog = new ProbeScreen("dialog");
  menu->AddHotKey('P', "SelectPlayer");
  dialog->AddHotKey('P', "Close");
  dialog->AddHotKey(27, "Cancel");
  manager->AddEntity(menu);
  manager->AddEntity(dialog);
  manager->PushScreen(menu);
  // Events pushed in a frame are dispatched before the next one, whose
  // manager update sees them as this frame's presses.
  RunFrames({
      [] { PushKey(true, SDLK_p); },
      [] { PushKey(false, SDLK_p); },
      [&] {
        EXPECT_EQ(Journal().back(), "menu:press SelectPlayer");
        manager->PushScreen(dialog);
        PushKey(true, SDLK_p);
        PushKey(true, SDLK_ESCAPE);
      },
      [] {
        PushKey(false, SDLK_p);
        PushKey(false, SDLK_ESCAPE);
      },
      [&] {
        manager->RemoveScreen(dialog);
        PushKey(true, SDLK_ESCAPE);  // the menu has no hot key for it
      },
      [] {},
  });
  Names_t presses;
  for (const std::string& line : Journal()) {
    if (line.find(":press ") != std::string::npos) presses.push_back(line);
  }
  EXPECT_EQ(presses, (Names_t{"menu:press SelectPlayer", "dialog:press Cancel", "dialog:press Close"}));
}

TEST_F(ScreenHotKeyTest, AHeldKeyPressesOnceAndAPressMayChangeTheHotKeys) {
  struct Rebinding : ProbeScreen {
    using ProbeScreen::ProbeScreen;
    void ButtonPress(const std::string& name) override {
      ProbeScreen::ButtonPress(name);
      m_hotKeys.clear();
      AddHotKey('B', "second");
    }
  };
  auto* screen = new Rebinding("s");
  screen->AddHotKey('A', "first");
  screen->AddHotKey('B', "never");
  manager->AddEntity(screen);
  manager->PushScreen(screen);
  RunFrames({
      [] {
        PushKey(true, SDLK_a);
        PushKey(true, SDLK_b);
      },
      [] {},
      [] { PushKey(false, SDLK_b); },
      [] { PushKey(true, SDLK_b); },
      [] {},
  });
  // Both keys went down in the first frame: the presses gathered before the
  // first call all run, then the new map answers the next press of B.
  EXPECT_EQ(Journal(), (Names_t{"s:activate", "s:press first", "s:press never", "s:press second"}));
}

TEST_F(ScreenHotKeyTest, APressThatOpensAScreenAboveStopsTheOtherPresses) {
  struct Opening : ProbeScreen {
    using ProbeScreen::ProbeScreen;
    void ButtonPress(const std::string& name) override {
      ProbeScreen::ButtonPress(name);
      auto* dialog = new ProbeScreen("dialog");
      manager->AddEntity(dialog);
      manager->PushScreen(dialog);
    }
    EntityManager* manager = nullptr;
  };
  auto* screen = new Opening("menu");
  screen->manager = manager;
  screen->AddHotKey('A', "options");
  screen->AddHotKey('B', "quit");
  manager->AddEntity(screen);
  manager->PushScreen(screen);
  RunFrames({
      [] {
        PushKey(true, SDLK_a);
        PushKey(true, SDLK_b);
      },
      [] {},
  });
  Names_t presses;
  for (const std::string& line : Journal()) {
    if (line.find(":press ") != std::string::npos) presses.push_back(line);
  }
  EXPECT_EQ(presses, Names_t{"menu:press options"});
}

}  // namespace
