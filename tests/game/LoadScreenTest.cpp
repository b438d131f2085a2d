// The loading screen in the running program, on a fixture with one small
// texture in each group it precaches: the 1.5 s wait, one loading step per
// frame with the groups and the intro's data at their frames whatever the
// player presses, the line and its ball drawn at 100 + p, the prompt, the
// key that opens the intro, and what broken or missing content changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/ResScript.h"
#include "engine/kesResourceManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/TextEntity.h"
#include "game/application/GameApp.h"
#include "game/startup/IntroScreen.h"
#include "game/startup/LoadScreen.h"
#include "support/ProgramHarness.h"
#include "support/test_support.h"

using programtest::Result;
using programtest::Scenario;

namespace {

constexpr const char* kFixture = "tests/game/fixtures/startup";
constexpr int kFrames = 300;
// The loading is done by then; the key that opens the intro comes here.
constexpr int kKeyFrame = 280;
const int kGroups[] = {254, 255, 256, 257};

EntityManager* Entities() {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  return engine ? engine->GetEntityManager() : nullptr;
}

OrvexFramework::CLoadScreen* FindLoadScreen() {
  EntityManager* manager = Entities();
  if (!manager) return nullptr;
  for (OrvexFramework::CEntity* e : manager->GetEntities())
    if (auto* load = dynamic_cast<OrvexFramework::CLoadScreen*>(e)) return load;
  return nullptr;
}

bool GroupLoaded(int group) {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  kesResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
  const std::string name = "Group" + std::to_string(group) + "Art";
  return resources && resources->IsCreated(kes::RES_TEXTURE, name.c_str());
}

// What the tests read before every frame.
struct Trace {
  std::vector<bool> loading;      // a loading screen exists
  std::vector<bool> introData;    // "LoadIntroData" has run
  std::vector<std::string> text;  // the loading screen's text
  std::vector<std::vector<bool>> groups;
  std::vector<bool> cursorVisible;

  // The first frame before which the flag held (the work was done in the
  // frame before it), or -1.
  static int First(const std::vector<bool>& flags) {
    for (size_t n = 0; n < flags.size(); ++n)
      if (flags[n]) return int(n);
    return -1;
  }
  int Group(size_t i) const {
    std::vector<bool> flags;
    for (const auto& g : groups) flags.push_back(g[i]);
    return First(flags);
  }
};

void Record(Scenario& s, Trace& t) {
  t.loading.assign(kFrames, false);
  t.introData.assign(kFrames, false);
  t.text.assign(kFrames, "");
  t.groups.assign(kFrames, std::vector<bool>(4, false));
  t.cursorVisible.assign(kFrames, false);
  for (int n = 0; n < kFrames; ++n) {
    s.Call(n, [&t, n] {
      const size_t i = size_t(n);
      OrvexFramework::CLoadScreen* load = FindLoadScreen();
      t.loading[i] = load != nullptr;
      if (load && load->GetTextEntity()) t.text[i] = load->GetTextEntity()->GetText();
      t.introData[i] = luatest::Eval("introData ~= nil") == "true";
      for (size_t g = 0; g < 4; ++g) t.groups[i][g] = GroupLoaded(kGroups[g]);
      OrvexFramework::GameApp* app = OrvexFramework::GetGameApp();
      t.cursorVisible[i] = app && app->IsCustomCursorVisible();
    });
  }
}

// Skips both logos at once, so the loading screen comes in frame 3.
void SkipLogos(Scenario& s) {
  s.KeyPress(1, SDLK_SPACE);
  s.KeyPress(2, SDLK_SPACE);
}

uint32_t Rgb(const Result& r, int frame, int x, int y) {
  return r.frames.at(frame).image.At(x, y) & 0xFFFFFFu;
}

constexpr uint32_t kLine = 0x00FF00u;
constexpr uint32_t kBall = 0xFFFF00u;
constexpr int kLineRow = 699;
constexpr int kBallRow = 691;

// The line's right end and the ball are both at 100 + p.
void ExpectProgressDrawn(const Result& r, int frame, int p) {
  SCOPED_TRACE("frame " + std::to_string(frame) + ", p " + std::to_string(p));
  ASSERT_EQ(r.frames.count(frame), 1u);
  if (p > 0) {
    EXPECT_EQ(Rgb(r, frame, 100, kLineRow), kLine) << "the line starts at x 100";
    EXPECT_EQ(Rgb(r, frame, 100 + p - 1, kLineRow), kLine);
  }
  EXPECT_NE(Rgb(r, frame, 99, kLineRow), kLine);
  EXPECT_NE(Rgb(r, frame, 100 + p, kLineRow), kLine) << "the line ends at 100 + p";
  EXPECT_EQ(Rgb(r, frame, 100 + p - 4, kBallRow), kBall) << "the ball is centred on 100 + p";
  EXPECT_EQ(Rgb(r, frame, 100 + p + 3, kBallRow), kBall);
  EXPECT_NE(Rgb(r, frame, 100 + p - 5, kBallRow), kBall);
  EXPECT_NE(Rgb(r, frame, 100 + p + 4, kBallRow), kBall);
}

struct InputCase {
  const char* title;
  std::function<void(Scenario&)> input;
};
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.title; }

class LoadScreenInputTest : public ::testing::TestWithParam<InputCase> {};

// Frames of 20 ms. The screen comes in frame 3; about 75 frames later the
// 1.5 s wait is over (a float sum decides the frame: one either side) and
// the 174 loading steps follow, one per frame.
TEST_P(LoadScreenInputTest, LoadingTakesItsFramesWhateverThePlayerPresses) {
  Trace t;
  std::string introName;
  bool introIsIntro = false;
  float introOpacity = -1.0f, introDepth = 0.0f;
  bool loadScreenAfterKey = true;
  Scenario s;
  s.Base(kFixture).FrameLimit(kFrames);
  s.WriteFile("app.ini", "[SYSTEM]\nWindowed=0\nMusicVolume=0.3\n\n[LANGUAGES]\n0=data\\Text\\English.txt\n");
  SkipLogos(s);
  Record(s, t);
  GetParam().input(s);
  // Early, at the end of the wait, mid-way and at the end.
  for (int f : {40, 100, 107, 108, 109, 110, 111, 112, 260}) s.SnapshotAfter(f);
  s.KeyPress(kKeyFrame, SDLK_SPACE);
  s.Call(kKeyFrame + 1, [&] {
    EntityManager* manager = Entities();
    OrvexFramework::CScreenEntity* intro = manager ? manager->GetTopScreen() : nullptr;
    if (intro) {
      introName = intro->GetName();
      introIsIntro = dynamic_cast<CIntroScreen*>(intro) != nullptr;
      introOpacity = intro->GetOpacity();
      introDepth = intro->GetZ();
    }
  });
  s.Call(kKeyFrame + 2, [&] { loadScreenAfterKey = FindLoadScreen() != nullptr; });
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);

  const int first = Trace::First(t.loading);
  ASSERT_EQ(first, 3);
  // The first step (group 254 at step 31) lies 105 updates after the start.
  const int g254 = t.Group(0);
  EXPECT_NEAR(g254 - first, 106, 1);
  EXPECT_EQ(t.Group(1) - g254, 30);
  EXPECT_EQ(t.Group(2) - g254, 60);
  EXPECT_EQ(Trace::First(t.introData) - g254, 100) << "LoadIntroData runs in the 131st loading frame";
  EXPECT_EQ(t.Group(3) - g254, 110);
  // The prompt comes in the frame after the last step (the 174th), and
  // the cursor with it.
  int prompt = -1;
  for (size_t n = 0; n < t.text.size() && prompt < 0; ++n)
    if (t.text[n] == "Press a key") prompt = int(n);
  EXPECT_EQ(t.text[size_t(first)], "Loading");
  EXPECT_EQ(prompt - g254, 144);
  EXPECT_FALSE(t.cursorVisible[size_t(prompt - 1)]) << "the cursor is hidden while loading";
  EXPECT_TRUE(t.cursorVisible[size_t(prompt)]);

  // p = progress / 5 with the fixture's 174-pixel line: 0 during the wait,
  // 31 after group 254's frame, 174 at the end.
  ExpectProgressDrawn(r, 40, 0);
  const int g254Frame = g254 - 1;  // the frame that loaded it, drawing progress 155
  for (int f = 100; f <= 112; ++f)
    if (r.frames.count(f) && f >= g254Frame - 31) ExpectProgressDrawn(r, f, 31 + (f - g254Frame));
  ExpectProgressDrawn(r, 260, 174);
  EXPECT_EQ(Rgb(r, 260, 5, 5), 0x404040u) << "the background is drawn at (0, 0)";

  // The key after the end opens the intro, transparent and in front of
  // its depth, and the loading screen goes at once without a fade.
  EXPECT_EQ(introName, "IntroScreen");
  EXPECT_TRUE(introIsIntro);
  EXPECT_FLOAT_EQ(introOpacity, 0.0f);
  EXPECT_FLOAT_EQ(introDepth, -1.0f);
  EXPECT_FALSE(loadScreenAfterKey);
  EXPECT_FALSE(r.HasRow("Info", "LoadScreenScreen entity destroy"));
  // The music volume twice, as the loading screen starts.
  std::vector<std::string> volumeRows;
  for (const std::string& row : r.Rows("Debug"))
    if (row.rfind("Engine->AudioManager->", 0) == 0) volumeRows.push_back(row);
  EXPECT_EQ(volumeRows, std::vector<std::string>(2, "Engine->AudioManager->GetMusicVolume() = 0.3"));
  for (const std::string& row : r.Rows("Warning"))
    EXPECT_EQ(row.find("CLoadScreen"), std::string::npos) << row;
  if (HasFailure())
    for (const auto& frame : r.frames)
      programtest::SavePng(r, frame.first, "load" + std::to_string(frame.first));
}

INSTANTIATE_TEST_SUITE_P(Inputs, LoadScreenInputTest,
                         ::testing::Values(InputCase{"no_input", [](Scenario&) {}},
                                           InputCase{"keys_and_clicks_from_the_wait_to_the_last_steps",
                                                     [](Scenario& s) {
                                                       for (int f = 4; f < 240; f += 7) {
                                                         s.KeyPress(f, SDLK_a);
                                                         s.MouseButton(f + 3, 900, 20, SDL_BUTTON_LEFT, true);
                                                         s.MouseButton(f + 4, 900, 20, SDL_BUTTON_LEFT,
                                                                       false);
                                                       }
                                                     }}),
                         [](const ::testing::TestParamInfo<InputCase>& info) {
                           return std::string(info.param.title);
                         });

// Content that is broken or missing, with 100 ms frames (the wait takes
// 15 frames, the loading its 174).
struct ContentCase {
  const char* title;
  std::function<void(Scenario&)> change;
  std::string loadingText;
  std::string promptText;
  std::vector<std::string> warnings;   // the loading screen's Warning rows, in order
  std::vector<std::string> cacheList;  // the names the description lists to cache
  std::vector<std::string> errors;     // the Error rows, in order
};
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.title; }

class LoadScreenContentTest : public ::testing::TestWithParam<ContentCase> {};

// The lines of a text that ends in a line end.
int LineCount(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

std::string FixtureFile(const std::string& relative) {
  return testsupport::ReadFile(testsupport::SourceDir() + kFixture + "/" + relative);
}

TEST_P(LoadScreenContentTest, LoadingGoesOnAndShowsATextInEveryCase) {
  const ContentCase& c = GetParam();
  std::string firstText, lastText;
  std::vector<std::string> cacheList{"not read"};
  bool group257 = false, introData = false;
  Scenario s;
  s.Base(kFixture).FrameMs(100).FrameLimit(215).SnapshotAfter(210);
  SkipLogos(s);
  c.change(s);
  s.Call(5, [&] {
    if (OrvexFramework::CLoadScreen* load = FindLoadScreen()) {
      firstText = load->GetTextEntity()->GetText();
      cacheList = load->GetCacheList();
    }
  });
  s.Call(212, [&] {
    if (OrvexFramework::CLoadScreen* load = FindLoadScreen()) lastText = load->GetTextEntity()->GetText();
    group257 = GroupLoaded(257);
    introData = luatest::Eval("introData ~= nil") == "true";
  });
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(firstText, c.loadingText);
  EXPECT_EQ(lastText, c.promptText);
  EXPECT_TRUE(group257) << "the last group is loaded";
  EXPECT_TRUE(introData) << "the intro's data are loaded";
  std::vector<std::string> warnings;
  for (const std::string& row : r.Rows("Warning"))
    if (row.find("CLoadScreen") != std::string::npos) warnings.push_back(row);
  EXPECT_EQ(warnings, c.warnings);
  EXPECT_EQ(cacheList, c.cacheList);
  ExpectProgressDrawn(r, 210, 174);
  EXPECT_EQ(r.Rows("Error"), c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Content, LoadScreenContentTest,
    ::testing::Values(
        ContentCase{"complete_content",
                    [](Scenario&) {},
                    "Loading",
                    "Press a key",
                    {},
                    {"Group254Art", "Group257Art"},
                    {}},
        ContentCase{"no_screen_description",
                    [](Scenario& s) { s.RemoveFile("data/Screens/LoadScreen.xml"); },
                    "Loading",
                    "Press a key",
                    {},
                    {},
                    {}},
        ContentCase{"a_broken_screen_description",
                    [](Scenario& s) { s.WriteFile("data/Screens/LoadScreen.xml", "<LoadScreen><Resource"); },
                    "Loading",
                    "Press a key",
                    {},
                    {},
                    {}},
        ContentCase{"a_group_that_fails",
                    [](Scenario& s) {
                      s.WriteFile(
                          "data/Resource/main.res",
                          FixtureFile("data/Resource/main.res") +
                              "Resource \"Missing\" { filename = \"data\\Absent.bin\" resgroup = 255 }\n");
                    },
                    "Loading",
                    "Press a key",
                    {"CLoadScreen::Update : Resource group 255 could not be precached"},
                    {"Group254Art", "Group257Art"},
                    // What failed, where the script defines it.
                    {"Resource error: data\\Resource\\main.res, line " +
                     std::to_string(LineCount(FixtureFile("data/Resource/main.res")) + 1) +
                     ": Resource 'Missing': the file 'data\\Absent.bin' could not be loaded."}},
        ContentCase{
            "no_texts_for_the_keys",
            [](Scenario& s) { s.WriteFile("data/Text/English.txt", "[KESSTRINGTABLE]\nEXIT = \"Exit\"\n"); },
            "LOADING",
            "PRESS_ANY_KEY",
            {"CLoadScreen : no text for the key \"LOADING\"",
             "CLoadScreen : no text for the key \"PRESS_ANY_KEY\""},
            {"Group254Art", "Group257Art"},
            {}}),
    [](const ::testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.title); });

// The full line width and the prompt belong to one run: a second loading
// screen in the same run asks for no key again, a new run does.
TEST(LoadScreenTest, ThePromptShowsOncePerRunAndAgainInTheNextRun) {
  std::string secondText;
  bool secondDone = false;
  Scenario s;
  s.Base(kFixture).FrameMs(100).FrameLimit(420).SnapshotAfter(415);
  SkipLogos(s);
  // The first loading is done by frame 200; a second one starts there.
  s.Call(200, [] {
    if (OrvexFramework::CLoadScreen* load = FindLoadScreen()) load->Destroy();
    new OrvexFramework::CLoadScreen("LoadScreen");
  });
  s.Call(410, [&] {
    OrvexFramework::CLoadScreen* load = FindLoadScreen();
    if (!load) return;
    secondText = load->GetTextEntity()->GetText();
    secondDone = GroupLoaded(257);
  });
  const Result first = s.Run();
  EXPECT_TRUE(secondDone);
  EXPECT_EQ(secondText, "Loading") << "the prompt was shown in this run already";
  // The second screen still draws the full width that the first one took.
  ExpectProgressDrawn(first, 415, 174);

  std::string nextRunText;
  Scenario next;
  next.Base(kFixture).FrameMs(100).FrameLimit(205);
  SkipLogos(next);
  next.Call(202, [&] {
    if (OrvexFramework::CLoadScreen* load = FindLoadScreen()) nextRunText = load->GetTextEntity()->GetText();
  });
  next.Run();
  EXPECT_EQ(nextRunText, "Press a key");
}

// The whole chain with 100 ms frames: both logos skipped, the loading, a
// prompt that pulses for as long as it waits, a key, the one-second intro,
// and the main menu after it, from which closing the window saves and
// quits; on this first start the menu opens the players screen, whose name
// dialog is then on top.
TEST(LoadScreenTest, TheKeyAfterLoadingLeadsThroughTheIntroToTheScreenAfterIt) {
  std::string topAfterIntro;
  std::vector<float> promptOpacity;  // from 0.5 s after the prompt came, every 100 ms
  Scenario s;
  s.Base(kFixture).FrameMs(100).FrameLimit(270);
  SkipLogos(s);
  for (int f = 200; f < 240; ++f) {
    s.Call(f, [&] {
      OrvexFramework::CLoadScreen* load = FindLoadScreen();
      if (load) promptOpacity.push_back(load->GetTextEntity()->GetOpacity());
    });
  }
  s.KeyPress(240, SDLK_SPACE);
  s.Call(265, [&] {
    EntityManager* manager = Entities();
    if (manager && manager->GetTopScreen()) topAfterIntro = manager->GetTopScreen()->GetName();
  });
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  // Full, down to 0.6 and back every 2 s, for ever.
  ASSERT_EQ(promptOpacity.size(), 40u);
  const auto [low, high] = std::minmax_element(promptOpacity.begin(), promptOpacity.end());
  EXPECT_NEAR(*low, 0.6f, 0.02f);
  EXPECT_NEAR(*high, 1.0f, 0.02f);
  const auto lateLow = std::min_element(promptOpacity.begin() + 20, promptOpacity.end());
  EXPECT_NEAR(*lateLow, 0.6f, 0.02f) << "the pulse starts again after 2 s";
  EXPECT_EQ(topAfterIntro, "MGS_NEW_PLAYER_NAME");
  std::vector<std::string> sequence;
  for (const std::string& row : r.Rows("Info"))
    if (row.find("Intro") != std::string::npos || row.find("MainMenu") != std::string::npos ||
        row.find("entity destroy") != std::string::npos)
      sequence.push_back(row);
  EXPECT_EQ(sequence,
            (std::vector<std::string>{"TavikLogoScreenScreen entity destroy",
                                      "TavikLogoScreenScreen entity destroy", "Lua: LoadIntroData",
                                      "Lua: IntroScreen OnCreateContent", "Lua: MainMenu OnCreateContent",
                                      "IntroScreenScreen entity destroy", "Lua: FreeIntroData"}));
  EXPECT_TRUE(std::filesystem::exists(r.saveFolder + "profiles.lua")) << "after the intro, closing saves";
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
}

}  // namespace
