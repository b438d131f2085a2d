// The developer console on a started headless engine and a real Lua state:
// keys and characters injected as SDL events and taken from the engine's
// queue by the console's own update, lines run by the script function
// "ProcessConsoleCommand", the output limit, blocking a script, the
// clipboard, and the band, lines and prompt read back as pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Console.h"
#include "engine/kes.h"
#include "engine/kesFont.h"
#include "framework/FontTable.h"
#include "framework/ResourceManager.h"
#include "platform/Clipboard.h"
#include "platform/GLDevice.h"
#include "support/FrontedEngineFixture.h"
#include "support/LuaTestSupport.h"
#include "support/test_support.h"

namespace {

// The engine calls plain function pointers, so the fixture installs FrameFunc and RenderFunc once
// and each test changes their behaviour through these globals. A true answer is what RunFrame's
// hook gives to let System_Start return after one frame, and FrameFunc gives the same answer when
// no hook is set.
std::function<bool()> g_frame;
bool FrameFunc() { return g_frame ? g_frame() : true; }
std::function<void()> g_render;
// The render hook can only watch the console or push input, because RenderFunc's answer stays
// false whatever g_render does; the blocking tests count frames and feed keys from here.
bool RenderFunc() {
  if (g_render) g_render();
  return false;
}

// The commands the console knows, and a "ProcessConsoleCommand" that
// records every line it gets and answers it.
const char kConsoleScript[] = R"(
seen = {}
function RegisterConsoleCommands()
  Console:RegisterCommand("help")
  Console:RegisterCommand("profiling")
  Console:RegisterCommand("proc")
  Console:RegisterCommand("help")
end
function ProcessConsoleCommand(line)
  seen[#seen + 1] = line
  if line == "fail" then error("the command failed") end
  return "ran " .. line
end
)";

// One input step: a key press (down and up) with modifiers, or text typed
// as key presses.
struct Step {
  SDL_Keycode key = SDLK_UNKNOWN;
  Uint16 mod = KMOD_NONE;
  std::string text;      // typed as key presses (lower-case letters, digits, space)
  std::string textInput; // an SDL text-input event following the key press
};
// Press keeps the modifier on the key event itself; PushStep adds separate key events only for
// Ctrl, so a Shift modifier travels on the key alone, as in the braces case.
Step Press(SDL_Keycode key, Uint16 mod = KMOD_NONE) { return Step{key, mod, "", ""}; }
// Each character is pushed as its own keycode. This works for lower-case letters, digits and space
// because SDL's keycodes for those equal the characters.
Step Type(const std::string& text) { return Step{SDLK_UNKNOWN, KMOD_NONE, text, ""}; }
// Pairs a key press with an SDL_TEXTINPUT event that carries the given UTF-8, for characters that
// no single plain keycode produces.
Step TypeAs(SDL_Keycode key, const std::string& utf8) { return Step{key, KMOD_NONE, "", utf8}; }
Step Enter() { return Press(SDLK_RETURN); }

// Fills the scancode from the keycode as well, so the two fields of the pushed event agree.
void PushKey(SDL_Keycode key, Uint16 mod, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// SDL_strlcpy cuts text longer than the event's fixed buffer and always ends it with a null.
void PushText(const std::string& utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8.c_str(), sizeof e.text.text);
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Text steps ignore key and mod and return early. Other steps wrap the key in its own left-Ctrl
// down and up when mod has a Ctrl bit. Any text-input event goes between the key's down and up
// events.
void PushStep(const Step& step) {
  if (!step.text.empty()) {
    for (char c : step.text) {
      PushKey(SDL_Keycode(c), KMOD_NONE, true);
      PushKey(SDL_Keycode(c), KMOD_NONE, false);
    }
    return;
  }
  if (step.mod & KMOD_CTRL) PushKey(SDLK_LCTRL, step.mod, true);
  PushKey(step.key, step.mod, true);
  if (!step.textInput.empty()) PushText(step.textInput);
  PushKey(step.key, step.mod, false);
  if (step.mod & KMOD_CTRL) PushKey(SDLK_LCTRL, KMOD_NONE, false);
}

// Every console test runs on a started headless engine and a fresh Lua state that has
// kConsoleScript loaded.
class ConsoleTest : public FrontedEngineFixture {
 protected:
  ConsoleTest() {
    // 1024 by 768 matches the area the drawing test reads back and indexes as rows of 1024 pixels.
    engineOptions.width = 1024;
    engineOptions.height = 768;
    engineOptions.frameFunc = &FrameFunc;
    engineOptions.renderFunc = &RenderFunc;
  }
  void SetUp() override {
    // The script is loaded before the engine and the console exist, so RegisterConsoleCommands and
    // ProcessConsoleCommand are already defined when the console is created and activated below.
    luatest::OpenTestLog();
    ASSERT_NE(luatest::FreshScriptState(), nullptr);
    luatest::RunLua(kConsoleScript);
    FrontedEngineFixture::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // console is still null here, so this frame lets the engine take the window's start-up events
    // and none of them reach a console.
    RunFrame();  // the window's own start-up events
    CConsole::InstallScriptErrorHook();
    // The console is a process-wide instance that TearDown destroys; the fixture only borrows the
    // pointer.
    console = CConsole::GetInstance();
    console->SetVisible(true);
    console->Activate();
  }
  void TearDown() override {
    // The hooks are globals that outlive the fixture. Clearing them first keeps a later frame from
    // running a lambda that captured this fixture or a finished test's locals.
    g_frame = nullptr;
    g_render = nullptr;
    CConsole::Destroy();
    FrontedEngineFixture::TearDown();
    luatest::CloseTestLog();
  }

  // One frame in which the console takes the queue (every event pushed so
  // far is handled by the engine before the frame runs).
  void RunFrame() {
    // The pause check happens every frame: a paused console gets no Update, which leaves the
    // engine queue for any other reader, as the paused test shows.
    g_frame = [this] {
      if (console && !console->IsPaused()) console->Update(kes->Timer_GetDelta());
      return true;
    };
    kes->System_Start();
  }
  // All steps are queued before the single frame, so the console's one Update sees them in the
  // order they were pushed.
  void Run(const std::vector<Step>& steps) {
    for (const Step& step : steps) PushStep(step);
    RunFrame();
  }
  // Reads the script's seen table by its length and then by index; Lua arrays start at 1, so the
  // loop runs from 1 to n.
  static std::vector<std::string> Seen() {
    std::vector<std::string> lines;
    const int n = std::stoi(luatest::Eval("#seen"));
    for (int i = 1; i <= n; ++i) lines.push_back(luatest::Eval("seen[" + std::to_string(i) + "]"));
    return lines;
  }

  CConsole* console = nullptr;
  // The engine front the console reaches the engine through.
};

// ---- Keys and characters ----

struct KeysCase {
  const char* name;
  std::vector<Step> steps;
  // editLine is the line left once the steps have run; history lists the kept lines oldest first.
  std::string editLine;
  std::vector<std::string> history;
};
void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

// Each row below gets its own fresh fixture, console and Lua state.
class ConsoleKeysTest : public ConsoleTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(ConsoleKeysTest, LeavesTheEditLineAndHistory) {
  const KeysCase& c = GetParam();
  Run(c.steps);
  EXPECT_EQ(console->GetEditLine(), c.editLine);
  EXPECT_EQ(console->GetHistory(), c.history);
}

// The registered names are help, profiling and proc. "pr" matches the last two, and completion
// picks profiling, the earlier one, plus one space. Each Up steps one entry older and stops at
// "one". From "one", Down gives "two", and a further Down past the newest entry clears the line. A
// repeated entry is kept once. Enter trims spaces before the line is run and stored, and a line of
// only spaces is neither run nor kept. Shift with the bracket keys types braces, and the backquote
// key is swallowed with or without Shift.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleKeysTest,
    ::testing::Values(
        KeysCase{"tab_completes_to_the_second_of_three_names_with_one_space",
                 {Type("pr"), Press(SDLK_TAB)}, "profiling ", {}},
        KeysCase{"tab_on_an_empty_line_does_nothing", {Press(SDLK_TAB)}, "", {}},
        KeysCase{"tab_without_a_match_keeps_the_line", {Type("zz"), Press(SDLK_TAB)}, "zz", {}},
        KeysCase{"up_stops_at_the_oldest_entry",
                 {Type("one"), Enter(), Type("two"), Enter(), Press(SDLK_UP), Press(SDLK_UP), Press(SDLK_UP)},
                 "one", {"one", "two"}},
        KeysCase{"down_past_the_newest_empties_the_line",
                 {Type("one"), Enter(), Type("two"), Enter(), Press(SDLK_UP), Press(SDLK_UP), Press(SDLK_DOWN),
                  Press(SDLK_DOWN)},
                 "", {"one", "two"}},
        KeysCase{"down_steps_forward_through_the_history",
                 {Type("one"), Enter(), Type("two"), Enter(), Press(SDLK_UP), Press(SDLK_UP), Press(SDLK_DOWN)},
                 "two", {"one", "two"}},
        KeysCase{"a_repeated_line_is_kept_once",
                 {Type("one"), Enter(), Type("one"), Enter(), Press(SDLK_UP), Press(SDLK_UP)}, "one", {"one"}},
        KeysCase{"backspace_removes_the_last_character", {Type("abc"), Press(SDLK_BACKSPACE)}, "ab", {}},
        KeysCase{"backspace_on_an_empty_line_does_nothing", {Press(SDLK_BACKSPACE)}, "", {}},
        KeysCase{"enter_trims_the_line_before_it_runs", {Type("  help  "), Enter()}, "", {"help"}},
        KeysCase{"an_empty_line_is_not_kept", {Type("   "), Enter()}, "", {}},
        KeysCase{"characters_above_125_are_ignored", {Type("a"), TypeAs(SDLK_b, "~"), TypeAs(SDLK_c, "\xC3\xA9")}, "a", {}},
        KeysCase{"braces_are_typed", {Press(SDLK_LEFTBRACKET, KMOD_LSHIFT), Press(SDLK_RIGHTBRACKET, KMOD_LSHIFT)}, "{}", {}},
        KeysCase{"the_tester_key_is_swallowed", {Type("a"), Press(SDLK_BACKQUOTE), Press(SDLK_BACKQUOTE, KMOD_LSHIFT), Type("b")},
                 "ab", {}},
        KeysCase{"v_without_ctrl_is_typed", {Type("v")}, "v", {}}),
    [](const ::testing::TestParamInfo<KeysCase>& info) { return std::string(info.param.name); });

struct HandleKeyCase {
  const char* name;
  // key is an engine key code handed straight to HandleKey; handled is the expected answer.
  int key;
  bool handled;
};
void PrintTo(const HandleKeyCase& c, std::ostream* os) { *os << c.name; }

class ConsoleHandleKeyTest : public ConsoleTest, public ::testing::WithParamInterface<HandleKeyCase> {};

// Builds the engine's own keydown record and calls HandleKey directly, skipping SDL and the queue,
// so only the console's decision to take or pass the key is checked.
TEST_P(ConsoleHandleKeyTest, AnswersWhetherItHandledTheKey) {
  kesInputEvent event{};
  event.type = INPUT_KEYDOWN;
  event.key = GetParam().key;
  EXPECT_EQ(console->HandleKey(event), GetParam().handled);
}

// As the row names say, tab, up, down and the tester key are taken. Backspace lies below the
// handled range and the open bracket above it. Zero, a plain letter and v without Ctrl are passed
// on.
INSTANTIATE_TEST_SUITE_P(Table, ConsoleHandleKeyTest,
                         ::testing::Values(HandleKeyCase{"tab", 9, true}, HandleKeyCase{"up", 38, true},
                                           HandleKeyCase{"down", 40, true}, HandleKeyCase{"tester_key", 192, true},
                                           HandleKeyCase{"backspace_below_the_range", 8, false},
                                           HandleKeyCase{"zero", 0, false},
                                           HandleKeyCase{"open_bracket_above_the_range", 219, false},
                                           HandleKeyCase{"letter_a", 65, false},
                                           HandleKeyCase{"v_without_ctrl", 86, false}),
                         [](const ::testing::TestParamInfo<HandleKeyCase>& info) { return std::string(info.param.name); });

// ---- Lines, commands and output ----

TEST_F(ConsoleTest, RegisteredNamesAreKeptOnceInRegistrationOrder) {
  // help was registered twice by the script but is listed once, in the position of its first
  // registration.
  EXPECT_EQ(console->GetCommands(), (std::vector<std::string>{"help", "profiling", "proc"}));
  // The console is exposed to Lua as a userdata global named Console; the script's RegisterCommand
  // calls go through it.
  EXPECT_EQ(luatest::Eval("type(Console)"), "userdata");
}

TEST_F(ConsoleTest, TypedLinesReachTheScriptTrimmedAndItsAnswerIsLogged) {
  // Leading and trailing spaces are trimmed before the script receives each line, as the script's
  // seen table shows.
  Run({Type(" help"), Enter(), Type("fail "), Enter(), Type("proc"), Enter()});
  EXPECT_EQ(Seen(), (std::vector<std::string>{"help", "fail", "proc"}));
  ASSERT_GE(console->GetOutput().size(), 3u);
  // Output is kept newest first: the last command's answer, "ran proc", is at index 0, and the
  // first command's answer, "ran help", is at index 2.
  EXPECT_EQ(console->GetOutput()[0], "ran proc");
  // The failing command reached the console through the script host.
  EXPECT_NE(console->GetOutput()[1].find("the command failed"), std::string::npos) << console->GetOutput()[1];
  EXPECT_EQ(console->GetOutput()[2], "ran help");
  // The script error is also written to the test log under Error.
  EXPECT_FALSE(luatest::LogTexts("Error").empty());
}

TEST_F(ConsoleTest, TheTwentySixthLineDropsTheOldest) {
  for (int i = 1; i <= 26; ++i) console->Log("line " + std::to_string(i));
  ASSERT_EQ(console->GetOutput().size(), CConsole::kMaxOutputLines);
  EXPECT_EQ(console->GetOutput().front(), "line 26");
  EXPECT_EQ(console->GetOutput().back(), "line 2");
}

// With the console paused, the test installs a frame hook that drains the engine queue itself. The
// typed "a" arrives there as key code 'A', and the edit line stays empty, so a paused console
// takes nothing from the queue.
TEST_F(ConsoleTest, WhilePausedTheQueueIsLeftAlone) {
  console->SetPaused(true);
  PushStep(Type("a"));
  std::vector<int> keysSeen;
  g_frame = [&] {
    kesInputEvent event;
    while (kes->Input_GetEvent(&event))
      if (event.type == INPUT_KEYDOWN) keysSeen.push_back(event.key);
    return true;
  };
  kes->System_Start();
  EXPECT_EQ(keysSeen, std::vector<int>{'A'});
  EXPECT_EQ(console->GetEditLine(), "");
}

// ---- The clipboard ----

struct PasteCase {
  // clipboard is what is placed on the system clipboard; editLine is the line after typing "x" and
  // then pasting.
  const char* name;
  std::string clipboard;
  std::string editLine;
};
void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class ConsolePasteTest : public ConsoleTest, public ::testing::WithParamInterface<PasteCase> {};

// The line starts as "x" so each case shows that a paste appends rather than replaces. Ctrl+V is
// sent with its own left-Ctrl down and up events.
TEST_P(ConsolePasteTest, CtrlVAppendsWhatTypingCouldAdd) {
  ASSERT_TRUE(plat::SetClipboardText(GetParam().clipboard));
  Run({Type("x"), Press(SDLK_v, KMOD_LCTRL)});
  EXPECT_EQ(console->GetEditLine(), GetParam().editLine);
  EXPECT_EQ(Seen(), std::vector<std::string>{}) << "a paste never runs a line";
}

// Going by the rows, a paste keeps only the characters that typing could enter. Line breaks, tab
// and other control characters are dropped, as are characters outside the typable range, while "}"
// is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsolePasteTest,
    ::testing::Values(PasteCase{"an_empty_clipboard_changes_nothing", "", "x"},
                      PasteCase{"plain_text_is_appended", "help me", "xhelp me"},
                      PasteCase{"line_breaks_and_controls_are_dropped", "ab\r\ncd\t\x1b}~", "xabcd}"},
                      PasteCase{"latin_letters_outside_the_range_are_dropped", "caf\xE9", "xcaf"}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

// ---- Blocking ----

TEST_F(ConsoleTest, BlockingWaitsForYAndDiscardsOtherLines) {
  // Frame by frame in the nested loop: "Y" first, then " y ".
  int frames = 0;
  // BlockExecution runs its own loop of frames and returns only once unblocked, so all input in
  // this test is pushed from the render hook, which that loop calls every frame.
  bool blockedAfterUpperY = false;
  g_render = [&] {
    ++frames;
    // Frame 1 sends Shift+Y and Enter. Frame 2 records that the console is still blocked, then
    // sends " y " and Enter. The next frame's update accepts the trimmed y and ends the loop
    // before that frame renders, so frames stays at 2.
    if (frames == 1) {
      PushStep(Press(SDLK_y, KMOD_LSHIFT));
      PushStep(Enter());
    } else if (frames == 2) {
      blockedAfterUpperY = console->IsBlocked();
      PushStep(Type(" y "));
      PushStep(Enter());
    } else if (frames > 20) {
      console->Unblock();  // guard: never hang the test
    }
  };
  // The frame function is read before blocking and compared afterwards, showing that the nested
  // loop restores the frame function that was in place before the block.
  bool (*frameBefore)() = kes->System_GetStateFunc(KES_FRAMEFUNC);
  console->BlockExecution("@data/Scripts/Test.lua", 7);
  EXPECT_TRUE(blockedAfterUpperY);
  EXPECT_EQ(frames, 2) << "the frame that resumes ends the loop before its render";
  EXPECT_FALSE(console->IsBlocked());
  EXPECT_EQ(console->GetHistory(), std::vector<std::string>{}) << "lines typed while blocked are not kept";
  EXPECT_EQ(Seen(), std::vector<std::string>{});
  // The prompt quotes the source and line exactly as they were passed and is the newest output
  // line.
  EXPECT_EQ(console->GetOutput().front(), "Script execution blocked at @data/Scripts/Test.lua line: 7. Continue?");
  EXPECT_TRUE(console->IsVisible());
  EXPECT_EQ(kes->System_GetStateFunc(KES_FRAMEFUNC), frameBefore);
}

TEST_F(ConsoleTest, BlockingFromAScriptNamesItsSourceAndLine) {
  int frames = 0;
  g_render = [&] {
    if (++frames == 1) {
      PushStep(Type("y"));
      PushStep(Enter());
    } else if (frames > 20) {
      console->Unblock();
    }
  };
  luatest::RunLua("local a = 1\nConsole:BlockExecution()\nafter_block = true");
  EXPECT_EQ(luatest::Eval("after_block"), "true");
  std::string expected = "Script execution blocked at ";
  expected += "local a = 1\nConsole:BlockExecution()\nafter_block = true";
  expected += " line: 2. Continue?";
  EXPECT_EQ(console->GetOutput().front(), expected);
}

TEST_F(ConsoleTest, ASecondBlockWhileBlockedOnlyLogs) {
  int frames = 0;
  int nestedLoopsSeen = 0;
  g_render = [&] {
    ++frames;
    if (frames == 1) {
      // Inside the outer block's loop, a second BlockExecution has to return at once. The frame
      // function is still the outer loop's, which counts as one for nestedLoopsSeen. The single
      // "y" then releases the outer block, so frames stays at 1.
      bool (*outer)() = kes->System_GetStateFunc(KES_FRAMEFUNC);
      console->BlockExecution("@inner.lua", 2);  // must return at once
      if (kes->System_GetStateFunc(KES_FRAMEFUNC) == outer) ++nestedLoopsSeen;
      PushStep(Type("y"));
      PushStep(Enter());
    } else if (frames > 20) {
      console->Unblock();
    }
  };
  console->BlockExecution("@outer.lua", 1);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(nestedLoopsSeen, 1);
  ASSERT_GE(console->GetOutput().size(), 2u);
  // Both prompts are logged, with the inner one newest at index 0.
  EXPECT_EQ(console->GetOutput()[0], "Script execution blocked at @inner.lua line: 2. Continue?");
  EXPECT_EQ(console->GetOutput()[1], "Script execution blocked at @outer.lua line: 1. Continue?");
}

// ---- Drawing ----

TEST_F(ConsoleTest, DrawsTheBandTheGreenLinesAndTheWhitePrompt) {
  // A one-letter line and a twenty-letter line make the two output rows different widths, so their
  // pixels can be told apart by column.
  console->Log("W");
  console->Log("WWWWWWWWWWWWWWWWWWWW");
  console->SetEditLine("WWWW");
  CResourceManager::FontPointer font(CResourceManager::GetInstance(), "SystemFont");
  ASSERT_FALSE(font.IsEmpty());
  // The font's colour and scale are set to unusual values beforehand, so the test can check at the
  // end that Render puts them back.
  font.GetValue()->SetColor(0xFF123456);
  font.GetValue()->SetScale(1.25f);
  kes->Gfx_BeginScene();
  kes->Gfx_Clear(0xFF000000);
  console->Render(1);
  kes->Gfx_EndScene();
  // Pixels come back as rows of 1024. at() masks off alpha, so every check compares RGB only.
  std::vector<uint32_t> px = engine_.Device()->ReadPixels(0, 0, 1024, 768);
  auto at = [&](int x, int y) { return px[size_t(y) * 1024 + size_t(x)] & 0xFFFFFFu; };

  const float h = font.GetValue()->GetHeight();
  // The band is the font height plus 100 tall. Above that edge only the blue channel may be
  // nonzero, and a sample 5 rows below the edge must be black.
  const int bandBottom = int(h + 100.0f);
  // The band over black: a dark blue tint; black below it.
  EXPECT_NE(at(1000, 5), 0u);
  EXPECT_EQ(at(1000, 5) & 0xFFFF00u, 0u) << std::hex << at(1000, 5);
  EXPECT_EQ(at(1000, bandBottom + 5), 0u);

  // Classifies the text pixels of a row band.
  auto countIn = [&](int y0, int y1, int x0, int x1, bool white) {
    int n = 0;
    // Rows start no lower than 0, so a tall font cannot make the loop read a negative row.
    for (int y = std::max(0, y0); y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t c = at(x, y);
        const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
        // White means all three channels are above 128; green means green above 96 with red below
        // 64.
        if (white ? (r > 128 && g > 128 && b > 128) : (g > 96 && r < 64)) ++n;
      }
    return n;
  };
  // Output rows are 70% of the font height apart and stack upward from y 100, newest first. A font
  // height of 20, for example, gives lineH 14, the newest row from 86 to 100, the oldest from 72
  // to 86, and the prompt from 100 to bandBottom 120.
  const int lineH = int(h * 0.7f);
  const int newestTop = 100 - lineH;
  const int oldestTop = 100 - 2 * lineH;
  // The newest (long) line lies directly above the prompt, the oldest
  // (one letter) above it; the prompt below 100 is white.
  EXPECT_GT(countIn(newestTop, 100, 100, 400, false), 0) << "newest line's far part";
  // The single W never reaches x 100, so its row has no green in that span, only near the left
  // edge.
  EXPECT_EQ(countIn(oldestTop, newestTop, 100, 400, false), 0) << "the oldest line is short";
  EXPECT_GT(countIn(oldestTop, newestTop, 10, 40, false), 0) << "the oldest line's letter";
  EXPECT_GT(countIn(100, bandBottom, 10, 200, true), 0) << "the prompt";
  // Finding no white above 100 confirms the edit line is drawn only in the prompt row.
  EXPECT_EQ(countIn(newestTop, 100, 10, 400, true), 0) << "no white above the prompt";
  // The font's own settings are put back.
  EXPECT_EQ(font.GetValue()->GetColor(), 0xFF123456u);
  EXPECT_EQ(font.GetValue()->GetScale(), 1.25f);
}

}  // namespace
