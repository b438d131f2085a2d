// The shipped dialog scripts under the real dialogs, in the whole program
// on the shipped data: the window, texts and buttons they lay out around
// the screen centre, the answers their "YES" and "NO" buttons give, the
// rows their callbacks write, and the quit question over the main menu
// played through with clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/TextEntity.h"
#include "game/screens/ScriptedDialog.h"
#include "game/screens/ScriptedInputDialog.h"
#include "game/menu/MenuScreen.h"
#include "support/ProgramHarness.h"
#include "support/QuestionListenerTestSupport.h"
#include "support/ShippedSequencePlayer.h"
#include "support/test_support.h"

using namespace startsequence;
using gametest::RecordingListener;

namespace {

// The Info rows that the screen scripts wrote ("Lua: <file>: <callback> ...").
std::vector<std::string> ScriptRows(const Result& r) {
  std::vector<std::string> rows;
  for (const std::string& row : r.Rows("Info"))
    if (row.find(".lua: On") != std::string::npos) rows.push_back(row.substr(5));
  return rows;
}

void Click(Scenario& s, int frame, int x, int y) {
  s.MouseMove(frame - 1, x, y);
  s.MouseButton(frame, x, y, SDL_BUTTON_LEFT, true);
  s.MouseButton(frame + 1, x, y, SDL_BUTTON_LEFT, false);
}

struct DialogCase {
  const char* name;
  const char* script;
  int clickX, clickY;
  std::vector<std::string> answers;
};
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class ShippedDialogTest : public ::testing::TestWithParam<DialogCase> {};

TEST_P(ShippedDialogTest, TheScriptDrawsTheDialogAndItsButtonsAnswer) {
  const DialogCase& c = GetParam();
  const std::string file = c.script;
  RecordingListener listener;
  Scenario s;
  s.WithoutFirstScreen().FrameMs(20).FrameLimit(80);
  s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
  s.Call(1, [&] {
    new ScriptedDialog("Q_TEST", "data/Scripts/Screens/" + file, "Caption",
                       "A question long enough to be wrapped onto a second line inside the window",
                       &listener);
  });
  // Faded in after half a second; the answer comes a fifth of a second
  // after the press, the deletion after the half-second fade-out.
  s.SnapshotAfter(30);
  Click(s, 32, c.clickX, c.clickY);
  std::vector<std::string> answersAt40, answersAt46;
  s.Call(40, [&] { answersAt40 = listener.answers; });
  s.Call(46, [&] { answersAt46 = listener.answers; });
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  EXPECT_TRUE(answersAt40.empty()) << "the answer waits";
  EXPECT_EQ(answersAt46, c.answers);
  EXPECT_EQ(listener.answers, c.answers) << "one answer at most";

  std::vector<std::string> rows = {
      file + ": OnCreateContent", file + ": OnSetCaptionText [Caption]",
      file +
          ": OnSetQuestionText [A question long enough to be wrapped onto a second line inside the window]"};
  rows.push_back(file + ": OnFreeContent");  // after the fade-out, or when the program ends
  EXPECT_EQ(ScriptRows(r), rows);

  ASSERT_EQ(r.frames.count(30), 1u);
  const Image& image = r.frames.at(30).image;
  EXPECT_TRUE(Near(image.At(250, 470), kDialogWindow, 8)) << std::hex << image.At(250, 470) << " the window";
  EXPECT_TRUE(Near(image.At(200, 384), {0, 0, 0}, 8))
      << std::hex << image.At(200, 384) << " nothing beside it";
  EXPECT_GT(Marked(image, 262, 240, 762, 290, kDialogWindow), 100) << "the caption";
  // The question is wrapped: its second line lies below the first.
  EXPECT_GT(Marked(image, 262, 328, 762, 350, kDialogWindow), 100) << "the question's first line";
  EXPECT_GT(Marked(image, 262, 352, 762, 376, kDialogWindow), 50) << "the question's second line";
  const int firstButton = file == "OKScreen.lua" ? kOkX : kYesX;
  EXPECT_TRUE(Near(image.At(firstButton - 64, kButtonY + 16), kButtonUp, 8))
      << std::hex << image.At(firstButton - 64, kButtonY + 16) << " the button's face";
  EXPECT_GT(Marked(image, firstButton - 40, kButtonY - 14, firstButton + 40, kButtonY + 14, kButtonUp), 20)
      << "the button's caption";
  if (HasFailure()) ADD_FAILURE() << "frame written to " << programtest::SavePng(r, 30, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShippedDialogTest,
    ::testing::Values(
        DialogCase{"the_question_answers_yes", "DialogScreen.lua", kYesX, kButtonY, {"Q_TEST yes"}},
        DialogCase{"the_question_answers_no", "DialogScreen.lua", kNoX, kButtonY, {"Q_TEST no"}},
        DialogCase{"a_click_on_the_window_answers_nothing", "DialogScreen.lua", 512, 320, {}},
        DialogCase{
            "the_message_answers_yes_with_its_ok_button", "OKScreen.lua", kOkX, kButtonY, {"Q_TEST yes"}},
        DialogCase{"the_input_dialogs_script_answers_no", "InputDialog.lua", kNoX, kButtonY, {"Q_TEST no"}}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// Over the main menu: "Exit" asks the quit question; "NO" keeps the menu,
// and "Exit" then "YES" saves and quits.
TEST(ShippedDialogsOverTheMenuTest, ExitAsksAndNoKeepsTheMenuAndYesSavesAndQuits) {
  constexpr int kExitX = 512, kExitY = 640;
  Scenario s;
  s.WithoutFirstScreen().FrameMs(20).FrameLimit(200);
  s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
  s.Call(1, [] {
    CurrentProfile();
    new CMenuScreen("MenuScreen");
  });
  Click(s, 30, kExitX, kExitY);
  s.SnapshotAfter(60);
  Click(s, 62, kNoX, kButtonY);
  Click(s, 100, kExitX, kExitY);
  Click(s, 132, kYesX, kButtonY);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_LT(r.framesRendered, 160) << "\"YES\" ended the run";
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  EXPECT_TRUE(testsupport::ReadFile(r.saveFolder + "profiles.lua").size() > 0) << "the quit saved";

  // The content each screen was made with, in order.
  std::vector<std::string> made;
  for (const std::string& row : ScriptRows(r))
    if (row.find("OnCreateContent") != std::string::npos || row.find("OnSetCaptionText") != std::string::npos)
      made.push_back(row);
  EXPECT_EQ(made, (std::vector<std::string>{
                      "MainMenu.lua: OnCreateContent", "DialogScreen.lua: OnCreateContent",
                      "DialogScreen.lua: OnSetCaptionText [Exit]", "DialogScreen.lua: OnCreateContent",
                      "DialogScreen.lua: OnSetCaptionText [Exit]"}));
  int questions = 0;
  for (const std::string& row : ScriptRows(r))
    questions += row == "DialogScreen.lua: OnSetQuestionText [Do you really want to quit the game?]";
  EXPECT_EQ(questions, 2);

  ASSERT_EQ(r.frames.count(60), 1u);
  const Image& question = r.frames.at(60).image;
  EXPECT_TRUE(Near(question.At(250, 470), kDialogWindow, 8))
      << std::hex << question.At(250, 470) << " the question";
  if (HasFailure()) ADD_FAILURE() << "frame written to " << programtest::SavePng(r, 60, "question");
}

// The input dialog's question is the fixed marker "INPUT"; the player
// reads what a name may hold instead.
TEST(ShippedInputDialogTest, ShowsWhatANameMayHoldInsteadOfTheQuestionMarker) {
  std::vector<std::string> texts;
  Scenario s;
  s.WithoutFirstScreen().FrameMs(20).FrameLimit(12);
  s.Call(1, [] { new ScriptedInputDialog("MGS_NEW_PLAYER_NAME", "Name", "", nullptr, false); });
  s.Call(10, [&] {
    std::vector<OrvexFramework::CEntity*> open;
    if (auto* dialog = FindScreen<ScriptedInputDialog>()) open.push_back(dialog);
    while (!open.empty()) {
      OrvexFramework::CEntity* e = open.back();
      open.pop_back();
      if (auto* text = dynamic_cast<TextEntity*>(e)) texts.push_back(text->GetText());
      for (OrvexFramework::CEntity* child : e->GetChildren()) open.push_back(child);
    }
  });
  const Result r = s.Run();
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  EXPECT_TRUE(r.HasRow("Info", "Lua: InputDialog.lua: OnSetQuestionText [INPUT]"));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Letters and digits, at most 12"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "INPUT"), texts.end()) << "the marker is not shown";
}

}  // namespace
