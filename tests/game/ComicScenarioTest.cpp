// The comics in the running program on the shipped data: the opening comic
// as a new game's first level shows it, stepped by clicks and by itself
// after 20 seconds, the characters as the player sees them with the speech
// panel pointing at the one who speaks, and the end of
// the story: the won kitchen's victory comic, the closing comic opened from
// its "COMIC_CLOSED" while it still fades out, and the main menu with the
// story finished in the player's profile.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/kesAnimation.h"
#include "engine/kesResourceManager.h"
#include "framework/Engine.h"
#include "game/base/ProfileManager.h"
#include "game/comics/ComicScreen.h"
#include "game/comics/ComicsManager.h"
#include "game/menu/MenuScreen.h"
#include "platform/Audio.h"
#include "support/LuaTestSupport.h"
#include "support/LevelScenario.h"
#include "support/ProgramHarness.h"
#include "support/ShippedSequencePlayer.h"
#include "support/test_support.h"

using programtest::Result;
using programtest::Scenario;
using startsequence::ScreensNamed;

namespace {

// The shipped lines and the characters' colours.
const char kOpening1[] = "Hello? Is anyone up here? The lamp at the top of the tower has gone dark.";
const char kOpening2[] =
    "Easy, lass. I am Orrin, keeper of this light these forty years. Last night's storm scattered my things "
    "all "
    "over the room.";
const char kNelaColour[] = "0xFFFFD890";
const char kOrrinColour[] = "0xFFA8D8FF";

// The game panel's width, as GameInit.lua answers "GetScreenLeftIndent".
constexpr float kLeftIndent = 120.0f;

// The apple in the study, where no comic click falls.
const int kAppleX = levelscenario::kAppleX, kAppleY = levelscenario::kAppleY;

// A new player's new game: the study is loaded at frame 1 and its first
// update, with the opening comic's, is frame 2. The tutorial that the
// study starts when the comic has closed writes a row instead.
Scenario NewGame(int frameMs, int frameLimit) {
  Scenario s;
  levelscenario::StartNewGame(s);
  s.FrameMs(frameMs).FrameLimit(frameLimit);
  s.Lua(2, "function Level1.StartTutorial() Log('Level1.lua: tutorial') end");
  return s;
}

void Click(Scenario& s, int frame, int x = 600, int y = 640) {
  s.MouseButton(frame, x, y, SDL_BUTTON_LEFT, true);
  s.MouseButton(frame, x, y, SDL_BUTTON_LEFT, false);
}

std::string TextRow(const std::string& text, const char* colour) {
  return "Lua: comicScreen.lua: SetComicText [" + text + "] " + colour;
}

// The Info rows that tell the story: the scene's rows that are not about
// the mouse over objects or the saved state, and the comic lines.
std::vector<std::string> StoryRows(const Result& r, const std::string& scene) {
  std::vector<std::string> rows;
  for (const std::string& row : r.Rows("Info")) {
    const bool sceneRow = row.rfind("Lua: " + scene + ": ", 0) == 0 &&
                          row.find(": OnObjectMouseEnter") == std::string::npos &&
                          row.find(": OnObjectMouseLeave") == std::string::npos &&
                          row.find(": GetLevelState") == std::string::npos;
    if (sceneRow || row.rfind("Lua: comicScreen.lua: SetComicText", 0) == 0) rows.push_back(row);
  }
  return rows;
}

CComicsManager::CCharacter* Character(const char* name) {
  CComicsManager* comics = CComicsManager::GetExisting();
  return comics ? comics->FindCharacter(name) : nullptr;
}

TEST(ComicScenarioTest, TheOpeningComicStepsOnClicksAndHandsTheLevelBack) {
  std::vector<std::string> rowsAtOnce;
  bool closingAfterLastClick = false;
  int comicsAfterFade = -1;
  bool playFieldStopped = false, playFieldRuns = false;
  bool placedOverTheLevel = false;
  Scenario s = NewGame(50, 68);
  s.Call(1, [&] { rowsAtOnce = luatest::LogTexts("Info"); });
  s.Call(2, [&] {
    playFieldStopped = levelscenario::Field() && levelscenario::Field()->IsPaused();
    CComicScreen* comic = CComicsManager::GetExisting() ? CComicsManager::GetExisting()->GetCurrentComicScreen()
                                                        : nullptr;
    placedOverTheLevel = comic && comic->GetLayer() == 10.0f && comic->GetZ() == 100.0f &&
                         comic->GetListener() == levelscenario::Level();
  });
  // Frames of 50 ms; the comic's first update is frame 2. Within half a
  // second of a step a click does nothing; after it, each click steps.
  Click(s, 6);
  Click(s, 14);
  // 0.3 s after that step: too early again.
  Click(s, 20);
  Click(s, 26);
  Click(s, 38);
  Click(s, 50);
  s.Call(51, [&] { closingAfterLastClick = ScreensNamed("ComicScreen") == 1; });
  // The fade takes half a second: gone within 0.6 s.
  s.Call(62, [&] {
    comicsAfterFade = ScreensNamed("ComicScreen");
    playFieldRuns = levelscenario::Field() && !levelscenario::Field()->IsPaused();
  });
  s.MouseMove(63, kAppleX, kAppleY);
  Click(s, 63, kAppleX, kAppleY);
  s.Lua(65, "GetGameApp():Shutdown(true)");
  const Result r = s.Run();

  EXPECT_NE(std::find(rowsAtOnce.begin(), rowsAtOnce.end(), TextRow(kOpening1, kNelaColour)), rowsAtOnce.end())
      << "the first line is set as the comic opens";
  const std::vector<std::string> expected = {
      "Lua: Level1.lua: OnSceneLoad false",
      "Lua: Level1.lua: OpenOpeningComic",
      TextRow(kOpening1, kNelaColour),
      TextRow(kOpening2, kOrrinColour),
      "Lua: Level1.lua: OnDialogButtonPress ComicScreen COMIC_SWITCH_TO_NEXT_ACTION",
      TextRow("Then let me help you find them. Where do we start?", kNelaColour),
      "Lua: Level1.lua: OnDialogButtonPress ComicScreen COMIC_SWITCH_TO_NEXT_ACTION",
      TextRow("Look carefully. Everything I lost is listed on the panel at the left. Click a thing when you "
              "spot it.",
              kOrrinColour),
      "Lua: Level1.lua: OnDialogButtonPress ComicScreen COMIC_SWITCH_TO_NEXT_ACTION",
      "Lua: Level1.lua: OnDialogButtonPress ComicScreen COMIC_CLOSED",
      "Lua: Level1.lua: tutorial",
      "Lua: Level1.lua: OnObjectMouseDown Apple",
      "Lua: Level1.lua: OnObjectFound Apple",
      "Lua: Level1.lua: OnSceneFree",
  };
  EXPECT_EQ(StoryRows(r, "Level1.lua"), expected) << "the clicks at frames 6 and 20 came too early; the play "
                                                     "field heard only the click after the comic";
  EXPECT_TRUE(playFieldStopped) << "the comic stops the study under it";
  EXPECT_TRUE(placedOverTheLevel) << "the comic window's layer 10 and depth 100, the level listening";
  EXPECT_TRUE(closingAfterLastClick);
  EXPECT_EQ(comicsAfterFade, 0);
  EXPECT_TRUE(playFieldRuns) << "the study runs again once the comic is gone";
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  for (const std::string& row : r.Rows("Warning")) ADD_FAILURE() << row;
}

// One pixel of a snapshot as its bytes.
struct Rgb {
  int r, g, b;
};
Rgb At(const Result& r, int frame, int x, int y) {
  const uint32_t c = r.frames.at(frame).image.At(x, y);
  return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)};
}

// Where the speech panel's tail stands below the panel (its lower edge at
// y 195), at the left and, mirrored, at the right.
struct Box {
  int x0, y0, x1, y1;
};
constexpr Box kLeftTail = {252, 200, 348, 290}, kRightTail = {796, 200, 892, 290};

// The pixels of the box in the tail's gold edge.
int GoldPixels(const Result& r, int frame, const Box& box) {
  int n = 0;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      const Rgb c = At(r, frame, x, y);
      n += c.r > 180 && c.g > 130 && c.b < 120;
    }
  return n;
}

TEST(ComicScenarioTest, TheCharactersStandAtTheirPlacesAndTheSilentOneIsDimmed) {
  struct Pose {
    float x = 0, y = 0, scaleX = 0;
    uint32_t colour = 0;
    bool visible = false;
  };
  Pose nela, orrin;
  Scenario s = NewGame(50, 30);
  // A new game starts from the main menu, which frees the loading screen's
  // resource groups when its fade-out ends, with the comic already open:
  // the comic must not rely on them.
  s.Call(3, [] {
    OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
    for (int group = CMenuScreen::kFirstLoadedGroup; group <= CMenuScreen::kLastLoadedGroup; ++group)
      engine->GetResourceManager()->Purge(group);
  });
  // Nela speaks and has faded in by frame 14; Orrin answers from frame 15
  // and has faded in by frame 27.
  s.SnapshotAfter(14);
  Click(s, 15);
  // The animations the start-up script registered the characters with are
  // Lua's; collected, they must not take the characters' pictures along.
  s.Lua(16, "collectgarbage() collectgarbage()");
  s.SnapshotAfter(27);
  s.Call(28, [&] {
    for (auto& [pose, name] : {std::pair<Pose*, const char*>{&nela, "Nela"}, {&orrin, "Orrin"}}) {
      CComicsManager::CCharacter* c = Character(name);
      if (!c) continue;
      *pose =
          Pose{c->GetScrX(), c->GetScrY(), c->GetScrScaleX(), c->GetAnimation()->GetColor(), c->IsVisible()};
    }
  });
  const Result r = s.Run();
  ASSERT_EQ(r.frames.count(14), 1u);
  ASSERT_EQ(r.frames.count(27), 1u);

  EXPECT_TRUE(nela.visible && orrin.visible);
  EXPECT_FLOAT_EQ(nela.x, kLeftIndent + 100.0f);
  EXPECT_FLOAT_EQ(nela.y, 768.0f);
  EXPECT_FLOAT_EQ(nela.scaleX, 1.0f);
  EXPECT_FLOAT_EQ(orrin.x, 924.0f);
  EXPECT_FLOAT_EQ(orrin.y, 768.0f);
  EXPECT_FLOAT_EQ(orrin.scaleX, -1.0f);
  EXPECT_EQ(nela.colour, 0xFF808080u) << "Nela is silent while Orrin speaks";
  EXPECT_EQ(orrin.colour, 0xFFFFFFFFu);

  // Nela's jacket, 25 pixels right of her hot spot and 320 above it: lit
  // while she speaks, at half brightness while Orrin does.
  const Rgb lit = At(r, 14, 245, 448);
  const Rgb dim = At(r, 27, 245, 448);
  EXPECT_GT(lit.g, lit.r + 30) << "teal jacket";
  for (auto [l, d] : {std::pair{lit.r, dim.r}, {lit.g, dim.g}, {lit.b, dim.b}})
    EXPECT_NEAR(d, l * 128 / 255, 3) << "lit " << l << " dimmed " << d;
  // Between the two, below the speech panel: the comic's dark backdrop
  // over the stopped study.
  const Rgb backdrop = At(r, 27, 560, 300);
  EXPECT_LT(std::max({backdrop.r, backdrop.g, backdrop.b}), 90)
      << "a dark backdrop: " << backdrop.r << "," << backdrop.g << "," << backdrop.b;
  EXPECT_GE(backdrop.b, backdrop.r) << "night blue";
  // Her boots reach the screen's bottom row.
  const Rgb boot = At(r, 14, 195, 767);
  EXPECT_GT(boot.r, boot.b + 30) << "a brown boot on the bottom row: " << boot.r << "," << boot.g << ","
                                 << boot.b;
  // Orrin is mirrored: the lantern he holds in front of him, painted right
  // of his feet, shines left of them.
  const Rgb lantern = At(r, 27, 826, 552);
  const Rgb unmirrored = At(r, 27, 1022, 552);
  EXPECT_GT(lantern.r, 200);
  EXPECT_GT(lantern.g, 170);
  EXPECT_LT(unmirrored.r, 80) << "nothing is painted where the unmirrored lantern would be";
  // The speech panel's tail points at the one who speaks: down to the
  // left while Nela speaks, down to the right while Orrin does.
  EXPECT_GT(GoldPixels(r, 14, kLeftTail), 60) << "the tail points at Nela";
  EXPECT_EQ(GoldPixels(r, 14, kRightTail), 0);
  EXPECT_GT(GoldPixels(r, 27, kRightTail), 60) << "the tail points at Orrin";
  EXPECT_EQ(GoldPixels(r, 27, kLeftTail), 0);
  // The cue that a click goes on: the gold arrow at the panel's lower
  // right.
  const Rgb arrow = At(r, 14, 866, 176);
  EXPECT_GT(arrow.r, 200);
  EXPECT_GT(arrow.g, 150);
  EXPECT_LT(arrow.b, 150);
  // The panel's inside is one night blue from its top to its bottom, where
  // no text lies: no band across its top.
  for (int frame : {14, 27}) {
    const Rgb top = At(r, frame, 270, 60), bottom = At(r, frame, 270, 150);
    EXPECT_NEAR(top.r, bottom.r, 6);
    EXPECT_NEAR(top.g, bottom.g, 6);
    EXPECT_NEAR(top.b, bottom.b, 6);
  }
  if (HasFailure()) {
    ADD_FAILURE() << "frames written to " << programtest::SavePng(r, 14, "comic14") << " and "
                  << programtest::SavePng(r, 27, "comic27");
  }
}

TEST(ComicScenarioTest, WithoutInputTheComicStepsTwentySecondsAfterTheLastStep) {
  std::vector<std::pair<int, float>> steps;
  float lastSeen = 0.0f;
  Scenario s = NewGame(200, 115);
  // A click at 0.8 s steps; then nothing until the comic steps by itself.
  Click(s, 5);
  s.EachFrame([&](int frame) {
    if (frame < 3) return;
    const float last = CComicScreen::GetLastStepTime();
    if (last != lastSeen) steps.emplace_back(frame, last);
    lastSeen = last;
  });
  const Result r = s.Run();
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_NEAR(steps[0].second, 0.8f, 0.01f) << "the click's step";
  const float idle = steps[1].second - steps[0].second;
  EXPECT_GT(idle, 20.0f);
  EXPECT_LE(idle, 20.2f + 0.01f) << "the first frame past 20 seconds steps";
  const std::vector<std::string> infos = r.Rows("Info");
  EXPECT_EQ(std::count(infos.begin(), infos.end(),
                       "Lua: Level1.lua: OnDialogButtonPress ComicScreen COMIC_SWITCH_TO_NEXT_ACTION"),
            2);
}

// Whether the main menu shows the story's ending over its content.
bool EndingShown() { return luatest::Eval("MainMenu ~= nil and MainMenu.ending ~= nil") == "true"; }

// How often the hover sound of buttons has started, over the open devices.
int HoverSoundStarts() {
  int starts = 0;
  for (const plat::AudioTraceDevice& device : plat::GetAudioTrace())
    for (const plat::AudioTraceSound& sound : device.sounds)
      if (sound.file == "data/Sound/MouseOver.wav") starts += sound.starts;
  return starts;
}

// A click soon after the ending came up, while the menu under it still
// fades in.
constexpr int kEarlyEndingClick = 60;
// The closing comic's last step (a click in frame 56) makes the menu with
// the ending; the menu's buttons and the ending's first update is frame 57.
// A click then, over "Play", as a quick player's second click after the
// comic's last one.
constexpr int kFirstEndingFrame = 57;
constexpr int kPlayX = 512, kPlayY = 290;

// The share of a grid of points over the sky (y 20 to 150, where the menu
// and the ending draw no text) at which the frame shows the picture.
float ShareOfSky(const Result& r, int frame, const kesimg::Image& picture) {
  if (picture.width != 1024 || r.frames.count(frame) == 0) return 0.0f;
  int near = 0, all = 0;
  for (int y = 20; y < 150; y += 10)
    for (int x = 20; x < 1004; x += 10) {
      near += startsequence::Near(r.frames.at(frame).image.At(x, y),
                                  startsequence::ToRgb(startsequence::PictureAt(picture, x, y)), 6);
      ++all;
    }
  return float(near) / float(all);
}

// The kitchen won: the victory comic, the closing comic (the lamp lit
// between the two) opened from its "COMIC_CLOSED" while it still fades
// out, then the main menu with the ending over it, the credits after a
// click, and the menu, whose "Play" asks before it starts the story again
// because the player's last level is the story's end. One run, shared by
// the tests below (played by the first of them in this process).
struct StoryEnd {
  bool victoryGone = false;
  bool nelaShown = false, orrinShown = false;
  float nelaOpacity = 0.0f;
  bool servesTheClosingComic = false;
  bool hiddenAfterAll = false;
  std::string levelAfterStory = "unread", levelAfterLateSave = "unread";
  bool endingOverMenu = false, finishedAfterStory = false;
  bool endingAfterCredits = true;
  int endingFrom = -1;            // the first frame with the ending shown
  bool endingAfterEarlyClick = false;
  bool endingAfterFirstFrameClick = false;
  std::map<int, int> overSounds;  // the hover sound's starts so far, by frame
  std::map<int, std::string> tops;
  Result result;
  std::string savedAtTheEnd;  // the save folder's profiles.lua once the story ended
};

StoryEnd PlayTheStoryEnd() {
  StoryEnd run;
  Scenario s;
  levelscenario::StartLevel(s, levelscenario::kLevel2);
  s.FrameMs(50).FrameLimit(170);
  s.EachFrame([&run](int n) { run.tops[n] = startsequence::TopKind(); });
  s.EachFrame([&run](int n) {
    if (run.endingFrom < 0 && EndingShown()) run.endingFrom = n;
    run.overSounds[n] = HoverSoundStarts();
  });
  s.Lua(2, "OnWin()");
  Click(s, 16);
  // The victory comic's last step: it closes and the closing comic opens.
  Click(s, 28);
  s.SnapshotAfter(42);
  s.Call(42, [&run] {
    run.victoryGone = ScreensNamed("ComicScreen") == 1;
    CComicsManager::CCharacter* nela = Character("Nela");
    CComicsManager::CCharacter* orrin = Character("Orrin");
    run.nelaShown = nela && nela->IsVisible() && nela->IsInRenderList();
    run.orrinShown = orrin && orrin->IsVisible() && orrin->IsInRenderList();
    run.nelaOpacity = nela ? nela->GetScrOpacity() : 0.0f;
    CComicScreen* current = CComicsManager::GetExisting()->GetCurrentComicScreen();
    run.servesTheClosingComic = current && !current->IsClosing();
  });
  Click(s, 44);
  // The closing comic's last step ends the story.
  Click(s, 56);
  s.Call(57, [&run] {
    CProfileManager* profiles = CProfileManager::GetInstance();
    run.levelAfterStory = profiles->GetCurrentProfile()->GetLastLevelName();
    run.finishedAfterStory = profiles->GetCurrentProfile()->IsStoryFinished();
    // A save while the kitchen still fades out does not bring it back.
    profiles->SaveProfiles();
    run.levelAfterLateSave = profiles->GetCurrentProfile()->GetLastLevelName();
    run.savedAtTheEnd = testsupport::ReadFile(profiles->GetFilePath());
  });
  s.Call(70, [&run] {
    CComicsManager::CCharacter* nela = Character("Nela");
    run.hiddenAfterAll =
        nela && !nela->IsVisible() && !nela->IsInRenderList() && ScreensNamed("ComicScreen") == 0;
    run.endingOverMenu = run.tops[69] == "MenuScreen" && ScreensNamed("MenuScreen") == 1 &&
                         !levelscenario::Level() && EndingShown();
  });
  // A click in the ending's first frame, over the menu's "Play", and one
  // in its first second (meant for the comic) are ignored.
  Click(s, kFirstEndingFrame, kPlayX, kPlayY);
  s.Call(kFirstEndingFrame + 2, [&run] { run.endingAfterFirstFrameClick = EndingShown(); });
  levelscenario::Click(s, kEarlyEndingClick, 512, 400);
  s.Call(kEarlyEndingClick + 8, [&run] { run.endingAfterEarlyClick = EndingShown(); });
  s.SnapshotAfter(78);
  // A click on the ending opens the credits; a click closes them.
  levelscenario::Click(s, 80, 512, 400);
  levelscenario::Click(s, 110, 512, 400);
  s.SnapshotAfter(122);
  s.Call(122, [&run] { run.endingAfterCredits = EndingShown(); });
  // "Play" on the menu asks; "Yes" starts the story again.
  levelscenario::Click(s, 125, 512, 290);
  levelscenario::Click(s, 145, 402, 484);
  run.result = s.Run();
  return run;
}

const StoryEnd& TheStoryEnd() {
  static const StoryEnd run = PlayTheStoryEnd();
  return run;
}

// The top screen's kind after that frame ("" when the run never got there).
std::string TopAfter(const StoryEnd& run, int frame) {
  const auto found = run.tops.find(frame);
  return found == run.tops.end() ? std::string() : found->second;
}

TEST(ComicScenarioTest, TheVictoryAndTheClosingComicTellTheStoryEndInOrder) {
  const Result& r = TheStoryEnd().result;
  const std::vector<std::string> expected = {
      "Lua: Level2.lua: OnSceneLoad false",
      "Lua: Level2.lua: OnWin",
      "Lua: Level2.lua: TellVictory",
      TextRow("You found every last piece, lass. The old lamp is whole again.", kOrrinColour),
      TextRow("Then let us light it before the fishing boats come home!", kNelaColour),
      "Lua: Level2.lua: OnDialogButtonPress ComicScreen COMIC_SWITCH_TO_NEXT_ACTION",
      "Lua: Level2.lua: OnDialogButtonPress ComicScreen COMIC_CLOSED",
      TextRow("Look at her shine. Every ship on the coast will find the harbour tonight.", kOrrinColour),
      TextRow("I came here for a map and found a friend. Goodbye, Orrin. I will be back!", kNelaColour),
      "Lua: Level2.lua: OnDialogButtonPress ComicScreen COMIC_SWITCH_TO_NEXT_ACTION",
      "Lua: Level2.lua: OnDialogButtonPress ComicScreen COMIC_CLOSED",
      "Lua: Level2.lua: FinishStory",
      "Lua: Level2.lua: OnSceneFree",
      // "Play" on the menu: the new game's study opens with its comic.
      TextRow(kOpening1, kNelaColour),
  };
  EXPECT_EQ(StoryRows(r, "Level2.lua"), expected);
}

// The run ends in the new game that "Play" started, its study left open
// under its comic: the shut-down closes it the game's own way, without a
// warning.
TEST(ComicScenarioTest, TheStoryEndRunsWithoutAnErrorOrAWarning) {
  const Result& r = TheStoryEnd().result;
  EXPECT_EQ(r.exitCode, 0);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  EXPECT_EQ(r.Rows("Warning"), std::vector<std::string>{});
}

TEST(ComicScenarioTest, TheClosingComicOpenedAsTheVictoryComicClosesKeepsItsCharacters) {
  const StoryEnd& run = TheStoryEnd();
  const Result& r = run.result;
  EXPECT_TRUE(run.victoryGone) << "only the closing comic is left";
  EXPECT_TRUE(run.nelaShown);
  EXPECT_TRUE(run.orrinShown);
  EXPECT_FLOAT_EQ(run.nelaOpacity, 1.0f);
  EXPECT_TRUE(run.servesTheClosingComic);
  ASSERT_EQ(r.frames.count(42), 1u);
  // Nela, silent while Orrin speaks, dimmed but there.
  const Rgb jacket = At(r, 42, 245, 448);
  EXPECT_GT(jacket.g, jacket.r + 15) << "Nela stands on the closing comic";
  // Between the two, under the speech panel, the lamp shines: the white
  // heart of its picture.
  const Rgb lamp = At(r, 42, 556, 426);
  EXPECT_GT(std::min({lamp.r, lamp.g, lamp.b}), 220) << "the lamp lit on the closing comic";
  if (HasFailure()) ADD_FAILURE() << "frame written to " << programtest::SavePng(r, 42, "closing42");
}

TEST(ComicScenarioTest, TheClosingComicsEndHidesTheCharacters) {
  EXPECT_TRUE(TheStoryEnd().hiddenAfterAll) << "the closing comic's end hides the characters";
}

TEST(ComicScenarioTest, TheFinishedStoryIsTheProfilesLastLevelWithNoSavedState) {
  const StoryEnd& run = TheStoryEnd();
  EXPECT_EQ(run.levelAfterStory, std::string(CProfile::kStoryEndLevelName));
  EXPECT_EQ(run.levelAfterLateSave, std::string(CProfile::kStoryEndLevelName))
      << "a save while the kitchen fades out does not bring it back";
  EXPECT_TRUE(run.finishedAfterStory);
  const std::string& saved = run.savedAtTheEnd;
  ASSERT_FALSE(saved.empty()) << "the profiles were saved";
  EXPECT_EQ(saved.find("Level2"), std::string::npos) << "the saved profile names no level";
  EXPECT_NE(saved.find("\t\t\tprofile:SetLastLevelName('TheEnd');\r\n"
                       "\t\t\tprofile:SetLastLevelStateDump('', '', '');\r\n\t\tend\r\n"),
            std::string::npos)
      << saved;
  EXPECT_EQ(saved.find("SetStoryFinished"), std::string::npos) << "no line of its own";
}

// The ending stands over the main menu (the level gone), shows its own
// picture, and goes with the click that opens the credits: once they are
// closed the menu is in front with its own picture.
TEST(ComicScenarioTest, TheEndingOpensOverTheMenuAndAClickRollsTheCreditsAndAnotherClosesThem) {
  const StoryEnd& run = TheStoryEnd();
  const Result& r = run.result;
  EXPECT_TRUE(run.endingOverMenu) << "the story ends with the ending over the main menu";
  EXPECT_GT(ShareOfSky(r, 78, startsequence::MenuPicture("ending_background.png")), 0.9f) << "the ending's picture";
  EXPECT_EQ(TopAfter(run, 100), "Credits") << "a click on the ending rolled the credits";
  EXPECT_EQ(TopAfter(run, 122), "MenuScreen") << "a click closed the credits";
  EXPECT_FALSE(run.endingAfterCredits) << "the ending went with the click";
  EXPECT_GT(ShareOfSky(r, 122, startsequence::MenuPicture("menu_background_done.png")), 0.9f) << "the menu, its lamp lit";
  EXPECT_EQ(startsequence::CountRows(r, "Info", "Lua: MainMenu.lua: ShowEnding"), 1) << "the ending shows once";
  if (HasFailure()) {
    ADD_FAILURE() << "frames written to " << programtest::SavePng(r, 78, "ending78") << " and "
                  << programtest::SavePng(r, 122, "menu122");
  }
}

// The ending cannot be skipped by accident: a click in its first second
// (one meant for the closing comic) leaves it standing, and only a later
// one opens the credits. The mouse stands over it as it comes up and
// while it waits, and no hover sound plays: it is no button to the player.
TEST(ComicScenarioTest, TheEndingIgnoresClicksInItsFirstSecondAndMakesNoHoverSound) {
  const StoryEnd& run = TheStoryEnd();
  const Result& r = run.result;
  ASSERT_GT(run.endingFrom, 0) << "the ending came up";
  ASSERT_LT(run.endingFrom, kEarlyEndingClick) << "the early click falls on the ending";
  EXPECT_LE(kEarlyEndingClick - run.endingFrom, 5) << "the early click comes in the ending's first frames";
  EXPECT_TRUE(run.endingAfterEarlyClick) << "a click in the ending's first second skipped it";
  EXPECT_EQ(TopAfter(run, kEarlyEndingClick + 8), "MenuScreen") << "the early click opened nothing";
  EXPECT_EQ(TopAfter(run, 100), "Credits") << "the later click rolled the credits";
  EXPECT_EQ(startsequence::CountRows(r, "Info", "Lua: MainMenu.lua: MainMenu_OnEndingClick"), 1);
  const std::vector<std::string> infos = r.Rows("Info");
  const auto at = [&](const std::string& row) { return std::find(infos.begin(), infos.end(), row) - infos.begin(); };
  EXPECT_LT(at("Lua: MainMenu.lua: MainMenu_OnEndingSeen"), at("Lua: MainMenu.lua: MainMenu_OnEndingClick"));
  // From the frame before the ending until the click that opens the credits.
  ASSERT_EQ(run.overSounds.count(run.endingFrom - 1), 1u);
  ASSERT_EQ(run.overSounds.count(80), 1u);
  EXPECT_EQ(run.overSounds.at(80), run.overSounds.at(run.endingFrom - 1)) << "the ending played a hover sound";
}

// The menu and the ending are made in one frame, and the click of that
// frame's first update, over "Play", reaches neither the menu's "Play"
// (which would ask to start the story again) nor the ending (which would
// roll the credits at once): the ending's wait covers the menu from the
// moment it is made. Once the wait is over, a click on the ending rolls
// the credits and the menu answers again after them.
TEST(ComicScenarioTest, AClickInTheEndingsFirstFrameReachesNeitherTheEndingNorTheMenu) {
  const StoryEnd& run = TheStoryEnd();
  const Result& r = run.result;
  ASSERT_EQ(run.endingFrom, kFirstEndingFrame) << "the click falls in the ending's first frame";
  EXPECT_TRUE(run.endingAfterFirstFrameClick) << "the click skipped the ending";
  EXPECT_EQ(TopAfter(run, kFirstEndingFrame + 2), "MenuScreen") << "the click opened something";
  const std::vector<std::string> infos = r.Rows("Info");
  const auto at = [&](const std::string& row) {
    return std::find(infos.begin(), infos.end(), row) - infos.begin();
  };
  EXPECT_LT(at("Lua: MainMenu.lua: MainMenu_OnEndingSeen"), at("Lua: MainMenu.lua: MainMenu_OnEndingClick"))
      << "the ending took a click before its wait was over";
  EXPECT_EQ(startsequence::CountRows(r, "Info", "Lua: MainMenu.lua: MainMenu_OnEndingClick"), 1);
  EXPECT_EQ(TopAfter(run, 142), std::string(CMenuScreen::kRestartId))
      << "the menu answers \"Play\" after the credits";
}

// The ending and the credits are gone, not only covered, before the new
// game starts.
TEST(ComicScenarioTest, PlayAfterTheStoryAsksFirstAndYesStartsANewGameOverNothingElse) {
  const StoryEnd& run = TheStoryEnd();
  const Result& r = run.result;
  EXPECT_EQ(TopAfter(run, 142), std::string(CMenuScreen::kRestartId)) << "\"Play\" asked before a new story";
  EXPECT_TRUE(r.HasRow("Info", "Lua: MainMenu.lua: StartLevel [] false")) << "\"Yes\" starts a new game";
  const std::vector<std::string> infos = r.Rows("Info");
  const auto at = [&](const std::string& row) { return std::find(infos.begin(), infos.end(), row) - infos.begin(); };
  EXPECT_LT(at("Lua: MainMenu.lua: MainMenu_OnEndingClick"), at("Lua: MainMenu.lua: StartLevel [] false"));
  EXPECT_LT(at("CreditsScreen entity destroy"), at("Lua: MainMenu.lua: StartLevel [] false"));
}

}  // namespace
