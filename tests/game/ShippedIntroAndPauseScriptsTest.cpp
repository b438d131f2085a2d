// The shipped intro and pause scripts in the whole program on the shipped
// data, each run by a stand-in scripted screen that offers what their
// screens offer ("SetDuration") and records its button presses: the intro
// plays the movie centred, gives its length, covers the screen with its
// skip button and shows its hint; the pause shades the screen and shows
// its texts without buttons.
#include <gtest/gtest.h>

#include <luabind/luabind.hpp>
#include <string>
#include <vector>

#include "framework/MovieEntity.h"
#include "framework/TextEntity.h"
#include "framework/script/ScriptManager.h"
#include "game/entities/ButtonExEntity.h"
#include "game/screens/ScriptedScreen.h"
#include "game/screens/ScriptedScreenClass.h"
#include "support/ProgramHarness.h"

using programtest::Image;
using programtest::Result;
using programtest::Scenario;

namespace {

// Records what the script gives it (the length through SetDuration) and every button press, so the
// test can read both afterwards; duration stays at -1 if the script never calls SetDuration.
class StandInScreen : public CScriptedScreen<StandInScreen> {
 public:
  StandInScreen(const std::string& name, const std::string& variable, const std::string& path)
      : CScriptedScreen<StandInScreen>(name, variable, path, 0.0f, 1.0f) {
    AttachScriptAndPlace();
  }
  // The base class handles the press first, so the script's own reaction still runs; the name is
  // stored only after that.
  void ButtonPress(const std::string& name) override {
    CScriptedScreen<StandInScreen>::ButtonPress(name);
    presses.push_back(name);
  }
  void SetDuration(float seconds) { duration = seconds; }

  float duration = -1.0f;
  std::vector<std::string> presses;
};

// Registers the stand-in's script class in the running program's state.
void RegisterStandIn() {
  // This must run before the script file is loaded and before any StandInScreen is made, which is
  // why the tests call it in frame 0, ahead of the dofile in frame 1 and the screen in frame 2.
  lua_State* L = CScriptManager::GetInstance()->GetLuaState();
  luabind::module(L)[ScriptedScreenClass<StandInScreen>("StandInScreen")
                         .def("SetDuration", &StandInScreen::SetDuration)];
  BindScriptedScreenGlobalsAs<StandInScreen>();
}

// Only direct children are checked; a match nested deeper under another child is not found.
// dynamic_cast picks out the wanted kind and skips the rest.
template <class T>
std::vector<T*> ChildrenOf(StandInScreen* screen) {
  std::vector<T*> found;
  for (OrvexFramework::CEntity* child : screen->GetChildren())
    if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
  return found;
}

// Counts the pixels in the half-open box x0..x1-1, y0..y1-1 whose red, green and blue bytes all
// exceed the threshold. For example, 0xC8C8C8 counts at the default 100 but not at 200, since 200
// is not above 200.
int Lit(const Image& image, int x0, int y0, int x1, int y1, int above = 100) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = image.At(x, y);
      if (int((p >> 16) & 0xFF) > above && int((p >> 8) & 0xFF) > above && int(p & 0xFF) > above) ++n;
    }
  return n;
}

TEST(ShippedIntroScriptTest, PlaysTheMovieCentredForItsLengthWithASkipButtonOverTheScreenAndAHint) {
  StandInScreen* intro = nullptr;
  float duration = 0.0f;
  bool moviePlaying = false, movieCentred = false;
  int buttons = 0, screenCoveringButtons = 0;
  std::vector<std::string> texts;
  std::vector<std::string> presses;
  Scenario s;
  s.WithoutFirstScreen().FrameMs(20).FrameLimit(90);
  s.Lua(0, "GetGameApp():SetCustomCursorVisible(false)");
  s.Call(0, [] { RegisterStandIn(); });
  s.Lua(1, "dofile('data/Scripts/Screens/IntroScreen.lua') LoadIntroData()");
  s.Call(2, [&] { intro = new StandInScreen("IntroScreen", "introScreen", "data/Scripts/Screens/IntroScreen.lua"); });
  // Read one frame after the screen is made, once its script has built its content.
  s.Call(3, [&] {
    duration = intro->duration;
    const auto movies = ChildrenOf<OrvexFramework::CMovieEntity>(intro);
    if (movies.size() == 1) {
      moviePlaying = movies[0]->IsPlaying();
      // Exact equality is wanted: the centre of the 1024 by 768 screen.
      movieCentred = movies[0]->GetX() == 512.0f && movies[0]->GetY() == 384.0f;
    }
    for (ButtonExEntity* button : ChildrenOf<ButtonExEntity>(intro)) {
      const kesRect& rect = button->GetLocalRect();
      ++buttons;
      // The button counts only if its local box spans the whole screen and it sits at the origin.
      if (rect.x1 == 0.0f && rect.y1 == 0.0f && rect.x2 == 1024.0f && rect.y2 == 768.0f &&
          button->GetX() == 0.0f && button->GetY() == 0.0f)
        ++screenCoveringButtons;
    }
    for (TextEntity* text : ChildrenOf<TextEntity>(intro)) texts.push_back(text->GetText());
  });
  // Past the movie's one-second fade-in.
  s.SnapshotAfter(70);
  // The click lands away from the centre and the hint, so a press there shows the skip button
  // takes clicks anywhere.
  s.MouseMove(79, 200, 150).MouseButton(80, 200, 150, SDL_BUTTON_LEFT, true);
  s.MouseButton(81, 200, 150, SDL_BUTTON_LEFT, false);
  // The presses are copied two frames after the release.
  s.Call(83, [&] { presses = intro->presses; });
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  EXPECT_EQ(duration, 8.0f);
  EXPECT_TRUE(moviePlaying);
  EXPECT_TRUE(movieCentred);
  EXPECT_EQ(buttons, 1) << "the skip button alone";
  EXPECT_EQ(screenCoveringButtons, 1) << "the skip button covers the screen";
  EXPECT_EQ(texts, std::vector<std::string>{"Click to skip the intro"});
  EXPECT_EQ(presses, std::vector<std::string>{"IntroSkip"}) << "a click anywhere presses the skip button";
  EXPECT_TRUE(r.HasRow("Info", "Lua: IntroScreen.lua: OnCreateContent"));

  ASSERT_EQ(r.frames.count(70), 1u);
  const Image& image = r.frames.at(70).image;
  EXPECT_GT(Lit(image, 262, 324, 762, 444), 500) << "the movie's title at the centre";
  EXPECT_GT(Lit(image, 362, 728, 662, 760, 200), 50) << "the hint";
  if (HasFailure()) ADD_FAILURE() << "frame written to " << programtest::SavePng(r, 70, "intro");
}

TEST(ShippedPauseScriptTest, ShadesTheScreenAndShowsItsTwoTextsWithoutButtons) {
  StandInScreen* pause = nullptr;
  // buttons starts at 99, so if the reading in frame 3 never happens the check for zero fails.
  size_t buttons = 99, texts = 0;
  Scenario s;
  s.WithoutFirstScreen().FrameMs(20).FrameLimit(8);
  s.Lua(0, "GetGameApp():SetCustomCursorVisible(false)");
  s.Call(0, [] { RegisterStandIn(); });
  // The loading screen's background under the pause, to be shaded.
  s.Lua(1, "local b = CreateSprite() b:SetSprite('LoadPicture') b:SetXY(512, 384)");
  // Frame 1 shows the background alone, before the pause screen exists; frame 4 shows it shaded.
  s.SnapshotAfter(1);
  s.Call(2, [&] { pause = new StandInScreen("PauseScreen", "pauseScreen", "data/Scripts/Screens/PauseScreen.lua"); });
  s.Call(3, [&] {
    buttons = ChildrenOf<ButtonExEntity>(pause).size();
    texts = ChildrenOf<TextEntity>(pause).size();
  });
  s.SnapshotAfter(4);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  EXPECT_EQ(buttons, 0u);
  EXPECT_EQ(texts, 2u);
  EXPECT_TRUE(r.HasRow("Info", "Lua: PauseScreen.lua: OnCreateContent"));

  ASSERT_EQ(r.frames.count(1), 1u);
  ASSERT_EQ(r.frames.count(4), 1u);
  const Image& before = r.frames.at(1).image;
  const Image& paused = r.frames.at(4).image;
  // A corner of the background: the shade leaves about two fifths of it.
  for (const auto& [x, y] : {std::pair<int, int>{60, 700}, {980, 40}}) {
    const uint32_t a = before.At(x, y), b = paused.At(x, y);
    // A black corner would pass the shade check trivially, so the background must be drawn there
    // first.
    EXPECT_NE(a & 0xFFFFFFu, 0u) << "the background is drawn at " << x;
    for (int shift : {16, 8, 0}) {
      const int under = int((a >> shift) & 0xFF), over = int((b >> shift) & 0xFF);
      // Each channel is expected at about 105/255 of its value underneath. For example, 200 gives
      // 200*105/255 = 82 in integer arithmetic, and anything from 79 to 85 passes.
      EXPECT_NEAR(over, under * 105 / 255, 3) << std::hex << a << " shaded to " << b << " at " << std::dec << x;
    }
  }
  EXPECT_GT(Lit(paused, 312, 334, 712, 380), 100) << "the title";
  EXPECT_GT(Lit(paused, 312, 398, 712, 424), 50) << "the hint";
  if (HasFailure()) ADD_FAILURE() << "frame written to " << programtest::SavePng(r, 4, "pause");
}

}  // namespace
