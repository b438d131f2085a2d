// The input dialog from a real input script: what typing one key per frame
// and several keys within one frame does to the value and to the script's
// "OnSetValue", typing while another screen covers the dialog, and which
// presses close it and report the value.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/QuestionListener.h"
#include "game/screens/ScriptedInputDialog.h"
#include "support/EngineAccess.h"
#include "support/GameManagerTestSupport.h"
#include "support/ProgramHarness.h"

using programtest::Result;
using programtest::Scenario;

namespace {

const char kInputScriptPath[] = "data/Scripts/Screens/InputDialog.lua";

// The note over the name dialog: one button, and the texts it is given.
const char kNoteScriptPath[] = "data/Scripts/Screens/OKScreen.lua";
const char kNoteScript[] = R"(
function OnCreateContent() dialogScreen:AddButton(512, 500, 1, "", "", "", "YES") end
function OnSetCaptionText(text) end
function OnSetQuestionText(text) noteText = text end
function OnUpdate(dt) end
)";

// Logs the values it is given, so that the scenarios read them back as rows.
const char kInputScript[] = R"(
calls = calls or {}
function OnCreateContent()
  table.insert(calls, "OnCreateContent")
  dialogScreen:AddButton(400, 500, 1, "", "", "", "YES")
  dialogScreen:AddButton(620, 500, 1, "", "", "", "NO")
end
function OnSetCaptionText(text) table.insert(calls, "caption " .. text) end
function OnSetQuestionText(text) table.insert(calls, "question " .. text) end
function OnSetValue(text)
  table.insert(calls, "value " .. text)
  Log("OnSetValue [" .. text .. "]")
end
function OnUpdate(dt) end
function OnFreeContent() end
)";

// What the listener heard, in order: "input <id> <value>" or "answer <id>".
class DialogRecordingListener : public OrvexFramework::CQuestionListener {
 public:
  void OnInput(const std::string& id, const std::string& value) override {
    heard.push_back("input " + id + " [" + value + "]");
  }
  void OnAnswer(const std::string& id, bool yes) override {
    heard.push_back("answer " + id + (yes ? " yes" : " no"));
  }
  std::vector<std::string> heard;
};

// One key as a player types it: the key down, the text it types (none for
// keys that type nothing), the key up.
struct TypedKey {
  SDL_Keycode key;
  Uint16 mods;
  const char* text;  // UTF-8; null: no text event
};

const TypedKey kA{SDLK_a, KMOD_NONE, "a"};
const TypedKey kB{SDLK_b, KMOD_NONE, "b"};
const TypedKey kOne{SDLK_1, KMOD_NONE, "1"};
const TypedKey kBang{SDLK_1, KMOD_LSHIFT, "!"};
const TypedKey kL{SDLK_l, KMOD_NONE, "l"};
const TypedKey kM{SDLK_m, KMOD_NONE, "m"};
const TypedKey kSpace{SDLK_SPACE, KMOD_NONE, " "};
// The key that types an accented letter in a French layout.
const TypedKey kEAcute{SDLK_2, KMOD_NONE, "\xC3\xA9"};
const TypedKey kBackspace{SDLK_BACKSPACE, KMOD_NONE, nullptr};

void Type(Scenario& s, int frame, const TypedKey& k) {
  s.Key(frame, k.key, k.mods, true);
  if (k.text) s.Text(frame, k.text);
  s.Key(frame, k.key, k.mods, false);
}

// The values the script was given, in order, from the run's rows.
std::vector<std::string> ValuesShown(const Result& r) {
  std::vector<std::string> values;
  const std::string prefix = "Lua: OnSetValue [";
  for (const std::string& row : r.Rows("Info"))
    if (row.rfind(prefix, 0) == 0)
      values.push_back(row.substr(prefix.size(), row.size() - prefix.size() - 1));
  return values;
}

Scenario InputScenario() {
  Scenario s;
  s.Base("tests/game/fixtures/minimal").WithoutFirstScreen();
  s.WriteFile(kInputScriptPath, kInputScript);
  return s;
}

struct TypingCase {
  const char* title;
  const char* initial;
  std::vector<TypedKey> keys;      // one per frame
  std::vector<std::string> shown;  // what "OnSetValue" gets, the initial value first
};

class ScriptedInputDialogTypingTest : public ::testing::TestWithParam<TypingCase> {};

TEST_P(ScriptedInputDialogTypingTest, TakesOneCharacterPerFrameAndShowsEveryChangeWithTheCaret) {
  const TypingCase& c = GetParam();
  ScriptedInputDialog* dialog = nullptr;
  std::string value;
  Scenario s = InputScenario();
  s.FrameLimit(int(c.keys.size()) + 8);
  s.Call(1,
         [&] { dialog = new ScriptedInputDialog("MGS_NEW_PLAYER_NAME", "Name", c.initial, nullptr, false); });
  for (size_t i = 0; i < c.keys.size(); ++i) Type(s, 3 + int(i), c.keys[i]);
  s.Call(int(c.keys.size()) + 5, [&] { value = dialog->GetValue(); });
  const Result r = s.Run();
  EXPECT_EQ(ValuesShown(r), c.shown);
  const std::string& last = c.shown.back();
  EXPECT_EQ(value, last.substr(0, last.size() - 1));
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
}

void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.title; }

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedInputDialogTypingTest,
    ::testing::Values(TypingCase{"letters_and_digits_are_taken_and_a_bang_is_not",
                                 "",
                                 {kA, kB, kOne, kBang},
                                 {"|", "a|", "ab|", "ab1|"}},
                      TypingCase{"the_twelfth_character_is_taken_and_the_thirteenth_is_not",
                                 "abcdefghijk",
                                 {kL, kM},
                                 {"abcdefghijk|", "abcdefghijkl|"}},
                      TypingCase{"a_space_is_refused_and_an_accented_letter_is_taken_as_typed",
                                 "ab",
                                 {kSpace, kEAcute, kA},
                                 {"ab|", "ab\xE9|", "ab\xE9" "a|"}},
                      TypingCase{"backspace_drops_the_last_character_and_on_an_empty_value_calls_nothing",
                                 "ab",
                                 {kBackspace, kBackspace, kBackspace, kBackspace},
                                 {"ab|", "a|", "|"}}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.title); });

// Keys typed faster than the frame rate: a paste, a burst of key repeats or
// a typing tool put several presses into one frame, and each must count.
struct BurstCase {
  const char* title;
  const char* initial;
  std::vector<SDL_Event> events;  // all in one frame
  std::string value;              // the value afterwards
};

// The events are made before the program's window exists; they are aimed
// at it when they are sent.
SDL_Event KeyDown(SDL_Keycode key, bool repeat = false, Uint16 mods = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.mod = mods;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  return e;
}

SDL_Event KeyUp(SDL_Keycode key, Uint16 mods = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.keysym.mod = mods;
  e.key.state = SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  return e;
}

SDL_Event TextOf(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  return e;
}

void SendToProgram(const std::vector<SDL_Event>& events) {
  SDL_Window* window = testsupport::EngineWindow();
  const Uint32 id = window ? SDL_GetWindowID(window) : 0;
  for (SDL_Event e : events) {
    if (e.type == SDL_TEXTINPUT)
      e.text.windowID = id;
    else
      e.key.windowID = id;
    Scenario::PushEvent(e);
  }
}

// Each key typed as a player's keyboard sends it: down, its text, up; a
// capital with Shift held, '!' as Shift+1, '\b' as Backspace.
std::vector<SDL_Event> Typed(const std::string& keys) {
  std::vector<SDL_Event> events;
  for (char c : keys) {
    SDL_Keycode key = SDL_Keycode(c);
    Uint16 mods = KMOD_NONE;
    if (c >= 'A' && c <= 'Z') {
      key = SDL_Keycode(c - 'A' + 'a');
      mods = KMOD_LSHIFT;
    } else if (c == '!') {
      key = SDLK_1;
      mods = KMOD_LSHIFT;
    } else if (c == '\b') {
      key = SDLK_BACKSPACE;
    }
    events.push_back(KeyDown(key, false, mods));
    if (c != '\b') events.push_back(TextOf(std::string(1, c).c_str()));
    events.push_back(KeyUp(key, mods));
  }
  return events;
}

// One key held until the keyboard repeats it `times` times in all.
std::vector<SDL_Event> Repeated(SDL_Keycode key, const char* text, int times) {
  std::vector<SDL_Event> events;
  for (int i = 0; i < times; ++i) {
    events.push_back(KeyDown(key, i > 0));
    events.push_back(TextOf(text));
  }
  events.push_back(KeyUp(key));
  return events;
}

class ScriptedInputDialogBurstTest : public ::testing::TestWithParam<BurstCase> {};

TEST_P(ScriptedInputDialogBurstTest, TakesEveryCharacterTypedWithinOneFrameInOrder) {
  const BurstCase& c = GetParam();
  ScriptedInputDialog* dialog = nullptr;
  std::string value;
  Scenario s = InputScenario();
  s.FrameLimit(8);
  s.Call(1, [&] { dialog = new ScriptedInputDialog("MGS_NEW_PLAYER_NAME", "Name", c.initial, nullptr, false); });
  s.Call(3, [&] { SendToProgram(c.events); });
  s.Call(4, [&] { value = dialog->GetValue(); });
  const Result r = s.Run();
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(ValuesShown(r), (std::vector<std::string>{std::string(c.initial) + "|", c.value + "|"}))
      << "the script sees the frame's result once";
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
}

void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.title; }

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedInputDialogBurstTest,
    ::testing::Values(BurstCase{"a_pasted_name_arrives_whole", "", Typed("Tom42"), "Tom42"},
                      BurstCase{"a_bang_inside_the_burst_is_dropped_and_the_rest_kept", "", Typed("ab1!c"), "ab1c"},
                      BurstCase{"backspaces_act_where_they_were_typed", "xy", Typed("\ba\b\b1"), "1"},
                      BurstCase{"a_burst_stops_at_twelve_characters", "abcdefghij", Typed("klmn"), "abcdefghijkl"},
                      BurstCase{"a_held_key_counts_every_repeat", "N", Repeated(SDLK_a, "a", 4), "Naaaa"}),
    [](const ::testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.title); });

TEST(ScriptedInputDialogTest, KeepsTakingCharactersWhileAnotherScreenCoversIt) {
  ScriptedInputDialog* dialog = nullptr;
  VuskScreen* cover = nullptr;
  bool coveredOnTop = false, dialogPaused = true;
  std::string value;
  Scenario s = InputScenario();
  s.FrameLimit(10);
  s.Call(1, [&] { dialog = new ScriptedInputDialog("MGS_NEW_PLAYER_NAME", "Name", "", nullptr, false); });
  s.Call(2, [&] { cover = new VuskScreen("cover"); });
  Type(s, 4, kA);
  Type(s, 5, kOne);
  s.Call(6, [&] {
    coveredOnTop = Scenario::ScreenOnTop("cover")();
    dialogPaused = dialog->IsPaused();
    value = dialog->GetValue();
  });
  const Result r = s.Run();
  EXPECT_TRUE(coveredOnTop);
  EXPECT_FALSE(dialogPaused);
  EXPECT_EQ(value, "a1");
  EXPECT_EQ(ValuesShown(r), (std::vector<std::string>{"|", "a|", "a1|"}));
}

// Pressing the dialog's buttons, without a program around it: the script
// path is relative to the working folder, which is the test's own.
class ScriptedInputDialogAnswerTest : public gametest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    folder = std::make_unique<gametest::WorkingFolderScope>(testsupport::TempDir());
    ASSERT_TRUE(folder->Changed());
    testsupport::WriteTempFile(kInputScriptPath, kInputScript);
    // The note that says why the dialog stays, with its one button.
    testsupport::WriteTempFile(kNoteScriptPath, kNoteScript);
    below = new VuskScreen("below");
  }
  void TearDown() override {
    ScreenTest::TearDown();
    folder.reset();
  }
  void RunFor(float seconds, float dt = 0.05f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt) manager->Update(dt);
  }

  std::unique_ptr<gametest::WorkingFolderScope> folder;
  DialogRecordingListener listener;
  VuskScreen* below = nullptr;
};

struct AnswerCase {
  const char* title;
  bool mandatory;
  const char* value;
  const char* button;
  bool closes;
  std::vector<std::string> heard;
  const char* note = "";  // the text key of the note that says why it stays; "" for none
};

class ScriptedInputDialogAnswerCaseTest : public ScriptedInputDialogAnswerTest,
                                          public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ScriptedInputDialogAnswerCaseTest, ClosesAndReportsOnlyAsTheMandatoryFlagAllows) {
  const AnswerCase& c = GetParam();
  auto* dialog = new ScriptedInputDialog("MGS_NEW_PLAYER_NAME", "Name", c.value, &listener, c.mandatory);
  manager->Update(0.0f);
  dialog->ButtonPress(c.button);
  RunFor(0.35f);
  EXPECT_EQ(listener.heard, c.heard);
  EXPECT_EQ(dialog->IsPressed(), c.closes);
  OrvexFramework::CScreenEntity* top = manager->GetTopScreen();
  if (*c.note) {
    // The dialog stays under a note that says why.
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetName(), ScriptedInputDialog::kWhyNotId);
    EXPECT_EQ(EvalText("noteText"), c.note);
    static_cast<ScriptedDialog*>(top)->ButtonPress("YES");
    RunFor(0.35f);
    top = manager->GetTopScreen();
  }
  EXPECT_EQ(top, c.closes ? static_cast<OrvexFramework::CScreenEntity*>(below) : dialog);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  if (c.closes) return;
  // An open dialog still closes by the press the rule allows.
  dialog->SetValue("ok");
  dialog->ButtonPress("YES");
  RunFor(0.35f);
  EXPECT_EQ(manager->GetTopScreen(), below);
  ASSERT_FALSE(listener.heard.empty());
  EXPECT_EQ(listener.heard.back(), "input MGS_NEW_PLAYER_NAME [ok]");
}

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.title; }

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedInputDialogAnswerCaseTest,
    ::testing::Values(
        AnswerCase{"mandatory_ignores_no", true, "ab", "NO", false, {}, "ENTERNAME_NEEDED"},
        AnswerCase{"mandatory_ignores_yes_with_an_empty_value", true, "", "YES", false, {}, "ENTERNAME_EMPTY"},
        AnswerCase{
            "mandatory_takes_yes_with_a_value", true, "ab", "YES", true, {"input MGS_NEW_PLAYER_NAME [ab]"}},
        AnswerCase{"no_closes_without_reporting", false, "ab", "NO", true, {}},
        AnswerCase{"yes_reports_the_value", false, "ab", "YES", true, {"input MGS_NEW_PLAYER_NAME [ab]"}},
        AnswerCase{
            "yes_with_an_empty_value_keeps_the_dialog_open_when_not_mandatory", false, "", "YES", false, {}, "ENTERNAME_EMPTY"},
        AnswerCase{"no_closes_with_an_empty_value_when_not_mandatory", false, "", "NO", true, {}},
        AnswerCase{
            "any_other_button_closes_without_reporting_when_not_mandatory", false, "ab", "MAYBE", true, {}},
        AnswerCase{"mandatory_ignores_any_other_button", true, "ab", "MAYBE", false, {}, "ENTERNAME_NEEDED"}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.title); });

TEST_F(ScriptedInputDialogAnswerTest, TheScriptGetsTheInitialValueAfterItsContentCaptionAndQuestion) {
  auto* dialog = new ScriptedInputDialog("MGS_NEW_PLAYER_NAME", "Name", "Tom", &listener, false);
  EXPECT_EQ(EvalText("table.concat(calls, '|')"), "OnCreateContent|caption Name|question INPUT|value Tom|");
  EXPECT_EQ(dialog->GetValue(), "Tom");
  EXPECT_EQ(dialog->GetChildren().size(), 2u) << "AddButton reached the input dialog through its global";
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(ScriptedInputDialogAnswerTest, TwoQuickYesPressesReportTheValueOnce) {
  auto* dialog = new ScriptedInputDialog("MGS_NEW_PLAYER_NAME", "Name", "ab", &listener, true);
  manager->Update(0.0f);
  dialog->ButtonPress("YES");
  manager->Update(0.05f);
  dialog->ButtonPress("YES");
  RunFor(1.0f);
  EXPECT_EQ(listener.heard, std::vector<std::string>{"input MGS_NEW_PLAYER_NAME [ab]"});
}

}  // namespace
