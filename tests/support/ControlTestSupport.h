// A fixture for the GUI controls: a started engine with a screen large
// enough for a control, the tests' engine front over it (a resource manager
// read from a script the test writes and, when asked, an audio manager on a
// manual output device). Mouse input is injected as SDL events
// that the engine's frame loop dispatches; each frame stores the mouse
// position in the engine front and updates the entity manager, as the
// program's frame does. Frames are drawn into the offscreen back buffer and
// read back pixel by pixel.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/MouseEvents.h"
#include "engine/kes.h"
#include "engine/kesResourceManager.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/FontTable.h"
#include "framework/GUIEntity.h"
#include "platform/Audio.h"
#include "platform/GLDevice.h"
#include "support/EntityTestSupport.h"
#include "support/HeadlessEngineFixture.h"
#include "support/LuaTestSupport.h"
#include "support/test_support.h"

namespace controltest {

constexpr int kScreenW = 200;
constexpr int kScreenH = 150;

class ControlFixture : public WithHeadlessEngine<::testing::Test, HeadlessEngine> {
 protected:
  ControlFixture() {
    engineOptions.width = kScreenW;
    engineOptions.height = kScreenH;
    engineOptions.zbuffer = false;
    engineOptions.textureFilter = false;
    engineOptions.frameFunc = &ControlFixture::FrameFunc;
    engineStage = EngineStage::kStarted;
  }
  void SetUp() override {
    luatest::OpenTestLog();
    m_liveAtStart = OrvexFramework::CCountBase::GetLiveCount();
    WithHeadlessEngine::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    engine = std::make_unique<entitytest::TestEngine>();
    engine->SetKES(kes);
    manager = engine->GetEntityManager();
  }
  void TearDown() override {
    engine.reset();  // every entity, the managers, the fonts, the engine
    WithHeadlessEngine::TearDown();
    Frame() = nullptr;
    luatest::CloseTestLog();
    EXPECT_EQ(OrvexFramework::CCountBase::GetLiveCount(), m_liveAtStart) << "entities left alive";
    EXPECT_TRUE(OrvexFramework::CGUIEntity::GetAll().empty());
  }

  // One engine frame per step. Each frame stores the mouse position, updates
  // the manager by dt, then runs its step; events a step pushes are seen by
  // the next frame.
  void RunFrames(const std::vector<std::function<void()>>& steps, float dt = 0.0f) {
    size_t frame = 0;
    Frame() = [&]() {
      float x = 0, y = 0;
      kes->Input_GetMousePos(&x, &y);
      engine->SetMousePosition(x, y);
      manager->Update(dt);
      steps[frame]();
      return ++frame == steps.size();
    };
    ASSERT_TRUE(kes->System_Start());
    EXPECT_EQ(frame, steps.size());
  }

  void PushMove(int x, int y) {
    testsupport::PushMouseMove(SDL_GetWindowID(testsupport::EngineWindow()), x, y);
  }
  void PushButton(int x, int y, bool down) {
    testsupport::PushMouseButton(SDL_GetWindowID(testsupport::EngineWindow()), x, y, down);
  }
  // The mouse to (x, y) and a press there; the release follows a frame
  // later; two quiet frames end it.
  void Click(int x, int y) {
    RunFrames({[&] {
                 PushMove(x, y);
                 PushButton(x, y, true);
               },
               [&] { PushButton(x, y, false); }, [] {}, [] {}});
  }

  // Draws the manager's entities over black.
  void Draw() {
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    manager->Render();
    kes->Gfx_EndScene();
  }
  // The colour of a back-buffer pixel without its alpha (row 0 at the top).
  uint32_t Rgb(int x, int y) {
    std::vector<uint32_t> px = device->ReadPixels(x, y, 1, 1, 0);
    return px.empty() ? 0xDEADBEEFu : px[0] & 0xFFFFFFu;
  }

  std::unique_ptr<entitytest::TestEngine> engine;
  EntityManager* manager = nullptr;

 private:
  static std::function<bool()>& Frame() {
    static std::function<bool()> frame;
    return frame;
  }
  static bool FrameFunc() { return Frame()(); }

  int m_liveAtStart = 0;
};

// A font description of solid glyphs (no bitmap: each glyph draws as a
// rectangle in the font colour): the capital letters, each w x h pixels.
inline std::string SolidFont(int w, int h) {
  std::string text = "[KESFONT]\n";
  for (char c = 'A'; c <= 'Z'; ++c)
    text +=
        "Char=\"" + std::string(1, c) + "\",0,0," + std::to_string(w) + "," + std::to_string(h) + ",0,0\n";
  return text;
}

}  // namespace controltest
