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
// the tests read what the copies did. The same runs then double-click
// every button that closes a screen of the menus and the levels: a
// closing screen still covers what lay under it, so the second click acts
// neither on it nor beneath it, and the name question gives the name its
// field showed at the click.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/ScreenEntity.h"
#include "framework/SpriteExEntity.h"
#include "game/base/ProfileManager.h"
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

// A hand on the program: a left click at (x, y), or, with x == -1, a tap
// of Escape, with x == -2 one of Return, with x == -3 one of P (the main
// menu's key for the players screen); with x == -4 the level shows an
// info screen (one that closes on a click anywhere), with x == -5 the
// panel opens the in-game menu over whatever is shown; x == 0 does nothing.
struct ReopenHand {
  int x = 0, y = 0;
};
constexpr ReopenHand kNoHand{0, 0};
constexpr ReopenHand kEscape{-1, 0};
constexpr ReopenHand kReturn{-2, 0};
constexpr ReopenHand kPlayersKey{-3, 0};
constexpr ReopenHand kShowInfo{-4, 0};
constexpr ReopenHand kPanelOpensMenu{-5, 0};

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
    const SDL_Keycode key = hand.x == -2 ? SDLK_RETURN : (hand.x == -3 ? SDLK_p : SDLK_ESCAPE);
    Scenario::PushEvent(Scenario::KeyEvent(key, true));
    Scenario::PushEvent(Scenario::KeyEvent(key, false));
    return;
  }
  Scenario::PushEvent(Scenario::MouseMoveEvent(hand.x, hand.y));
  Scenario::PushEvent(Scenario::MouseButtonEvent(hand.x, hand.y, SDL_BUTTON_LEFT, true));
  Scenario::PushEvent(Scenario::MouseButtonEvent(hand.x, hand.y, SDL_BUTTON_LEFT, false));
}

// The same before frame `frame`.
void ReopenPress(Scenario& s, int frame, ReopenHand hand) {
  if (hand.x == -4)
    s.Lua(frame, "playField:GetLevelScreen():ShowInfoScreen(GetTextString('L1_COIN_INFO'))");
  else if (hand.x == -5)
    s.Call(frame, [] { levelscenario::Level()->GetGamePanel()->ButtonPress("MSG_INGAME_MENU"); });
  else if (hand.x != 0)
    s.Call(frame, [hand] { ReopenPushPress(hand); });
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
    if (c.secondGoesFirst) {
      EXPECT_LT(second.gone, first.gone) << "the second copy was not freed first";
    } else {
      EXPECT_LT(first.gone, second.gone) << "the first copy was not freed first";
    }
  }
  if (c.refusedRow) {
    EXPECT_FALSE(r.HasRow("Info", c.refusedRow)) << "the closing copy took a press";
  }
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

constexpr ReopenHand kInGameExit{512, 485};
constexpr ReopenHand kPanelMenu{60, 752};
constexpr ReopenHand kMenuExit{kReopenMenuX, 640};
// A question's (and the name question's) two buttons.
constexpr ReopenHand kQuestionYes{402, 484}, kQuestionNo{622, 484};

constexpr char kOptionsName[] = "data/Scripts/Screens/OptionsScreen.lua";

// ---- A double click on what closes a screen ----
//
// A player's double click on a button that closes a screen: the second
// press comes while the screen fades out, over the screen beneath, which
// is in front again. The closing screen still covers what it covered, so
// the press acts neither on it nor on anything beneath; and a name
// question gives the name the field showed at the click, whatever is
// typed after it.
struct DoubleClickCase {
  const char* what;
  std::vector<ReopenHand> reach;  // 0.6 s apart: open the screen that closes
  const char* typed;              // typed into the name question before the close, or null
  ReopenHand close;               // pressed twice
  int gapMs;                      // between the two presses
  const char* acts;               // a row the first press writes, once in the case; or null
  std::vector<std::string> allowed;  // rows the close itself brings that the checks would refuse
  std::vector<ReopenHand> leave;  // 0.6 s apart, once all is gone: back where the case began
  bool endsProgram = false;       // the close quits the program (the run's last case)
  const char* player = nullptr;   // the player the name question adds, if any
  // Instead of the close again, these presses, `gapMs` apart.
  std::vector<ReopenHand> then = {};
};

// The players there were before the first press and once all is gone.
struct DoubleClickRun {
  std::vector<std::string> playersBefore, playersAfter;
};

// Rows that show something acting after a close: a screen made, a button
// highlighted or pressed, a help page turned, a click on the level, an
// info screen closed, a name question's value changed, a level started.
const char* const kActingRows[] = {"OnCreateContent",      "OnHighlightButton", "OnButtonPress",
                                   "HelpScreen.lua: page", "OnObjectMouseDown", "OnDialogButtonPress InfoScreen",
                                   "OnSetValue",           "StartLevel"};

// Where the mouse rests after the double click: nothing of the menu, the
// study or their screens lies there.
constexpr int kRestX = 1010, kRestY = 12;

// Game time a double-click case takes beyond its reach and leave presses.
constexpr double kDoubleClickSeconds = 2.8;

double DoubleClickCaseSeconds(const DoubleClickCase& c) {
  return kDoubleClickSeconds + 0.6 * double(c.reach.size() + c.leave.size());
}

// A letter typed as text in the frame about to run.
void PushLetter(char letter) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.text[0] = letter;
  e.text.text[1] = '\0';
  Scenario::PushEvent(e);
}

std::string DoubleClickMarker(size_t index, const char* moment) {
  return "double click " + std::to_string(index) + " " + moment;
}

// Schedules case `index` from frame `start`: the reach presses, the name
// typed, the first press of the close 0.6 s after the last reach press
// (the screen has faded in), a letter in each of the ten frames from the
// first press on, the second press `gapMs` later, the mouse to rest two
// frames after it, and the leave presses 1.2 s after the first press.
// Log rows mark the moments, so that the checks read the case's own rows.
void ScheduleDoubleClick(Scenario& s, const DoubleClickCase& c, size_t index, int start, int frameMs,
                         DoubleClickRun& run) {
  const auto frames = [frameMs](double seconds) { return int(seconds * 1000.0 / frameMs + 0.5); };
  const auto mark = [&s, index](int frame, const char* moment) {
    s.Lua(frame, "Log('" + DoubleClickMarker(index, moment) + "')");
  };
  mark(start, "start");
  int at = start;
  for (const ReopenHand& hand : c.reach) {
    ReopenPress(s, at, hand);
    at += frames(0.6);
  }
  const int close = at;
  if (c.typed) s.Text(close - frames(0.3), c.typed);
  mark(close, "close");
  s.Call(close, [&run] { run.playersBefore = CProfileManager::GetInstance()->GetProfileNames(); });
  ReopenPress(s, close, c.close);
  for (int k = 0; k <= 10; ++k) s.Call(close + k, [] { PushLetter('q'); });
  const int gap = std::max(1, frames(c.gapMs / 1000.0));
  int second = close + gap;
  if (c.then.empty()) {
    ReopenPress(s, second, c.close);
  } else {
    for (size_t i = 0; i < c.then.size(); ++i) ReopenPress(s, close + gap * int(i + 1), c.then[i]);
    second = close + gap * int(c.then.size());
  }
  mark(second + 2, "rest");
  s.MouseMove(second + 2, kRestX, kRestY);
  at = close + frames(1.2);
  mark(at, "leave");
  s.Call(at, [&run] { run.playersAfter = CProfileManager::GetInstance()->GetProfileNames(); });
  for (const ReopenHand& hand : c.leave) {
    ReopenPress(s, at, hand);
    at += frames(0.6);
  }
}

// The rows of the run between two markers of a case (the whole case from
// "start" to the next case's start when `to` is null).
std::vector<std::string> RowsBetween(const Result& r, size_t index, const char* from, const char* to) {
  const std::string first = "Lua: " + DoubleClickMarker(index, from);
  const std::string last = to ? "Lua: " + DoubleClickMarker(index, to) : "Lua: " + DoubleClickMarker(index + 1, "start");
  std::vector<std::string> rows;
  bool in = false;
  for (const std::string& row : r.Rows("Info")) {
    if (row == first) in = true;
    else if (row == last) break;
    else if (in) rows.push_back(row);
  }
  return rows;
}

void CheckDoubleClick(const DoubleClickCase& c, size_t index, const DoubleClickRun& run, const Result& r) {
  SCOPED_TRACE(c.what);
  // The name given is the one the field showed at the press.
  std::vector<std::string> added;
  for (const std::string& name : run.playersAfter)
    if (std::find(run.playersBefore.begin(), run.playersBefore.end(), name) == run.playersBefore.end())
      added.push_back(name);
  if (!c.endsProgram) {
    EXPECT_EQ(added, c.player ? std::vector<std::string>{c.player} : std::vector<std::string>{});
  }
  const std::vector<std::string> whole = RowsBetween(r, index, "start", nullptr);
  if (c.acts) {
    EXPECT_EQ(std::count(whole.begin(), whole.end(), c.acts), 1) << "the close did not act once: " << c.acts;
  }
  // From the first press until everything is gone: nothing acts but the
  // close itself; until the mouse rests, nothing is even highlighted.
  const std::vector<std::string> afterClose = RowsBetween(r, index, "close", c.endsProgram ? nullptr : "leave");
  const std::vector<std::string> beforeRest = RowsBetween(r, index, "close", "rest");
  for (const std::string& row : afterClose) {
    if ((c.acts && row == c.acts) || std::find(c.allowed.begin(), c.allowed.end(), row) != c.allowed.end()) continue;
    for (const char* acting : kActingRows) {
      if (row.find(acting) == std::string::npos) continue;
      const bool hover = std::string(acting) == "OnHighlightButton";
      if (!hover || std::find(beforeRest.begin(), beforeRest.end(), row) != beforeRest.end())
        ADD_FAILURE() << "after the close: " << row;
    }
  }
}

// The cases one after another in one run of the program, on the main menu
// or in the study.
void RunReopenCases(const std::vector<ReopenCase>& cases, bool inLevel, int frameMs,
                    const std::vector<DoubleClickCase>& doubleClicks = {}) {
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
  int end = first + int(cases.size()) * perCase;
  std::vector<DoubleClickRun> doubleRuns(doubleClicks.size());
  for (size_t i = 0; i < doubleClicks.size(); ++i) {
    ScheduleDoubleClick(s, doubleClicks[i], i, end, frameMs, doubleRuns[i]);
    end += int(DoubleClickCaseSeconds(doubleClicks[i]) * 1000.0 / frameMs + 0.5);
  }
  s.Lua(end, "GetGameApp():Shutdown(true)");
  s.FrameLimit(end + 5);
  s.WallClockLimit(300);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  for (size_t i = 0; i < cases.size(); ++i) CheckReopen(cases[i], runs[i], r);
  for (size_t i = 0; i < doubleClicks.size(); ++i) CheckDoubleClick(doubleClicks[i], i, doubleRuns[i], r);
}

TEST(ScreenReopenScenarioTest, AScreenOpenedAgainFromTheMainMenuWhileItFadesOutKeepsToItself) {
  const std::vector<ReopenCase> cases = {
      {"options, the second freed first", kOptionsName, kNoHand, kMenuOptions, kOptionsOk, kNoHand, true, true,
       nullptr, kNoHand},
      {"options, the first freed first", kOptionsName, kNoHand, kMenuOptions, kOptionsOk, kNoHand, true, false,
       nullptr, kNoHand},
      // The players screen covers the menu's "Players" while it fades out,
      // but the menu's key for it still opens it.
      {"players, the second freed first", "PlayersScreen", kNoHand, kPlayersKey, kPlayersOk, kNoHand, true, true,
       nullptr, kNoHand},
      {"players, the first freed first", "PlayersScreen", kNoHand, kPlayersKey, kPlayersOk, kNoHand, true, false,
       nullptr, kNoHand},
      // The credits cover the whole menu while they fade out: the click on
      // "Credits" beneath them is lost, and the one meant to close the
      // second copy finds only the closing first one, which takes nothing.
      {"credits, the click on the menu lost, early", "Credits", kNoHand, kMenuCredits, kCreditsAnywhere, kNoHand,
       false, true, nullptr, kNoHand},
      {"credits, the click on the menu lost, late", "Credits", kNoHand, kMenuCredits, kCreditsAnywhere, kNoHand,
       false, false, nullptr, kNoHand},
      // The help screen has nothing over the menu's "Help".
      {"help, the second freed first", "Help", kNoHand, kMenuHelp, kHelpClose, kNoHand, true, true, nullptr,
       kNoHand},
      {"help, the first freed first", "Help", kNoHand, kMenuHelp, kHelpClose, kNoHand, true, false, nullptr,
       kNoHand},
  };
  // Then, in the same run, double clicks on what closes the menu's
  // screens, each press 100 to 400 ms after the first; the options' OK
  // lies over the menu's "Credits", the help's "Close" partly too, and the
  // credits close with a click anywhere, here on "Credits" again. The name
  // question takes a letter in each of the ten frames from its "OK", "No"
  // or Return on.
  const std::vector<DoubleClickCase> doubleClicks = {
      {"options OK, 150 ms", {kMenuOptions}, nullptr, kOptionsOk, 150,
       "Lua: OptionsScreen.lua: OptionScreen_OnButtonPress [OK]", {}, {}},
      {"options OK, 400 ms", {kMenuOptions}, nullptr, kOptionsOk, 400,
       "Lua: OptionsScreen.lua: OptionScreen_OnButtonPress [OK]", {}, {}},
      {"players OK, 250 ms", {kMenuPlayers}, nullptr, kPlayersOk, 250, nullptr, {}, {}},
      {"help Close, 300 ms", {kMenuHelp}, nullptr, kHelpClose, 300,
       "Lua: HelpScreen.lua: HelpScreen_OnButtonPress [HelpClose]", {}, {}},
      // Close, "Help" again and its Close, 300 ms apart: the help screen
      // has nothing over the menu's "Help", which opens it again while the
      // first fades out, and the last click is the new one's "Close",
      // never the menu's "Credits" beneath.
      {"help Close, Help, Close, 300 ms apart", {kMenuHelp}, nullptr, kHelpClose, 300, nullptr,
       {"Lua: MainMenu.lua: OnHighlightButton [Help]", "Lua: HelpScreen.lua: OnCreateContent",
        "Lua: HelpScreen.lua: HelpScreen_OnButtonPress [HelpClose]"},
       {},
       false, nullptr, {kMenuHelp, kHelpClose}},
      {"credits, 200 ms", {kMenuCredits}, nullptr, kMenuCredits, 200, nullptr, {}, {}},
      {"the quit question's No, 350 ms", {kMenuExit}, nullptr, kQuestionNo, 350, nullptr, {}, {}},
      {"the name question's OK, 100 ms", {kMenuPlayers, kPlayersNew}, "Bob", kQuestionYes, 100, nullptr, {},
       {kPlayersOk}, false, "Bob"},
      {"the name question's No, 200 ms", {kMenuPlayers, kPlayersNew}, "Po", kQuestionNo, 200, nullptr, {},
       {kPlayersOk}},
      {"the name question's Return, 300 ms", {kMenuPlayers, kPlayersNew}, "Dan", kReturn, 300, nullptr, {},
       {kPlayersOk}, false, "Dan"},
      {"the quit question's Yes, 250 ms", {kMenuExit}, nullptr, kQuestionYes, 250, nullptr, {}, {}, true},
  };
  RunReopenCases(cases, false, 20, doubleClicks);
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
  // The in-game menu closing still covers the level from Escape, but not
  // the panel's menu button, where it has nothing.
  const std::vector<ReopenCase> cases = {
      {"the in-game menu, the second freed first", "IngameMenu", kNoHand, kPanelMenu, kInGameResume, kNoHand, true,
       true, nullptr, kNoHand},
      {"the in-game menu, the first freed first", "IngameMenu", kNoHand, kPanelMenu, kInGameResume, kNoHand, true,
       false, nullptr, kNoHand},
      {"its options, the second freed first", kOptionsName, kEscape, kInGameOptions, kOptionsOk, kInGameResume, true,
       true, nullptr, kNoHand},
      {"its options, the first freed first", kOptionsName, kEscape, kInGameOptions, kOptionsOk, kInGameResume, true,
       false, nullptr, kNoHand},
  };
  // Then double clicks on the in-game menu's items, on what closes its
  // screens, and on Escape; the last quits to the main menu.
  const std::vector<DoubleClickCase> doubleClicks = {
      {"back to the game, 150 ms", {kEscape}, nullptr, kInGameResume, 150, nullptr, {}, {}},
      {"back to the game, 400 ms", {kEscape}, nullptr, kInGameResume, 400, nullptr, {}, {}},
      {"Escape, 250 ms", {kEscape}, nullptr, kEscape, 250, nullptr, {}, {}},
      {"its options' OK, 200 ms", {kEscape, kInGameOptions}, nullptr, kOptionsOk, 200,
       "Lua: OptionsScreen.lua: OptionScreen_OnButtonPress [OK]", {}, {kInGameResume}},
      {"its options, 300 ms", {kEscape}, nullptr, kInGameOptions, 300, "Lua: OptionsScreen.lua: OnCreateContent", {},
       {kOptionsOk, kInGameResume}},
      {"its exit, 300 ms", {kEscape}, nullptr, kInGameExit, 300, "Lua: DialogScreen.lua: OnCreateContent", {},
       {kQuestionNo, kInGameResume}},
      {"the quit question's No, 100 ms", {kEscape, kInGameExit}, nullptr, kQuestionNo, 100, nullptr, {},
       {kInGameResume}},
      // An info screen beneath closes on a click anywhere, but not on one
      // on the closing menu's button; the leave click closes it.
      {"back to the game over an info screen, 150 ms", {kShowInfo, kPanelOpensMenu}, nullptr, kInGameResume, 150,
       nullptr, {}, {kInGameResume}},
      {"the quit question's Yes, 350 ms", {kEscape, kInGameExit}, nullptr, kQuestionYes, 350, nullptr,
       {"Lua: MainMenu.lua: OnCreateContent"}, {}},
  };
  RunReopenCases(cases, true, 20, doubleClicks);
}

// The colour of the name field's frame in the name question on top, or 0.
uint32_t TopNameFieldColour() {
  auto* dialog = dynamic_cast<ScriptedInputDialog*>(Manager() ? Manager()->GetTopScreen() : nullptr);
  if (!dialog) return 0;
  // The field's centre, (512, 384 + 24).
  for (OrvexFramework::CEntity* child : dialog->GetChildren())
    if (child->GetX() == 512.0f && child->GetY() == 408.0f)
      if (auto* sprite = dynamic_cast<SpriteExEntity*>(child)) return sprite->GetColorValue();
  return 0;
}

// A refused letter turns the name field red for 0.8 s on the dialog's own
// timer. Question A refuses one, is answered "No" at once and fades out;
// the player asks again while it fades, and question B refuses one too. A
// closing question's timer calls nothing into the script, whose globals
// are B's by then: B's field stays red for its own 0.8 s. Then, three
// times, A is answered "No" within a few frames of its refusal, B comes in
// the first frame after A has left the screen stack, one long frame (a
// hitch) follows as B opens, and B refuses a letter and is answered "No"
// at once: B goes while A, still fading out, has its timer due, which
// then would colour B's field as it is freed (the sanitizer build reports
// any such use). Neither question's flash ends: both closed first.
TEST(ScreenReopenScenarioTest, ANameQuestionsRefusalFlashIsItsOwnAndEndsWithItsQuestion) {
  constexpr int kFrameMs = 20;
  // Frames from the refusal in A: A's "No" (answered 0.2 s later), "New
  // player" once A has left the stack, B's refusal.
  constexpr int kANo = 7, kNew = 20, kBRefuses = 22;
  constexpr int kPlayers = 150, kFirstNew = 180, kFirst = 215, kApart = 120;
  Scenario s;
  s.WithoutFirstScreen();
  s.Lua(1, levelscenario::MakePlayer("Alice"));
  s.Call(1, [] { new CMenuScreen("MenuScreen"); });
  s.FrameMs(kFrameMs);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  ReopenPress(s, kPlayers, kMenuPlayers);
  ReopenPress(s, kFirstNew, kPlayersNew);
  // B kept open.
  s.Text(kFirst, "/");
  ReopenPress(s, kFirst + kANo, kQuestionNo);
  ReopenPress(s, kFirst + kNew, kPlayersNew);
  s.Text(kFirst + kBRefuses, "/");
  std::map<int, uint32_t> colours;
  for (int after : {1, 30, 38, 45}) {
    const int frame = kFirst + kBRefuses + after;
    s.Call(frame, [&colours, after] { colours[after] = TopNameFieldColour(); });
  }
  s.Lua(kFirst + kApart - 2, "Log('the flash over')");
  ReopenPress(s, kFirst + kApart - 1, kQuestionNo);
  ReopenPress(s, kFirst + kApart + 20, kPlayersNew);
  // B answered at once, a hitch as it opens: "New player" in the first
  // frame after A has left the screen stack, the long frame next, in which
  // B refuses, and B's "No" in the frame after.
  int start = kFirst + kApart + 50;
  struct Hitch {
    int aNo;       // frames after the refusal in A
    bool atOnce;  // B refuses and is answered in one frame
    int newAt = -1;
  };
  std::vector<Hitch> hitches = {{4, false}, {4, true}, {5, true}};
  for (Hitch& hitch : hitches) {
    const int from = start;
    s.Text(from, "/");
    ReopenPress(s, from + hitch.aNo, kQuestionNo);
    s.EachFrame([&s, &hitch, from](int frame) {
      if (frame <= from + hitch.aNo || !Manager()) return;
      if (hitch.newAt < 0 && TopScreenName() == "PlayersScreen") {
        hitch.newAt = frame;
        ReopenPushPress(kPlayersNew);
        s.LongFrame(frame + 1, 250);
      } else if (hitch.newAt >= 0 && frame == hitch.newAt + 1) {
        PushLetter('/');
        if (hitch.atOnce) ReopenPushPress(kQuestionNo);
      } else if (hitch.newAt >= 0 && frame == hitch.newAt + 2 && !hitch.atOnce) {
        ReopenPushPress(kQuestionNo);
      }
    });
    ReopenPress(s, from + 70, kPlayersNew);
    start += kApart;
  }
  s.Lua(start, "GetGameApp():Shutdown(true)");
  s.FrameLimit(start + 5);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  constexpr uint32_t kRed = 0xFFFF5040u, kPlain = 0xFFFFFFFFu;
  EXPECT_EQ(colours[1], kRed) << "B's refusal";
  EXPECT_EQ(colours[30], kRed) << "0.6 s into B's refusal, past A's time";
  EXPECT_EQ(colours[38], kRed) << "0.76 s into B's refusal";
  EXPECT_EQ(colours[45], kPlain) << "0.9 s into B's refusal";
  // One flash ended while its question was open: B's own.
  std::vector<std::string> ends;
  bool over = false;
  for (const std::string& row : r.Rows("Info")) {
    if (row == "Lua: the flash over") over = true;
    if (row == "Lua: InputDialog.lua: InputDialog_OnRefusalOver") ends.push_back(over ? "after" : "before");
  }
  EXPECT_EQ(ends, std::vector<std::string>{"before"});
}

}  // namespace
