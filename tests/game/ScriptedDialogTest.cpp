// Scripted dialogs from a real dialog script with the buttons "YES", "NO"
// and "MAYBE": the delayed answer, the single answer, leaving the screen
// stack at once, the fade-out to deletion and the order of the script's
// callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/QuestionListener.h"
#include "game/entities/ButtonExEntity.h"
#include "game/screens/ScriptedDialog.h"
#include "support/GameManagerTestSupport.h"

using namespace entitytest;

namespace {

const char kQuestionScript[] = R"(
calls = calls or {}
function OnCreateContent()
  table.insert(calls, "OnCreateContent")
  dialogScreen:AddButton(400, 500, 1, "", "", "", "YES")
  dialogScreen:AddButton(620, 500, 1, "", "", "", "NO")
  dialogScreen:AddButton(510, 560, 1, "", "", "", "MAYBE")
end
function OnSetCaptionText(text) table.insert(calls, "OnSetCaptionText " .. text) end
function OnSetQuestionText(text) table.insert(calls, "OnSetQuestionText " .. text) end
function OnUpdate(dt) end
function OnFreeContent() end
)";

struct Answer {
  std::string id;
  bool yes;
  bool operator==(const Answer& o) const { return id == o.id && yes == o.yes; }
};

class RecordingListener : public OrvexFramework::CQuestionListener {
 public:
  void OnAnswer(const std::string& id, bool yes) override { answers.push_back({id, yes}); }
  std::vector<Answer> answers;
};

// A variant without a script class of its own, started once its own field
// holds its initial value.
class VariantDialog : public ScriptedDialog {
 public:
  VariantDialog(const std::string& script, OrvexFramework::CQuestionListener* listener)
      : ScriptedDialog("Q_VARIANT", script, "Variant", "Typed?", listener, DeferredStart{}), m_ready(true) {
    // StartDialog is called last in the body, so the script's OnCreateContent, its AddButton calls
    // and the caption and question callbacks all run against an object whose own members are
    // already set; the test checks this through Ready() and the three buttons it finds.
    StartDialog();
  }
  bool Ready() const { return m_ready; }

 private:
  bool m_ready;
};

class ScriptedDialogTest : public gametest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // WriteTempFile returns the path of the file it wrote, and that path is what both the dialog
    // here and the variant test load.
    script = testsupport::WriteTempFile("Screens/Question.lua", kQuestionScript);
    // The screen below lets the tests see which screen comes to the front once the dialog leaves
    // the stack.
    below = new VuskScreen("below");
    dialog = new ScriptedDialog("Q_TEST", script, "Caption", "Question?", &listener);
    // Without this zero-time update the dialog would not yet be updated, so a press would start no
    // delay timer.
    manager->Update(0.0f);  // the new screens join the update list
  }
  // Finds the child by name and calls OnLeftButton(true) on it directly, without any mouse
  // position; a name with no matching child fails the test instead of pressing nothing.
  void Press(const std::string& name) {
    for (OrvexFramework::CEntity* child : dialog->GetChildren())
      if (child->GetName() == name) return static_cast<ButtonExEntity*>(child)->OnLeftButton(true);
    ADD_FAILURE() << "no button " << name;
  }
  void RunFor(float seconds, float dt = 0.05f) {
    // The 1e-4 slack keeps float rounding from adding a step: for 0.15 s at 0.05 s, t goes 0,
    // 0.05, 0.1 and then lands near 0.15, which is not below 0.1499, so exactly three updates run.
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt) manager->Update(dt);
  }
  // Compares pointers against the manager's entity list and never dereferences dialog, so it can
  // still be asked after the dialog has been deleted.
  bool DialogAlive() {
    for (OrvexFramework::CEntity* e : manager->GetEntities())
      if (e == dialog) return true;
    return false;
  }

  std::string script;
  RecordingListener listener;
  VuskScreen* below = nullptr;
  ScriptedDialog* dialog = nullptr;
};

// The order shows the caption and question texts reach the script only after OnCreateContent has
// built its content.
TEST_F(ScriptedDialogTest, TheScriptGetsTheCaptionThenTheQuestionAfterItsContent) {
  EXPECT_EQ(EvalText("table.concat(calls, '|')"),
            "OnCreateContent|OnSetCaptionText Caption|OnSetQuestionText Question?");
  EXPECT_EQ(dialog->GetCaption(), "Caption");
  EXPECT_EQ(dialog->GetQuestion(), "Question?");
  EXPECT_EQ(manager->GetTopScreen(), dialog);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ScriptedDialogTest, AVariantGetsItsContentAndTheDialogMethodsAfterItsOwnFields) {
  // Clears the calls left by the fixture's own dialog, so only the variant's callbacks are
  // compared.
  Run("calls = {}");
  auto* variant = new VariantDialog(script, &listener);
  EXPECT_TRUE(variant->Ready());
  EXPECT_EQ(variant->GetChildren().size(), 3u) << "AddButton reached the variant through its global";
  EXPECT_EQ(EvalText("table.concat(calls, '|')"),
            "OnCreateContent|OnSetCaptionText Variant|OnSetQuestionText Typed?");
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  ScriptedDialog* first = dialog;
  // Press and RunFor work on dialog, so pointing it at the variant sends the press there; the
  // fixture's dialog stays below and is on top again once the variant answers.
  dialog = variant;
  manager->Update(0.0f);
  Press("YES");
  RunFor(0.35f);
  EXPECT_EQ(listener.answers, (std::vector<Answer>{{"Q_VARIANT", true}}));
  EXPECT_EQ(manager->GetTopScreen(), first);
}

struct PressCase {
  const char* title;
  const char* button;
  bool answers;
  bool yes;
};

class ScriptedDialogPressTest : public ScriptedDialogTest, public ::testing::WithParamInterface<PressCase> {};

// The first RunFor makes three updates, 0.15 s, which is under the 0.2 s delay; the second brings
// the total to 0.35 s, which is past it.
TEST_P(ScriptedDialogPressTest, AnswersOnlyYesAndNoAFifthOfASecondAfterThePress) {
  const PressCase& c = GetParam();
  Press(c.button);
  RunFor(0.15f);
  EXPECT_TRUE(listener.answers.empty()) << "the answer waits 0.2 s";
  EXPECT_EQ(manager->GetTopScreen(), dialog);
  // The timer runs the action in its first tick after the delay.
  RunFor(0.2f);
  // A button other than YES or NO gives no answer even a second later, and the dialog is not left
  // pressed, so it can still take a later YES or NO.
  if (!c.answers) {
    RunFor(1.0f);
    EXPECT_TRUE(listener.answers.empty());
    EXPECT_EQ(manager->GetTopScreen(), dialog) << "the dialog stays open";
    EXPECT_FALSE(dialog->IsPressed());
    return;
  }
  EXPECT_EQ(listener.answers, (std::vector<Answer>{{"Q_TEST", c.yes}}));
}

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.title; }

INSTANTIATE_TEST_SUITE_P(Cases, ScriptedDialogPressTest,
                         ::testing::Values(PressCase{"yes_answers_true", "YES", true, true},
                                           PressCase{"no_answers_false", "NO", true, false},
                                           PressCase{"maybe_only_clicks", "MAYBE", false, false}),
                         [](const ::testing::TestParamInfo<PressCase>& info) {
                           return std::string(info.param.title);
                         });

// NO comes 0.05 s after YES, inside YES's delay, yet only YES's answer arrives.
TEST_F(ScriptedDialogTest, TwoQuickPressesGiveOneAnswer) {
  Press("YES");
  manager->Update(0.05f);
  Press("NO");
  RunFor(1.0f);
  EXPECT_EQ(listener.answers, (std::vector<Answer>{{"Q_TEST", true}}));
}

TEST_F(ScriptedDialogTest, AtTheAnswerItLeavesTheStackAtOnceAndIsDeletedAfterItsFade) {
  // While the dialog covers it, the screen below is either paused or not the active screen.
  EXPECT_TRUE(below->IsPaused() || !below->IsActiveScreen());
  Press("NO");
  RunFor(0.35f);
  ASSERT_EQ(listener.answers.size(), 1u);
  EXPECT_EQ(manager->GetTopScreen(), below) << "the screen below is in front at once";
  EXPECT_TRUE(below->IsActiveScreen());
  ASSERT_TRUE(DialogAlive()) << "the dialog fades out first";
  EXPECT_TRUE(dialog->IsFadingOut());
  EXPECT_FALSE(dialog->IsPaused()) << "a closing dialog is never left stopped";
  RunFor(1.0f);
  EXPECT_FALSE(DialogAlive());
  // Once the dialog is deleted, its Lua global no longer refers to it.
  EXPECT_EQ(EvalText("tostring(dialogScreen)"), "nil");
}

}  // namespace
