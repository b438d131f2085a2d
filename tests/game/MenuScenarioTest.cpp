// The menus in the whole program on the shipped data, with 20 ms frames
// unless a test says otherwise: the main menu's P key, the menu drawn
// again after "Play" freed its pictures, the options' knob, check boxes
// and "OK", an options script whose getters fail, the in-game menu over a
// test scene with its quit question on top, the selected player's name in
// its highlight bar, the help pages and the scrolling credits.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/ImageDecode.h"
#include "engine/ResScript.h"
#include "engine/kes.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/SpriteEntity.h"
#include "platform/Files.h"
#include "game/menu/CreditsLayout.h"
#include "game/menu/CreditsScreen.h"
#include "game/menu/CreditsVisualNode.h"
#include "game/menu/HelpScreen.h"
#include "game/menu/InGameMenuScreen.h"
#include "game/menu/MenuScreen.h"
#include "game/menu/OptionsScreen2.h"
#include "game/menu/PlayersScreen.h"
#include "support/ShippedSequencePlayer.h"
#include "support/test_support.h"

using namespace startsequence;

namespace {

// What a screen's creator hears: "input <id> [<value>]" or "answer <id>
// yes|no".
class Creator : public OrvexFramework::CQuestionListener {
 public:
  void OnInput(const std::string& id, const std::string& value) override {
    heard.push_back("input " + id + " [" + value + "]");
  }
  void OnAnswer(const std::string& id, bool yes) override {
    heard.push_back("answer " + id + (yes ? " yes" : " no"));
  }
  std::vector<std::string> heard;
};

AudioManager* Audio() {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  return engine ? engine->GetAudioManager() : nullptr;
}

void Click(Scenario& s, int frame, int x, int y) {
  s.MouseMove(frame - 1, x, y);
  s.MouseButton(frame, x, y, SDL_BUTTON_LEFT, true);
  s.MouseButton(frame + 1, x, y, SDL_BUTTON_LEFT, false);
}

// A picture of data/Textures/Menu/ as the engine decodes it.
// Points of the frame (a grid, inside the rectangle) that differ from the
// picture drawn at (0, 0).
int DifferingFromPicture(const Image& image, const kesimg::Image& picture, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; y += 3)
    for (int x = x0; x < x1; x += 3) n += !Near(image.At(x, y), ToRgb(PictureAt(picture, x, y)), 4);
  return n;
}

// ---- The main menu ----

// P opens the players screen at once; a script closing it brings the menu
// back. "Play" then frees the loading screen's groups with the menu and
// starts the first level, a new game for this new player: its opening
// comic is clicked through (a click each 0.6 s, the last one closing it)
// and the Book hint that follows is closed on the Book. The game panel's
// menu button then opens the in-game menu, whose "MSG_EXIT" answered "YES"
// opens a new menu, which draws its background again from the freed
// picture.
TEST(MenuScenarioTest, POpensThePlayersAndAMenuAfterPlayDrawsItsFreedBackgroundAgain) {
  constexpr int kPlay = 80, kPanelMenu = 400, kExit = 440, kYes = 470, kEnd = 540;
  // The comic comes with "Play"; four steps of it, the last closing it.
  constexpr int kComicClicks[] = {110, 140, 170, 200};
  // The hint comes 2.2 s after the comic has gone; the Book closes it.
  constexpr int kBookClick = 350;
  constexpr int kPanelMenuX = 60, kPanelMenuY = 752, kInGameExitY = 490;
  std::map<int, std::string> tops;
  std::map<int, bool> menuOnTop;
  Scenario s;
  s.WithoutFirstScreen().FrameMs(20).FrameLimit(kEnd + 2).WallClockLimit(200);
  s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
  s.Call(1, [] {
    CurrentProfile();
    new CMenuScreen("MenuScreen");
  });
  s.EachFrame([&](int n) {
    tops[n] = TopKind();
    menuOnTop[n] = dynamic_cast<CMenuScreen*>(TopScreen()) != nullptr;
  });
  s.KeyPress(30, SDLK_p);
  s.Lua(40, "profilesScreen:ScreenDestroy()");
  Click(s, kPlay, kMenuX, kPlayY);
  for (int frame : kComicClicks) Click(s, frame, kAwayX, kAwayY);
  s.SnapshotWhen("level", [] { return TopKind() == "level" && TopScreen()->GetScrOpacity() >= 1.0f; });
  Click(s, kBookClick, kOpeningBookX, kOpeningBookY);
  Click(s, kPanelMenu, kPanelMenuX, kPanelMenuY);
  Click(s, kExit, kMenuX, kInGameExitY);
  Click(s, kYes, kYesX, kButtonY);
  s.SnapshotAfter(kEnd);
  const Result r = s.Run();
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  EXPECT_EQ(tops[30], "MenuScreen");
  EXPECT_EQ(tops[31], "PlayersScreen") << "P opened the players screen in its frame";
  EXPECT_EQ(tops[75], "MenuScreen") << "the players screen went";
  EXPECT_TRUE(r.HasRow("Info", "Lua: MainMenu.lua: StartLevel [] false"));
  EXPECT_TRUE(r.HasRow("Info", "Lua: MainMenu.lua: OnMenuDestroy"));
  EXPECT_TRUE(r.HasRow("Info", "Play field loaded - data/Scripts/Levels/Level1.lua"));
  EXPECT_EQ(tops[kPlay + 2], kOpeningComicScreen) << "a new game opens with the comic";
  EXPECT_EQ(tops[kBookClick - 1], kOpeningHintScreen) << "the Book hint after the comic";
  EXPECT_EQ(tops[kPanelMenu - 1], "level") << "the first level after Play";
  EXPECT_EQ(tops[kExit - 1], "IngameMenu");
  EXPECT_EQ(tops[kYes - 1], "MSG_QUIT_CONFIRMATION");
  EXPECT_TRUE(r.HasRow("Info", "Play field scene free - data/Scripts/Levels/Level1.lua"));
  EXPECT_TRUE(menuOnTop[kEnd]) << "the quit answer led to a new menu, not " << tops[kEnd];

  const kesimg::Image background = MenuPicture("menu_background.png");
  ASSERT_EQ(background.width, 1024);
  ASSERT_EQ(r.named.count("level"), 1u);
  const Image& level = r.named.at("level").second.image;
  EXPECT_GT(DifferingFromPicture(level, background, 360, 0, 1024, 768), 10000) << "the level, not the menu";
  ASSERT_EQ(r.frames.count(kEnd), 1u);
  const Image& menu = r.frames.at(kEnd).image;
  EXPECT_GT(Brightness(menu.At(100, 300)), 60) << std::hex << menu.At(100, 300) << " not black";
  EXPECT_LT(DifferingFromPicture(menu, background, 0, 0, 360, 768), 10)
      << "the background, left of the buttons";
  if (HasFailure()) {
    ADD_FAILURE() << "frames written to " << programtest::SavePng(r, kEnd, "menu");
    level.WritePng(testsupport::TempDir() + "level.png");
  }
}

// The lighthouse's lamp on the menu's picture.
constexpr int kLampX = 180, kLampY = 243;

bool LampLit(const Image& image) {
  const uint32_t c = image.At(kLampX, kLampY);
  return ((c >> 16) & 0xFF) > 230 && ((c >> 8) & 0xFF) > 210;
}

// A player who has played the story to its end sees the menu's lighthouse
// lit, and "Play" asks before it starts the story again: "No" keeps the
// menu, "Yes" starts a new game. One who has not sees the lamp dark, and
// "Play" starts at once.
TEST(MenuScenarioTest, AfterTheEndingTheLampIsLitAndPlayAsksBeforeStartingTheStoryAgain) {
  for (const bool finished : {false, true}) {
    SCOPED_TRACE(finished ? "the story finished" : "the story not finished");
    constexpr int kShot = 40, kPlay = 50, kNo = 90, kPlayAgain = 120, kYes = 160, kEnd = 200;
    std::map<int, std::string> tops;
    Scenario s;
    s.WithoutFirstScreen().FrameMs(20).FrameLimit(kEnd).WallClockLimit(200);
    s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
    s.MouseMove(1, 1000, 20);
    s.Call(1, [finished] {
      // A player with no level saved, or one whose last level is the
      // story's end.
      CurrentProfile()->SetLastLevelName(finished ? CProfile::kStoryEndLevelName : "");
      CurrentProfile()->ClearLastLevelStateDumpStart();
      new CMenuScreen("MenuScreen");
    });
    s.EachFrame([&](int n) { tops[n] = TopKind(); });
    s.SnapshotAfter(kShot);
    Click(s, kPlay, kMenuX, kPlayY);
    if (finished) {
      Click(s, kNo, kNoX, kButtonY);
      Click(s, kPlayAgain, kMenuX, kPlayY);
      Click(s, kYes, kYesX, kButtonY);
    }
    const Result r = s.Run();
    for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
    ASSERT_EQ(r.frames.count(kShot), 1u);
    EXPECT_EQ(LampLit(r.frames.at(kShot).image), finished);
    const std::string start = "Lua: MainMenu.lua: StartLevel [] false";
    EXPECT_EQ(CountRows(r, "Info", start), 1);
    if (finished) {
      EXPECT_EQ(tops[kNo - 2], std::string(CMenuScreen::kRestartId)) << "\"Play\" asked first";
      EXPECT_EQ(tops[kPlayAgain - 2], "MenuScreen") << "\"No\" kept the menu";
      EXPECT_EQ(tops[kYes - 2], std::string(CMenuScreen::kRestartId));
      EXPECT_NE(tops[kEnd - 1], "MenuScreen") << "\"Yes\" started the story";
    } else {
      EXPECT_NE(tops[kPlay + 20], "MenuScreen") << "\"Play\" started the story at once";
    }
  }
}

// "Play" starts the first level while the menu still fades out, and the
// menu frees the loading screen's groups only when it is gone. Pictures of
// those groups taken in between (the dialogs' window, by a script's own
// sprite or by the study's win question asked at once) must still draw
// afterwards: the purge spares what a living entity draws with and frees
// the rest.
TEST(MenuScenarioTest, PicturesTakenWhileTheMenuFadesOutOutliveItsPurge) {
  constexpr int kPlay = 40, kTaken = kPlay + 5, kLook = kPlay + 45;
  constexpr int kFirstGroup = CMenuScreen::kFirstLoadedGroup, kLastGroup = CMenuScreen::kLastLoadedGroup;
  struct Point {
    int x, y;
  };
  struct Case {
    const char* what;
    const char* lua;
    const char* sprite;         // the entity whose texture is read, or null
    std::vector<Point> window;  // points of the plain window
  };
  const Case cases[] = {
      {"a sprite of the window",
       "local window = CreateSprite() window:SetName('TakenDuringFadeOut') window:SetSprite('DialogWindow') "
       "window:SetXY(512, 384) window:SetLayer(1000000)",
       "TakenDuringFadeOut",
       {{512, 384}, {300, 250}}},
      {"the study's win question", "OnWin()", nullptr, {{260, 420}, {770, 420}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct Seen {
      bool windowCreated = false;
      int drawnTextureWidth = -1;
      std::vector<std::string> stillCreated;
    } seen;
    Scenario s;
    s.WithoutFirstScreen().FrameMs(20).FrameLimit(kLook + 2);
    s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
    s.Call(1, [] {
      CurrentProfile();
      // What the loading screen leaves loaded for the first menu.
      kesResourceManager* resources = OrvexFramework::GetGlobalEngine()->GetResourceManager();
      for (int group = kFirstGroup; group <= kLastGroup; ++group) resources->Precache(group);
      new CMenuScreen("MenuScreen");
    });
    Click(s, kPlay, kMenuX, kPlayY);
    s.Lua(kTaken, c.lua);
    s.Call(kLook, [&] {
      kesResourceManager* resources = OrvexFramework::GetGlobalEngine()->GetResourceManager();
      seen.windowCreated = resources->IsCreated(kes::RES_TEXTURE, "DialogWindow");
      auto* window =
          c.sprite ? dynamic_cast<OrvexFramework::CSpriteEntity*>(Manager()->FindEntity(c.sprite)) : nullptr;
      if (window && window->GetSprite())
        seen.drawnTextureWidth =
            OrvexFramework::GetGlobalKES()->Texture_GetWidth(window->GetSprite()->GetTexture(), true);
      for (const char* name :
           {"MenuBackground", "MenuButtons", "InfoWindow", "IntroSkipPicture", "CreditsLogos"})
        if (resources->IsCreated(kes::RES_TEXTURE, name)) seen.stillCreated.push_back(name);
    });
    s.SnapshotAfter(kLook);
    const Result r = s.Run();
    for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
    ASSERT_TRUE(r.HasRow("Info", "Lua: MainMenu.lua: OnMenuDestroy")) << "the menu is gone";
    EXPECT_TRUE(seen.windowCreated) << "the window in use is not freed";
    if (c.sprite) {
      EXPECT_EQ(seen.drawnTextureWidth, 560) << "the sprite draws a live texture";
    }
    EXPECT_EQ(seen.stillCreated, std::vector<std::string>()) << "what nobody draws with is freed";
    ASSERT_EQ(r.frames.count(kLook), 1u);
    const Image& frame = r.frames.at(kLook).image;
    for (const Point& p : c.window)
      EXPECT_TRUE(Near(frame.At(p.x, p.y), kDialogWindow, 4))
          << "(" << p.x << ", " << p.y << "): " << std::hex << frame.At(p.x, p.y);
    if (HasFailure()) ADD_FAILURE() << "frame written to " << programtest::SavePng(r, kLook, "taken");
  }
}

// ---- The options ----

constexpr int kKnobLeft = 362, kMusicY = 356, kFullScreenY = 438, kCursorY = 498, kBoxX = 640;
constexpr int kOkY = 584;

double ValueAfter(const std::string& text, const std::string& prefix) {
  const size_t at = text.find(prefix);
  return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + prefix.size());
}

TEST(OptionsScenarioTest, TheKnobDrivesTheMusicWhileDraggedAndOkSavesWhatTheControlsShow) {
  std::map<int, float> music;
  std::map<int, std::string> scriptFullScreen;
  float start = -1.0f;
  int knobX = 0;
  bool fullScreenAfterBox = false, cursorAfterBox = true;
  std::string top;
  Scenario s;
  s.WithoutFirstScreen().FrameMs(20).FrameLimit(105).WallClockLimit(200);
  s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
  s.Call(1, [] {
    CurrentProfile();
    new OptionsScreen2(OptionsScreen2::kScriptPath, nullptr);
  });
  s.EachFrame([&](int n) {
    if (AudioManager* audio = Audio()) music[n] = audio->GetMusicVolume();
    scriptFullScreen[n] = luatest::Eval("tostring(OptionsScreen and OptionsScreen.fullScreen)");
    // The player grabs the knob where the music volume put it and drags it
    // 10 px left in each of five frames, then lets go.
    if (n == 28) {
      start = music[n];
      knobX = int(std::lround(kKnobLeft + 300.0f * start));
      Scenario::PushEvent(Scenario::MouseMoveEvent(knobX, kMusicY));
    }
    if (n == 30) Scenario::PushEvent(Scenario::MouseButtonEvent(knobX, kMusicY, SDL_BUTTON_LEFT, true));
    if (n > 30 && n <= 35) Scenario::PushEvent(Scenario::MouseMoveEvent(knobX - 10 * (n - 30), kMusicY));
    if (n == 36) Scenario::PushEvent(Scenario::MouseButtonEvent(knobX - 50, kMusicY, SDL_BUTTON_LEFT, false));
    if (n == 55) {
      fullScreenAfterBox = App()->IsFullScreen();
      top = TopKind();
    }
    if (n == 90) cursorAfterBox = App()->IsCustomCursorEnabled();
  });
  // The full-screen box: the headless desktop refuses windowed mode and
  // says so; "OK" on that message, then the cursor box and "OK".
  Click(s, 50, kBoxX, kFullScreenY);
  Click(s, 62, kOkX, kButtonY);
  Click(s, 86, kBoxX, kCursorY);
  Click(s, 94, kOkX, kOkY);
  s.Lua(100, "GetGameApp():Shutdown(true)");
  const Result r = s.Run();
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  ASSERT_GT(start, 0.2f);
  EXPECT_EQ(music[31], start) << "the press alone moves nothing";
  for (int n = 32; n <= 36; ++n)
    EXPECT_NEAR(music[n], start - 10.0f * float(n - 31) / 300.0f, 1e-4f) << "after frame " << n - 1;
  for (int n = 37; n < 50; ++n)
    EXPECT_NEAR(music[n], start - 50.0f / 300.0f, 1e-4f) << "released, frame " << n;

  EXPECT_TRUE(fullScreenAfterBox) << "the switch to windowed mode was refused";
  EXPECT_EQ(top, "MSG_WARNING");
  // The refusal's message covers the options screen, which stops; once the
  // message is answered, its next still frame tells the script.
  EXPECT_EQ(scriptFullScreen[55], "false") << "the box as the player set it";
  EXPECT_EQ(scriptFullScreen[84], "true") << "the refusal reflected back";
  EXPECT_FALSE(cursorAfterBox);

  const std::string ini = testsupport::ReadFile(r.saveFolder + "app.ini");
  EXPECT_NEAR(std::atof(IniValue(ini, "MusicVolume").c_str()), start - 50.0f / 300.0f, 1e-3) << ini;
  EXPECT_NE(IniValue(ini, "SoundVolume"), "") << ini;
  EXPECT_EQ(IniValue(ini, "Windowed"), "0");
  EXPECT_EQ(IniValue(ini, "CustomCursor"), "0");
  const std::string profiles = testsupport::ReadFile(r.saveFolder + "profiles.lua");
  EXPECT_NEAR(ValueAfter(profiles, "profile:SetMusicVolume("), start - 50.0f / 300.0f, 1e-3) << profiles;
  EXPECT_NEAR(ValueAfter(profiles, "profile:SetSoundVolume("),
              std::atof(IniValue(ini, "SoundVolume").c_str()), 1e-3);
  EXPECT_NE(profiles.find("profile:SetFullScreenModeEnabled(true)"), std::string::npos);
  EXPECT_NE(profiles.find("profile:SetCustomCursorEnabled(false)"), std::string::npos);
}

// Getters that fail leave their settings as they were: an error, a text
// where a number belongs, nothing where a boolean belongs. The one getter
// that answers is applied.
TEST(OptionsScenarioTest, AFailingGetterChangesNothing) {
  float soundBefore = -1, musicBefore = -1, soundAfter = -2, musicAfter = -2;
  float profileMusic = -1;
  bool fullBefore = false, fullAfter = true, cursorAfter = true;
  OptionsScreen2* options = nullptr;
  Scenario s;
  s.WithoutFirstScreen().FrameMs(20).FrameLimit(8);
  s.WriteFile("data/Scripts/Screens/OptionsScreen.lua", R"(
function OnCreateContent() end
function OptionScreen_SetOptionsSettings(sound, music, fullScreen, cursor) end
function OptionScreen_OnButtonPress(name) end
function OptionScreen_OnButtonDepress(name) end
function OptionScreen_OnMouseMove(dx, dy) end
function OptionScreen_GetMusicVolume() error("the music knob is broken") end
function OptionScreen_GetSoundVolume() return "loud" end
function OptionScreen_GetFullScreenVideoMode() return nil end
function OptionScreen_GetCustomCursorMode() return false end
function OnUpdate(dt) end
function OnFreeContent() end
)");
  s.Call(1, [&] {
    CurrentProfile();
    options = new OptionsScreen2(OptionsScreen2::kScriptPath, nullptr);
  });
  s.Call(3, [&] {
    soundBefore = Audio()->GetSoundVolume();
    musicBefore = Audio()->GetMusicVolume();
    fullBefore = App()->IsFullScreen();
    options->ButtonPress("Anything");
    soundAfter = Audio()->GetSoundVolume();
    musicAfter = Audio()->GetMusicVolume();
    fullAfter = App()->IsFullScreen();
    cursorAfter = App()->IsCustomCursorEnabled();
    profileMusic = CurrentProfile()->GetMusicVolume();
  });
  const Result r = s.Run();
  EXPECT_EQ(soundAfter, soundBefore);
  EXPECT_EQ(musicAfter, musicBefore);
  EXPECT_EQ(profileMusic, musicBefore) << "the profile keeps the volume too";
  EXPECT_EQ(fullAfter, fullBefore);
  EXPECT_FALSE(cursorAfter) << "the getter that answered is applied";
  const std::vector<std::string> errors = r.Rows("Error");
  ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("the music knob is broken"), std::string::npos) << errors[0];
  EXPECT_EQ(errors[1],
            "OptionsScreen2::ReadScriptSettings : OptionScreen_GetSoundVolume did not answer a number");
  EXPECT_EQ(
      errors[2],
      "OptionsScreen2::ReadScriptSettings : OptionScreen_GetFullScreenVideoMode did not answer a boolean");
}

// ---- The in-game menu over a test scene ----

struct InGameRun {
  Creator creator;
  InGameMenuSceen* menu = nullptr;
  std::map<int, std::string> tops;
  std::map<int, bool> closing;
};

Scenario InGameScenario(InGameRun& run, int frames) {
  Scenario s;
  s.WithoutFirstScreen().FrameMs(20).FrameLimit(frames).WallClockLimit(200);
  s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
  s.Call(1, [&run] {
    new VuskScreen("TestScene");
    run.menu = new InGameMenuSceen("IngameMenu", &run.creator);
  });
  s.EachFrame([&run](int n) {
    run.tops[n] = TopKind();
    // A menu that has left and been freed counts as closing.
    if (run.menu && n > 1)
      run.closing[n] = !OrvexFramework::CEntity::IsLive(run.menu) || run.menu->IsClosing();
  });
  return s;
}

TEST(InGameMenuScenarioTest, AnEscapePressClosesItInItsFrameAndHoldingTheKeyOnDoesNothingMore) {
  InGameRun run;
  Scenario s = InGameScenario(run, 40);
  s.Key(2, SDLK_ESCAPE);  // pressed before frame 2 and held from then on
  const Result r = s.Run();
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  int closedAfter = -1;
  for (const auto& [n, closing] : run.closing)
    if (closing && closedAfter < 0) closedAfter = n - 1;
  EXPECT_EQ(closedAfter, 2) << "the press closes the menu in its own frame";
  EXPECT_EQ(run.tops[closedAfter + 1], "TestScene") << "it left the screen stack at once";
  EXPECT_EQ(run.tops[39], "TestScene");
  EXPECT_TRUE(run.creator.heard.empty());
}

TEST(InGameMenuScenarioTest, ExitAsksNoKeepsTheMenuAndYesTellsTheCreator) {
  InGameRun run;
  Scenario s = InGameScenario(run, 125);
  Click(s, 30, kMenuX, 490);  // "MSG_EXIT"
  Click(s, 50, kNoX, kButtonY);
  Click(s, 80, kMenuX, 490);
  Click(s, 100, kYesX, kButtonY);
  const Result r = s.Run();
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  EXPECT_EQ(run.tops[35], "MSG_QUIT_CONFIRMATION");
  EXPECT_EQ(run.tops[75], "IngameMenu") << "\"NO\" kept the menu";
  EXPECT_FALSE(run.closing[75]);
  EXPECT_EQ(run.creator.heard, std::vector<std::string>{"answer MSG_QUIT_CONFIRMATION yes"});
  EXPECT_EQ(run.tops[124], "TestScene") << "\"YES\" (answered 0.2 s after the press) closed the menu";
}

// The quit question opens over the in-game menu and hides all of it: no
// part of the menu's window or title shows round the question's window.
// The test scene below is black, and the menu's shade keeps it so.
TEST(InGameMenuScenarioTest, TheQuitQuestionHidesTheWholeMenuBelowIt) {
  constexpr int kMenuShown = 28, kAsk = 30, kAsked = kAsk + 40;
  // The question's window, 560 x 300 about the screen's centre.
  constexpr int kLeft = 232, kTop = 234, kRight = 792, kBottom = 534;
  InGameRun run;
  Scenario s = InGameScenario(run, kAsked + 2);
  s.SnapshotAfter(kMenuShown);
  Click(s, kAsk, kMenuX, 490);  // "MSG_EXIT"
  s.SnapshotAfter(kAsked);
  const Result r = s.Run();
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  EXPECT_EQ(run.tops[kAsked], "MSG_QUIT_CONFIRMATION");
  ASSERT_EQ(r.frames.count(kMenuShown), 1u);
  ASSERT_EQ(r.frames.count(kAsked), 1u);
  const Image& menu = r.frames.at(kMenuShown).image;
  const Image& asked = r.frames.at(kAsked).image;
  // Lit points of a rectangle of the frame (the black scene is dark).
  auto lit = [](const Image& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Brightness(image.At(x, y)) > 45;
    return n;
  };
  EXPECT_GT(lit(menu, 312, 240, 712, 530), 50000) << "the menu's window shows before the question";
  const int outside = lit(asked, 0, 0, 1024, kTop) + lit(asked, 0, kBottom, 1024, 768) +
                      lit(asked, 0, kTop, kLeft, kBottom) + lit(asked, kRight, kTop, 1024, kBottom);
  EXPECT_EQ(outside, 0) << "the menu shows round the question's window" << programtest::SavePng(r, kAsked, "asked");
}

// The options the menu opened hold it as their creator and tell it of their
// "OK": while they lie over the menu, neither Escape held nor a press that
// reaches the menu's "MSG_RESUME" through them closes it, and their "OK"
// then finds it alive and on top again.
TEST(InGameMenuScenarioTest, ItStaysWhileItsOptionsAreOpenWhatEverReachesIt) {
  struct Case {
    const char* name;
    bool escape;  // Escape held while the options are open, else a press
  };
  for (const Case c : {Case{"Escape held", true}, Case{"MSG_RESUME pressed", false}}) {
    SCOPED_TRACE(c.name);
    InGameRun run;
    Scenario s = InGameScenario(run, 110);
    Click(s, 30, kMenuX, 410);  // "MSG_OPTIONS"
    if (c.escape) {
      s.Key(45, SDLK_ESCAPE);
      s.Key(75, SDLK_ESCAPE, KMOD_NONE, false);
    } else {
      s.Call(50, [&run] { run.menu->ButtonPress("MSG_RESUME"); });
    }
    Click(s, 85, kMenuX, 584);  // the options' "OK"
    const Result r = s.Run();
    for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
    EXPECT_EQ(run.tops[40], OptionsScreen2::kScriptPath);
    EXPECT_FALSE(run.closing[80]) << "the menu closed under its options";
    EXPECT_EQ(run.tops[80], OptionsScreen2::kScriptPath);
    EXPECT_EQ(run.tops[105], "IngameMenu") << "\"OK\" closed the options over the menu";
    EXPECT_EQ(run.creator.heard, std::vector<std::string>{});
  }
}

TEST(InGameMenuScenarioTest, LosingTheFocusOverItOpensThePauseScreen) {
  InGameRun run;
  Scenario s = InGameScenario(run, 40);
  s.FocusLost(30);
  const Result r = s.Run();
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  EXPECT_EQ(run.tops[32], "PauseScreen");
}

// ---- The players screen ----

// The selected player's name stands in the middle of its highlight bar,
// and the bar is drawn as the windows are. The bar is read from the frame
// (its gold edge against the list's dark frame), the name's ink (white)
// within it: the neighbours' names lie close above and below.
TEST(PlayersScenarioTest, TheSelectedNameIsCentredInItsHighlightBar) {
  constexpr int kShown = 40;
  constexpr int kBarX = 380;  // inside the bar past its rounded corner, left of every name
  Scenario s;
  s.WithoutFirstScreen().FrameMs(20).FrameLimit(kShown + 2).WallClockLimit(200);
  s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
  s.Call(1, [] {
    CProfileManager* profiles = CProfileManager::GetInstance();
    for (const char* name : {"Alice", "HANNAH", "Tom42"}) profiles->AddNewProfile(name);
    profiles->SetCurrentProfile("HANNAH");
    new VuskScreen("TestScene");
    new PlayersScreen("PlayersScreen", nullptr, false);
  });
  s.SnapshotAfter(kShown);
  const Result r = s.Run();
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  ASSERT_EQ(r.frames.count(kShown), 1u);
  const Image& image = r.frames.at(kShown).image;
  auto reddish = [](uint32_t argb) { return int((argb >> 16) & 0xFF) - int(argb & 0xFF) > 30; };
  int barTop = -1, barBottom = -1;
  for (int y = 280; y < 570; ++y)
    if (reddish(image.At(kBarX, y))) {
      if (barTop < 0) barTop = y;
      barBottom = y;
    }
  ASSERT_GE(barTop, 0) << "no highlight bar" << programtest::SavePng(r, kShown, "players");
  EXPECT_GT(barBottom - barTop, 20) << "one bar, a line high";
  // Inside the edge, the windows' opaque navy: the frame below does not
  // show through.
  const uint32_t fill = image.At(kBarX, (barTop + barBottom) / 2) & 0xFFFFFFu;
  EXPECT_EQ(fill, 0x182840u) << programtest::SavePng(r, kShown, "players");
  int inkTop = -1, inkBottom = -1;
  for (int y = barTop; y <= barBottom; ++y)
    for (int x = 400; x < 624; ++x)
      if (Brightness(image.At(x, y)) > 500) {
        if (inkTop < 0) inkTop = y;
        inkBottom = y;
      }
  ASSERT_GE(inkTop, 0) << "no name in the bar" << programtest::SavePng(r, kShown, "players");
  // "HANNAH" has no descender: its ink runs from the capitals' top to the
  // baseline.
  EXPECT_NEAR((inkTop + inkBottom) / 2.0, (barTop + barBottom) / 2.0, 1.5)
      << "bar " << barTop << "-" << barBottom << ", name " << inkTop << "-" << inkBottom
      << programtest::SavePng(r, kShown, "players");
}

// ---- Help ----

TEST(HelpScenarioTest, ThePagesTurnThroughTheScriptAndTheListenerHearsEveryButton) {
  Creator listener;
  CHelpScreen* help = nullptr;
  std::map<int, std::string> pages;
  Scenario s;
  s.WithoutFirstScreen().FrameMs(20).FrameLimit(115).WallClockLimit(200);
  s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
  s.Call(1, [&] { help = new CHelpScreen("Help", &listener); });
  s.EachFrame([&](int n) { pages[n] = luatest::Eval("tostring(HelpScreen and HelpScreen.page)"); });
  Click(s, 30, 402, 590);  // "HelpPage"
  s.Call(50, [&] { help->ButtonPress("Elsewhere"); });
  Click(s, 60, 402, 590);
  Click(s, 80, 622, 590);  // "HelpClose"
  const Result r = s.Run();
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  EXPECT_EQ(pages[29], "1");
  EXPECT_EQ(pages[40], "2");
  EXPECT_EQ(pages[55], "2") << "a name the script does not know turns nothing";
  EXPECT_EQ(pages[70], "1");
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"input Help [HelpPage]", "input Help [Elsewhere]",
                                                      "input Help [HelpPage]", "input Help [HelpClose]"}));
  EXPECT_TRUE(r.HasRow("Info", "Lua: HelpScreen.lua: HelpScreen_OnButtonPress [HelpClose]"));
  EXPECT_TRUE(r.HasRow("Info", "HelpScreen entity destroy"))
      << "the script closed it (\"Help\" + \"Screen entity destroy\")";
}

// ---- Credits ----

// The clip rectangle with the screen at the origin.
constexpr int kClipTop = 225, kClipBottom = 560;

// The rows of the column (x 420 to 580) where the frame differs from the
// credits' background picture.
std::vector<int> DrawnRows(const Image& image, const kesimg::Image& background, int y0, int y1) {
  std::vector<int> rows;
  for (int y = y0; y < y1; ++y) {
    int n = 0;
    for (int x = 420; x < 580; ++x) n += !Near(image.At(x, y), ToRgb(PictureAt(background, x, y)), 6);
    if (n > 2) rows.push_back(y);
  }
  return rows;
}

// The credits' panel: its inner frame line, one pixel wide, is the rounded
// rectangle from (162, 223) to (861, 561) with corners of radius 16. True
// for a point inside the line and at least kMargin pixels away from it,
// corners included: a list that scrolls there keeps clear of the line.
constexpr int kMargin = 5;
bool ClearOfInnerFrame(int x, int y) {
  constexpr int kLeft = 162, kTop = 223, kRight = 861, kBottom = 561, kRadius = 16;
  if (x < kLeft + kMargin || x > kRight - kMargin || y < kTop + kMargin || y > kBottom - kMargin) return false;
  const int cx = x < kLeft + kRadius ? kLeft + kRadius : x > kRight - kRadius ? kRight - kRadius : x;
  const int cy = y < kTop + kRadius ? kTop + kRadius : y > kBottom - kRadius ? kBottom - kRadius : y;
  const int dx = x - cx, dy = y - cy, within = kRadius - kMargin;
  return dx * dx + dy * dy <= within * within;
}

// While the list scrolls through a whole pass (the game clock 20 times
// faster: 80 pixels a frame, every line and both logos crossing the whole
// panel), nothing is drawn on, outside or close to the panel's inner frame
// line: the frame shows the credits' background there, line included, and
// lines are cut off before they reach it.
TEST(CreditsScenarioTest, ScrollingLinesKeepClearOfThePanelsInnerFrameLine) {
  constexpr int kFirst = 12, kLast = 60;
  Scenario s;
  s.WithoutFirstScreen().FrameMs(100).FrameLimit(kLast + 1).WallClockLimit(200);
  s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
  s.MouseMove(1, 1000, 740);
  s.Call(1, [] { new CreditsScreen("Credits"); });
  // Faded in first, then the pass.
  s.Call(kFirst - 2, [] { OrvexFramework::GetGlobalEngine()->SetTimeScale(20.0f); });
  for (int frame = kFirst; frame <= kLast; ++frame) s.SnapshotAfter(frame);
  const Result r = s.Run();
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  const kesimg::Image background = MenuPicture("credits_background.png");
  ASSERT_EQ(background.width, 1024);
  int drawnInside = 0;
  for (int frame = kFirst; frame <= kLast; ++frame) {
    SCOPED_TRACE("after frame " + std::to_string(frame));
    ASSERT_EQ(r.frames.count(frame), 1u);
    const Image& image = r.frames.at(frame).image;
    int outside = 0, inside = 0, firstX = -1, firstY = -1;
    // Everything but the hint line below the panel (y 700 on).
    for (int y = 150; y < 640; ++y)
      for (int x = 100; x < 924; ++x) {
        const bool same = Near(image.At(x, y), ToRgb(PictureAt(background, x, y)), 6);
        if (ClearOfInnerFrame(x, y)) {
          inside += !same;
        } else if (!same && outside++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    drawnInside += inside > 0;
    EXPECT_EQ(outside, 0) << "first at (" << firstX << ", " << firstY << ")";
    if (HasFailure()) {
      ADD_FAILURE() << "written to " << programtest::SavePng(r, frame, "credits_frame");
      break;
    }
  }
  EXPECT_GT(drawnInside, (kLast - kFirst) / 2) << "the list was drawn inside the panel";
}

// With 100 ms frames; the game clock runs 30 times faster (3 s a frame)
// for the wrap.
TEST(CreditsScenarioTest, TheListRisesFromBelowStaysInItsRectangleWrapsAndAnyClickCloses) {
  CreditsScreen* credits = nullptr;
  std::map<int, float> offsets;
  Scenario s;
  s.WithoutFirstScreen().FrameMs(100).FrameLimit(120).WallClockLimit(200);
  s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
  s.MouseMove(1, 1000, 740);
  s.Call(1, [&] { credits = new CreditsScreen("Credits"); });
  s.EachFrame([&](int n) {
    // Once closing, the screen is deleted after its fade: it is not asked again.
    if (credits && credits->IsClosing()) credits = nullptr;
    if (credits && credits->GetNode()) offsets[n] = credits->GetNode()->GetOffset();
  });
  s.SnapshotAfter(10);
  s.SnapshotAfter(68);
  s.Call(70, [] { OrvexFramework::GetGlobalEngine()->SetTimeScale(30.0f); });
  s.Call(100, [] { OrvexFramework::GetGlobalEngine()->SetTimeScale(1.0f); });
  Click(s, 110, 200, 100);
  const Result r = s.Run();
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  const kesimg::Image background = MenuPicture("credits_background.png");
  ASSERT_EQ(background.width, 1024);

  // After frame n the offset is offsets[n + 1]: 40 px/s from 580.
  ASSERT_EQ(offsets.count(11), 1u);
  ASSERT_EQ(offsets.count(69), 1u);
  const float early = offsets[11], later = offsets[69];
  EXPECT_NEAR(later - early, -40.0f * 5.8f, 1e-2f) << "5.8 seconds between the snapshots";
  // The wrap: the offset comes back to 580 once a step (120 px while the
  // clock runs faster) would take it past the limit.
  int wrappedAt = -1;
  float lowest = 1e9f;
  for (const auto& [n, offset] : offsets) {
    if (n > 71 && wrappedAt < 0 && offset > offsets[n - 1]) wrappedAt = n;
    if (wrappedAt < 0) lowest = std::min(lowest, offset);
  }
  ASSERT_GT(wrappedAt, 0) << "the list started again";
  EXPECT_GE(lowest, CreditsScreen::WrapLimit()) << "never drawn past the limit";
  EXPECT_EQ(offsets[wrappedAt], 580.0f) << "back at the start offset";
  EXPECT_LT(offsets[wrappedAt - 1] - 120.0f, CreditsScreen::WrapLimit()) << "the step would have passed the limit";

  // The first heading stands at offset + 220 (drawn below that line's
  // top); nothing is drawn outside the rectangle's rows.
  for (const auto& [frame, offset] : {std::pair<int, float>{10, early}, {68, later}}) {
    SCOPED_TRACE("after frame " + std::to_string(frame));
    ASSERT_EQ(r.frames.count(frame), 1u);
    const Image& image = r.frames.at(frame).image;
    EXPECT_TRUE(DrawnRows(image, background, 0, kClipTop).empty()) << "above the rectangle";
    EXPECT_TRUE(DrawnRows(image, background, kClipBottom, 700).empty()) << "below the rectangle";
    const float heading = offset + 220.0f;
    if (heading > kClipTop && heading + 20 < kClipBottom) {
      const std::vector<int> rows = DrawnRows(image, background, int(heading) - 30, int(heading) + 40);
      ASSERT_FALSE(rows.empty()) << "the heading at " << heading;
      EXPECT_NEAR(rows.front(), heading, 12.0f) << "the heading's first drawn row";
    }
    if (HasFailure()) ADD_FAILURE() << "written to " << programtest::SavePng(r, frame, "credits");
  }
  // The first snapshot shows the maker's logo rising (at offset - 20).
  EXPECT_FALSE(DrawnRows(r.frames.at(10).image, background, int(early) - 40, int(early)).empty());
  // The heading is inside the rectangle at the second snapshot.
  EXPECT_GT(later + 220.0f, float(kClipTop));
  EXPECT_LT(later + 220.0f, float(kClipBottom - 20));
  EXPECT_EQ(offsets.rbegin()->first, 110) << "the click closed the credits";
  // When the list starts again its last line has left the panel at the
  // top: the first heading stands 220 below the offset, the panel's top is
  // 225.
  const std::vector<credits::Line> lines = credits::Layout(credits::Groups());
  ASSERT_FALSE(lines.empty());
  EXPECT_LT(220.0f + CreditsScreen::WrapLimit() + lines.back().y + 20.0f, 225.0f);
}

}  // namespace
