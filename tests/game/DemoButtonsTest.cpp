// The showcase's buttons run by the whole program: the shipped showcase
// builds them, clicks are injected as SDL events, the frames are read back,
// and the presses show in the script's state, the status text and the
// audio trace.
#include <gtest/gtest.h>

#include <string>

#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/TextEntity.h"
#include "support/LuaTestSupport.h"
#include "support/ProgramHarness.h"
#include "support/ShowcaseScenario.h"

namespace {

using programtest::Image;
using programtest::Result;
using programtest::Scenario;

uint32_t Green(const Image& image, int x, int y) { return (image.At(x, y) >> 8) & 0xFF; }

bool Differ(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if ((a.At(x, y) & 0xFFFFFFu) != (b.At(x, y) & 0xFFFFFFu)) return true;
  return false;
}

int ButtonPressStarts(const Result& r, int frame) {
  int starts = 0;
  for (const plat::AudioTraceDevice& device : r.frames.at(frame).audio)
    for (const plat::AudioTraceSound& sound : device.sounds)
      if (sound.file == "data/Sound/OnButtonPress.ogg") starts += sound.starts;
  return starts;
}

TEST(DemoButtonsTest, ButtonsLookPressAndOnlyTheRingsOpaquePartTakesClicks) {
  std::string text, presses, last, hole;
  Scenario s;
  s.FrameMs(20).FrameLimit(40);
  programtest::WithShowcase(s);
  // The profiling panel and the custom cursor would lie over the buttons.
  s.Lua(1, "GetGameApp():EnableProfilingInfo(false) GetGameApp():SetCustomCursorVisible(false)");
  // The play button: hover, press, release.
  s.MouseMove(3, 150, 240).MouseButton(4, 150, 240, SDL_BUTTON_LEFT, true);
  s.MouseButton(5, 150, 240, SDL_BUTTON_LEFT, false);
  // The ring's hole, then its opaque band.
  s.MouseMove(6, 150, 340).MouseButton(7, 150, 340, SDL_BUTTON_LEFT, true);
  s.MouseButton(8, 150, 340, SDL_BUTTON_LEFT, false);
  s.Call(9, [&] { hole = luatest::Eval("DemoButtons.presses"); });
  s.MouseMove(9, 185, 340).MouseButton(10, 185, 340, SDL_BUTTON_LEFT, true);
  s.MouseButton(11, 185, 340, SDL_BUTTON_LEFT, false);
  // The animated button.
  s.MouseMove(12, 150, 450).MouseButton(13, 150, 450, SDL_BUTTON_LEFT, true);
  s.MouseButton(14, 150, 450, SDL_BUTTON_LEFT, false);
  s.Call(16, [&] {
    presses = luatest::Eval("DemoButtons.presses");
    last = luatest::Eval("DemoButtons.last");
    EntityManager* manager = OrvexFramework::GetGlobalEngine()->GetEntityManager();
    if (auto* status = dynamic_cast<TextEntity*>(manager->FindEntity("DemoButtonsText"))) text = status->GetText();
  });
  s.SnapshotAfter(2).SnapshotAfter(3).SnapshotAfter(4).SnapshotAfter(5).SnapshotAfter(9).SnapshotAfter(10).SnapshotAfter(16);
  s.Lua(17, "GetGameApp():Shutdown(true)");
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.Rows("Error").empty()) << testing::PrintToString(r.Rows("Error"));
  EXPECT_EQ(hole, "1") << "the click into the ring's hole reached nothing";
  EXPECT_EQ(presses, "3");
  EXPECT_EQ(last, "Spin");
  EXPECT_EQ(text, "Spin pressed (3)");

  // Looks of the play button at a point of its face away from the caption
  // and the cursor: up, lighter over, darker down, over after the release.
  const int x = 90, y = 230;
  const uint32_t up = Green(r.frames.at(2).image, x, y);
  const uint32_t over = Green(r.frames.at(3).image, x, y);
  const uint32_t down = Green(r.frames.at(4).image, x, y);
  EXPECT_GT(up, 0u) << "the button is drawn";
  EXPECT_GT(over, up);
  EXPECT_LT(down, up);
  EXPECT_EQ(Green(r.frames.at(5).image, x, y), over);
  EXPECT_EQ(ButtonPressStarts(r, 3), 0);
  EXPECT_EQ(ButtonPressStarts(r, 4), 1) << "the press plays in the frame of the mouse-down";
  EXPECT_EQ(ButtonPressStarts(r, 9), 1) << "the click into the ring's hole played nothing";
  EXPECT_EQ(ButtonPressStarts(r, 10), 2) << "the click on the ring's band did";
  EXPECT_TRUE(Differ(r.frames.at(2).image, r.frames.at(16).image, 118, 418, 182, 482)) << "the wheel turns";
  EXPECT_GE(r.LogIndex("----HINT: EntityManager is destroyed (0)."), 0) << "every entity was deleted";
  EXPECT_EQ(r.liveCountAfter, 0);
  if (HasFailure()) {
    ADD_FAILURE() << "frames written to " << programtest::SavePng(r, 2, "buttons2") << " and "
                  << programtest::SavePng(r, 4, "buttons4");
  }
}

}  // namespace
