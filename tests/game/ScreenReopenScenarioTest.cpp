// A screen that the player opens again while it still fades out, in the
// real program on the shipped data: the main menu's options, players,
// help and credits screens and the players screen's name question, and in
// a level the in-game menu and its options. Closing takes a screen off
// the screen stack at once but fades it out for up to half a second, so
// the screen beneath can open a second copy meanwhile; the copy opened
// last runs its script last and owns the script's globals. Each screen is
// reopened in the two orders of freeing: the second copy, closed while it
// still fades in, goes first (the first copy then fades on after it), or
// the first one, closed early, goes first. Letters are typed throughout.
// A closing copy must reach neither the other copy's script pieces nor
// take input: the sanitizer build reports any use of a freed piece, and
// the tests read what the copies did.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/ScreenEntity.h"
#include "game/base/VuskScreen.h"
#include "game/menu/MenuScreen.h"
#include "game/menu/PlayersScreen.h"
#include "game/screens/ScriptedScreen.h"
#include "game/screens/ScriptedInputDialog.h"
#include "support/LevelScenario.h"

namespace {

using levelscenario::Manager;
using levelscenario::TopScreenName;
using programtest::Result;
using programtest::Scenario;

// A hand on the program: a left click at (x, y), or, with x < 0, a tap of
// Escape; x == 0 does nothing.
struct ReopenHand {
  int x = 0, y = 0;
};
constexpr ReopenHand kNoHand{0, 0};
constexpr ReopenHand kEscape{-1, 0};

struct ReopenCase {
  const char* what;
  const char* screen;   // the name of the screen opened twice
  ReopenHand before;    // opens what the screen is opened from
  ReopenHand open;
  ReopenHand close;
  ReopenHand after;     // closes what `before` opened
  bool reopens;         // the opener takes the reopening click during the fade
  bool secondGoesFirst;
  const char* refusedRow;  // a row the closing copy must not write (a press on it), or null
  ReopenHand poke;         // a click on the closing copy while it fades
};

// A copy of the screen: when it came, closed and went, and whether its
// typed value (a name question's) changed after it closed.
struct ReopenCopy {
  OrvexFramework::CScreenEntity* screen = nullptr;
  int made = -1, closed = -1, gone = -1;
  std::string valueAtClose;
  bool typedIntoAfterClose = false;
};

struct ReopenRun {
  std::vector<ReopenCopy> copies;
  int reopenedAt = -1;  // the frame of the click that opens the second copy
  int closeAgainAt = -1;
  std::string topBefore, topAfter;
};

// Game time a case takes: everything it opened has closed and gone well
// before its end.
constexpr double kReopenCaseSeconds = 2.6;

// A click that takes one frame (the mouse moves there, the button goes
// down and up), the player's quickest, or a tap of Escape: pushed now, for
// the frame about to run.
void ReopenPushPress(ReopenHand hand) {
  if (hand.x == 0) return;
  if (hand.x < 0) {
    Scenario::PushEvent(Scenario::KeyEvent(SDLK_ESCAPE, true));
    Scenario::PushEvent(Scenario::KeyEvent(SDLK_ESCAPE, false));
    return;
  }
  Scenario::PushEvent(Scenario::MouseMoveEvent(hand.x, hand.y));
  Scenario::PushEvent(Scenario::MouseButtonEvent(hand.x, hand.y, SDL_BUTTON_LEFT, true));
  Scenario::PushEvent(Scenario::MouseButtonEvent(hand.x, hand.y, SDL_BUTTON_LEFT, false));
}

// The same before frame `frame`.
void ReopenPress(Scenario& s, int frame, ReopenHand hand) {
  if (hand.x != 0) s.Call(frame, [hand] { ReopenPushPress(hand); });
}

// A letter typed as text (x, y or z) in every other frame, Backspace in
// the others: a name question that takes them changes its value in every
// frame, and never fills up.
void ReopenPushTyping(int frame) {
  if (frame % 2) {
    Scenario::PushEvent(Scenario::KeyEvent(SDLK_BACKSPACE, true));
    Scenario::PushEvent(Scenario::KeyEvent(SDLK_BACKSPACE, false));
    return;
  }
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.text[0] = char('x' + frame / 2 % 3);
  e.text.text[1] = '\0';
  Scenario::PushEvent(e);
}

// Follows the copies of the screen named `name` as they are after the
// frame before `frame`.
void ReopenFollow(ReopenRun& run, const std::string& name, int frame) {
  std::vector<OrvexFramework::CScreenEntity*> alive;
  for (OrvexFramework::CEntity* entity : Manager()->GetEntities())
    if (auto* screen = dynamic_cast<OrvexFramework::CScreenEntity*>(entity))
      if (screen->GetName() == name) alive.push_back(screen);
  for (ReopenCopy& copy : run.copies) {
    if (copy.gone >= 0) continue;
    if (std::find(alive.begin(), alive.end(), copy.screen) == alive.end()) {
      copy.gone = frame;
      continue;
    }
    const auto* scripted = dynamic_cast<CScriptedScreenBase*>(copy.screen);
    const auto* input = dynamic_cast<ScriptedInputDialog*>(copy.screen);
    const std::string value = input ? input->GetValue() : std::string();
    if (copy.closed < 0 && scripted && scripted->IsClosing()) {
      copy.closed = frame;
      copy.valueAtClose = value;
    } else if (copy.closed >= 0 && value != copy.valueAtClose) {
      copy.typedIntoAfterClose = true;
    }
  }
  for (OrvexFramework::CScreenEntity* screen : alive) {
    const bool known = std::any_of(run.copies.begin(), run.copies.end(),
                                   [screen](const ReopenCopy& copy) { return copy.screen == screen && copy.gone < 0; });
    if (known) continue;
    ReopenCopy copy;
    copy.screen = screen;
    copy.made = frame;
    run.copies.push_back(copy);
  }
}

// Schedules one case from frame `start`. The first copy is closed at full
// opacity (it then fades for half a second) or early in its fade-in (it
// goes after a few frames). The player opens the screen again in the
// first frame after the first copy closed (a dialog answers 0.2 s after
// its button), and closes the second copy in the first frame it is
// there, while it still fades in, or 0.4 s later, well after the first
// one has gone. The player types from the first close on.
void ScheduleReopen(Scenario& s, const ReopenCase& c, int start, int frameMs, ReopenRun& run) {
  const auto frames = [frameMs](double seconds) { return int(seconds * 1000.0 / frameMs + 0.5); };
  const int open1 = start + frames(0.1);
  const int close1 = open1 + frames(c.secondGoesFirst ? 0.8 : 0.16);
  const int end = start + frames(kReopenCaseSeconds);
  ReopenPress(s, start, c.before);
  ReopenPress(s, open1, c.open);
  ReopenPress(s, close1, c.close);
  ReopenPress(s, end - frames(0.9), c.after);
  s.Call(start - 1, [&run] { run.topBefore = TopScreenName(); });
  s.Call(end - 1, [&run] { run.topAfter = TopScreenName(); });
  const std::string name = c.screen;
  const int later = frames(0.4);
  const int lettersUntilEnd = frames(1.0);
  s.EachFrame([&run, &c, name, start, end, later, lettersUntilEnd](int frame) {
    if (frame < start || frame >= end || !Manager()) return;
    ReopenFollow(run, name, frame);
    if (run.copies.empty()) return;
    // Typing from the first copy's close on: only an open name question
    // takes it.
    if (run.copies[0].closed >= 0 && frame < end - lettersUntilEnd) ReopenPushTyping(frame);
    if (run.reopenedAt < 0) {
      if (run.copies[0].closed < 0) return;
      run.reopenedAt = frame;
      ReopenPushPress(c.open);
      return;
    }
    if (frame == run.reopenedAt + 4) ReopenPushPress(c.poke);
    if (run.closeAgainAt >= 0) return;
    // The second copy, or, when none came, the closing first one again.
    const int made = run.copies.size() > 1 ? run.copies[1].made : run.reopenedAt + 1;
    if (frame >= made + (c.secondGoesFirst ? 0 : later)) {
      run.closeAgainAt = frame;
      ReopenPushPress(c.close);
    }
  });
}

void CheckReopen(const ReopenCase& c, const ReopenRun& run, const Result& r) {
  SCOPED_TRACE(c.what);
  EXPECT_EQ(run.topAfter, run.topBefore) << "the case did not end where it began";
  ASSERT_EQ(run.copies.size(), c.reopens ? 2u : 1u) << "copies of " << c.screen;
  for (const ReopenCopy& copy : run.copies) {
    EXPECT_GE(copy.closed, 0) << "a copy did not close";
    EXPECT_GE(copy.gone, 0) << "a copy was not freed";
    EXPECT_FALSE(copy.typedIntoAfterClose) << "a closing name question took letters";
  }
  if (c.reopens) {
    const ReopenCopy& first = run.copies[0];
    const ReopenCopy& second = run.copies[1];
    EXPECT_LT(second.made, first.gone) << "the second copy came after the first was gone";
    if (c.secondGoesFirst)
      EXPECT_LT(second.gone, first.gone) << "the second copy was not freed first";
    else
      EXPECT_LT(first.gone, second.gone) << "the first copy was not freed first";
  }
  if (c.refusedRow) EXPECT_FALSE(r.HasRow("Info", c.refusedRow)) << "the closing copy took a press";
}

// The main menu's buttons, the screens' own and the dialogs'.
constexpr int kReopenMenuX = 512;
constexpr ReopenHand kMenuOptions{kReopenMenuX, 360}, kMenuPlayers{kReopenMenuX, 430};
constexpr ReopenHand kMenuHelp{kReopenMenuX, 500}, kMenuCredits{kReopenMenuX, 570};
constexpr ReopenHand kOptionsOk{512, 584};
constexpr ReopenHand kPlayersOk{692, 618}, kPlayersNew{332, 618};
constexpr ReopenHand kNameNo{622, 484};
constexpr ReopenHand kHelpClose{622, 590}, kHelpPage{402, 590};
// Anywhere on the credits closes them; here no menu button lies below.
constexpr ReopenHand kCreditsAnywhere{150, 120};
constexpr ReopenHand kInGameResume{512, 345}, kInGameOptions{512, 415};

constexpr char kOptionsName[] = "data/Scripts/Screens/OptionsScreen.lua";

// The cases one after another in one run of the program, on the main menu
// or in the study.
void RunReopenCases(const std::vector<ReopenCase>& cases, bool inLevel, int frameMs) {
  // By then the menu, or the level's panel, is ready.
  const int first = 3000 / frameMs;
  const int perCase = int(kReopenCaseSeconds * 1000.0 / frameMs + 0.5);
  Scenario s;
  if (inLevel) {
    levelscenario::StartLevel(s);
  } else {
    s.WithoutFirstScreen();
    s.Lua(1, levelscenario::MakePlayer("Alice"));
    s.Call(1, [] { new CMenuScreen("MenuScreen"); });
  }
  s.FrameMs(frameMs);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  std::vector<ReopenRun> runs(cases.size());
  for (size_t i = 0; i < cases.size(); ++i) ScheduleReopen(s, cases[i], first + int(i) * perCase, frameMs, runs[i]);
  const int end = first + int(cases.size()) * perCase;
  s.Lua(end, "GetGameApp():Shutdown(true)");
  s.FrameLimit(end + 5);
  s.WallClockLimit(300);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  for (size_t i = 0; i < cases.size(); ++i) CheckReopen(cases[i], runs[i], r);
}

TEST(ScreenReopenScenarioTest, AScreenOpenedAgainFromTheMainMenuWhileItFadesOutKeepsToItself) {
  const std::vector<ReopenCase> cases = {
      {"options, the second freed first", kOptionsName, kNoHand, kMenuOptions, kOptionsOk, kNoHand, true, true,
       nullptr, kNoHand},
      {"options, the first freed first", kOptionsName, kNoHand, kMenuOptions, kOptionsOk, kNoHand, true, false,
       nullptr, kNoHand},
      {"players, the second freed first", "PlayersScreen", kNoHand, kMenuPlayers, kPlayersOk, kNoHand, true, true,
       nullptr, kNoHand},
      {"players, the first freed first", "PlayersScreen", kNoHand, kMenuPlayers, kPlayersOk, kNoHand, true, false,
       nullptr, kNoHand},
      {"credits, the second freed first", "Credits", kNoHand, kMenuCredits, kCreditsAnywhere, kNoHand, true, true,
       nullptr, kNoHand},
      {"credits, the first freed first", "Credits", kNoHand, kMenuCredits, kCreditsAnywhere, kNoHand, true, false,
       nullptr, kNoHand},
      // The help screen stays on the stack while it fades, so the menu
      // beneath waits: the click on "Help" opens nothing, and the one on
      // the closing screen's page button turns no page.
      {"help", "Help", kNoHand, kMenuHelp, kHelpClose, kNoHand, false, true,
       "Lua: HelpScreen.lua: HelpScreen_OnButtonPress [HelpPage]", kHelpPage},
  };
  RunReopenCases(cases, false, 20);
}

// The name question answers 0.2 s after its button, so the second one is
// answered and faded out within the half second the first one fades only
// when it is opened and closed within a frame or two: at the program's
// shortest frame time.
TEST(ScreenReopenScenarioTest, ANameQuestionAskedAgainWhileTheFirstFadesOutTakesTheLettersAlone) {
  const std::vector<ReopenCase> cases = {
      {"the second freed first", PlayersScreen::kNameDialogId, kMenuPlayers, kPlayersNew, kNameNo, kPlayersOk, true,
       true, nullptr, kNoHand},
      {"the first freed first", PlayersScreen::kNameDialogId, kMenuPlayers, kPlayersNew, kNameNo, kPlayersOk, true,
       false, nullptr, kNoHand},
  };
  RunReopenCases(cases, false, 16);
}

TEST(ScreenReopenScenarioTest, AScreenOpenedAgainInALevelWhileItFadesOutKeepsToItself) {
  const std::vector<ReopenCase> cases = {
      {"the in-game menu, the second freed first", "IngameMenu", kNoHand, kEscape, kInGameResume, kNoHand, true,
       true, nullptr, kNoHand},
      {"the in-game menu, the first freed first", "IngameMenu", kNoHand, kEscape, kInGameResume, kNoHand, true,
       false, nullptr, kNoHand},
      {"its options, the second freed first", kOptionsName, kEscape, kInGameOptions, kOptionsOk, kInGameResume, true,
       true, nullptr, kNoHand},
      {"its options, the first freed first", kOptionsName, kEscape, kInGameOptions, kOptionsOk, kInGameResume, true,
       false, nullptr, kNoHand},
  };
  RunReopenCases(cases, true, 20);
}

}  // namespace
