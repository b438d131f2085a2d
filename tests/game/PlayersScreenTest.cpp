// The players screen's rules on a headless engine, with small screen and
// dialog scripts: the six-player limit, taken and empty names, deleting
// the selected player and every player, and the first start's mandatory
// name. Dialogs are answered directly (their 0.2 s delay is the dialogs'
// own business).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/EntityManager.h"
#include "framework/ListboxEntity.h"
#include "game/base/ProfileManager.h"
#include "game/screens/ScriptedDialog.h"
#include "game/screens/ScriptedInputDialog.h"
#include "game/menu/PlayersScreen.h"
#include "support/GameManagerTestSupport.h"
#include "support/test_support.h"

namespace {

// Script body for every screen and dialog the test creates. SetUp writes it under
// data/Scripts/Screens for each of the four script names, so each screen finds the three functions
// it calls, and each of them does nothing.
const char kEmptyScreen[] = R"(
function OnCreateContent() end
function OnUpdate(dt) end
function OnFreeContent() end
)";

// What the screen's creator hears: "input <id> [<value>]" or
// "answer <id> yes|no".
class Creator : public OrvexFramework::CQuestionListener {
 public:
  // A screen closed with OK reaches here, for example as "input PlayersScreen [MSG_OK]".
  void OnInput(const std::string& id, const std::string& value) override {
    heard.push_back("input " + id + " [" + value + "]");
  }
  // No case in the table expects an "answer" entry, so any answer that reaches the creator makes
  // the comparison of heard fail.
  void OnAnswer(const std::string& id, bool yes) override {
    heard.push_back("answer " + id + (yes ? " yes" : " no"));
  }
  // Entries in the order of the calls. The test compares the whole vector with the case's heard,
  // so an extra, missing or reordered entry fails.
  std::vector<std::string> heard;
};

// One step of the player: a press on the players screen, a name typed into
// the name dialog on top, or a button of the dialog on top answered.
struct Act {
  // Decides how the loop uses text. Press goes to the screen's ButtonPress whatever is on top.
  // Type and Answer need a dialog of the matching type on top and stop the test otherwise.
  enum Kind { Press, Type, Answer } kind;
  // The button name for Press and Answer, or the typed value for Type. It points at a string
  // literal in the case table.
  const char* text;
};
// These helpers keep each act of a case row to a single call, such as Press("MSG_OK").
Act Press(const char* name) { return {Act::Press, name}; }
Act Type(const char* value) { return {Act::Type, value}; }
Act Answer(const char* button) { return {Act::Answer, button}; }

// One row of the parameter table: the state before the screen is made, the acts in order, and what
// the test checks once they have all run.
struct PlayersCase {
  const char* title;
  std::vector<std::string> players;  // made before the screen
  const char* current;               // "" for none
  // Passed as the screen's third constructor argument. In the rows where it is true and there are
  // no players, the first act is a Type or Answer with no press, so the name dialog is already on
  // top when the screen has been made.
  bool mandatory;
  // Run one after another. Each act looks at whatever screen is on top after the act before it.
  std::vector<Act> acts;
  // What follows.
  std::vector<std::string> playersAfter;
  // "" when GetCurrentProfile gives nothing. For example, deleting the current player B leaves no
  // current player, even though A is then selected.
  const char* currentAfter;
  const char* selectedAfter;  // the selected item's text; "" for none
  const char* top;            // the top screen's name ("Menu" is below the players screen)
  const char* topCaption;     // a dialog's caption on top; "" when the top is no dialog
  bool closed;                // the players screen is closing
  // Expected creator entries, compared whole with Creator::heard. It is empty in every row where
  // the screen stays open.
  std::vector<std::string> heard;
};
// gtest prints the case's title instead of the struct when a case fails.
void PrintTo(const PlayersCase& c, std::ostream* os) { *os << c.title; }

// Every case builds on the base fixture's headless engine and manager, and runs inside its own
// working folder.
class PlayersScreenTest : public gametest::ScreenTest, public ::testing::WithParamInterface<PlayersCase> {
 protected:
  // The base setup runs first. The working folder is then changed, so the relative script paths
  // below are written inside the temp folder. If the change fails, ASSERT_TRUE ends SetUp before
  // any file is written.
  void SetUp() override {
    ScreenTest::SetUp();
    folder = std::make_unique<gametest::WorkingFolderScope>(testsupport::TempDir());
    ASSERT_TRUE(folder->Changed());
    for (const char* script : {"ProfilesScreen.lua", "DialogScreen.lua", "OKScreen.lua", "InputDialog.lua"})
      testsupport::WriteTempFile(std::string("data/Scripts/Screens/") + script, kEmptyScreen);
  }
  // The base teardown runs while the temp folder is still the working folder. The folder scope is
  // left only after that.
  void TearDown() override {
    ScreenTest::TearDown();
    folder.reset();
  }

  // Held by pointer so that it can be made after the base SetUp and released after the base
  // TearDown.
  std::unique_ptr<gametest::WorkingFolderScope> folder;
  // A fixture member, so it lives for the whole test. The screen is given its address.
  Creator creator;
};

// One parameterized test runs every row: it builds the state, plays the acts, then checks
// profiles, list, selection, top screen, caption, closing and creator entries.
TEST_P(PlayersScreenTest, FollowsThePlayersRules) {
  const PlayersCase& c = GetParam();
  // The profiles exist before the screen is constructed, so the screen's list starts from them.
  for (const std::string& name : c.players) Profiles()->AddNewProfile(name);
  // Checks only the first character: an empty current means no profile is made current.
  if (*c.current) Profiles()->SetCurrentProfile(c.current);
  // Pushed first so that it lies below the players screen. Rows where the screen closes therefore
  // expect "Menu" on top.
  new VuskScreen("Menu");
  auto* screen = new PlayersScreen("PlayersScreen", &creator, c.mandatory);
  for (const Act& act : c.acts) {
    // Read again for every act, because the act before may have opened or closed a dialog.
    OrvexFramework::CScreenEntity* top = manager->GetTopScreen();
    switch (act.kind) {
      case Act::Press:
        // Sent to the screen even while a dialog is on top. This is how the rows test presses that
        // reach buttons lying under an open dialog.
        screen->ButtonPress(act.text);
        break;
      case Act::Type: {
        // The cast gives null when the top is not a name dialog, for example when a note already
        // covers it. The ASSERT then ends the test with the act's text.
        auto* input = dynamic_cast<ScriptedInputDialog*>(top);
        ASSERT_NE(input, nullptr) << "no name dialog on top for " << act.text;
        // Only fills in the name. The name is taken only when a later Answer("YES") confirms it; a
        // YES with nothing typed, as in the empty-name rows, leaves the value empty.
        input->SetValue(act.text);
        break;
      }
      case Act::Answer: {
        auto* dialog = dynamic_cast<ScriptedDialog*>(top);
        ASSERT_NE(dialog, nullptr) << "no dialog on top for " << act.text;
        // The button name as the dialog's answer, for example "YES" or "NO".
        dialog->OnAnswer(act.text);
        break;
      }
    }
  }
  // Names in the order they were added. For example, "Tom" then "tom" are kept as two separate
  // entries.
  EXPECT_EQ(Profiles()->GetProfileNames(), c.playersAfter);
  CPointer<CProfile> current = Profiles()->GetCurrentProfile();
  // A missing current profile compares as "", matching the rows that leave no one current.
  EXPECT_EQ(current ? current->GetName() : "", c.currentAfter);
  const OrvexFramework::CListboxEntity* list = screen->GetList();
  std::vector<std::string> items;
  // Collects the texts of all list items, so the list must show exactly the remaining players, in
  // the same order.
  for (int i = 0; i < list->GetItemCount(); ++i) items.push_back(list->GetItem(i).text);
  EXPECT_EQ(items, c.playersAfter) << "the list shows the players";
  // An index of -1, or one past the last item (as after the last player is deleted), counts as no
  // selection and compares as "".
  const int selected = list->GetSelectedIndex();
  EXPECT_EQ(selected >= 0 && selected < list->GetItemCount() ? list->GetItem(selected).text : "",
            c.selectedAfter);
  // Stops here when no screen is left, before GetName is called on a null pointer.
  ASSERT_NE(manager->GetTopScreen(), nullptr);
  EXPECT_EQ(manager->GetTopScreen()->GetName(), c.top);
  // A caption is expected only when the top is a ScriptedDialog. Plain screens such as Menu or
  // PlayersScreen compare as "".
  auto* dialog = dynamic_cast<ScriptedDialog*>(manager->GetTopScreen());
  EXPECT_EQ(dialog ? dialog->GetCaption() : "", c.topCaption);
  // True only in the rows where OK closes the screen, which are also the rows with a creator
  // entry.
  EXPECT_EQ(screen->IsClosing(), c.closed);
  EXPECT_EQ(creator.heard, c.heard);
}

// Without a string table the dialogs show their keys.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayersScreenTest,
    ::testing::Values(PlayersCase{"six_players_then_new_player_shows_the_limit",
                                  {"A", "B", "C", "D", "E", "F"},
                                  "A",
                                  false,
                                  {Press("MSG_NEW_PLAYER")},
                                  {"A", "B", "C", "D", "E", "F"},
                                  "A",
                                  "A",
                                  "MSG_PROFILE_EXISTS",
                                  "PROFILE_COUNT",
                                  false,
                                  {}},
                      PlayersCase{"five_players_then_new_player_makes_the_sixth_and_selects_it",
                                  {"A", "B", "C", "D", "E"},
                                  "A",
                                  false,
                                  {Press("MSG_NEW_PLAYER"), Type("Fay"), Answer("YES")},
                                  {"A", "B", "C", "D", "E", "Fay"},
                                  "A",
                                  "Fay",
                                  "PlayersScreen",
                                  "",
                                  false,
                                  {}},
                      PlayersCase{"a_taken_name_shows_the_message_and_adds_nothing",
                                  {"Tom"},
                                  "Tom",
                                  false,
                                  {Press("MSG_NEW_PLAYER"), Type("Tom"), Answer("YES")},
                                  {"Tom"},
                                  "Tom",
                                  "Tom",
                                  "MSG_PROFILE_EXISTS",
                                  "PROFILE_NAME",
                                  false,
                                  {}},
                      PlayersCase{"names_differing_in_case_are_two_players",
                                  {"Tom"},
                                  "Tom",
                                  false,
                                  {Press("MSG_NEW_PLAYER"), Type("tom"), Answer("YES")},
                                  {"Tom", "tom"},
                                  "Tom",
                                  "tom",
                                  "PlayersScreen",
                                  "",
                                  false,
                                  {}},
                      PlayersCase{"an_empty_name_is_refused_and_the_dialog_stays",
                                  {"Tom"},
                                  "Tom",
                                  false,
                                  {Press("MSG_NEW_PLAYER"), Answer("YES")},
                                  {"Tom"},
                                  "Tom",
                                  "Tom",
                                  // The name dialog stays under a note that says why.
                                  "MSG_NAME_NEEDED",
                                  "ENTERNAME",
                                  false,
                                  {}},
                      PlayersCase{"deleting_the_selected_player_leaves_the_first_selected",
                                  {"A", "B", "C"},
                                  "B",
                                  false,
                                  {Press("MSG_DELETE_PLAYER"), Answer("YES")},
                                  {"A", "C"},
                                  "",
                                  "A",
                                  "PlayersScreen",
                                  "",
                                  false,
                                  {}},
                      PlayersCase{"no_to_the_deletion_keeps_the_player",
                                  {"A", "B"},
                                  "B",
                                  false,
                                  {Press("MSG_DELETE_PLAYER"), Answer("NO")},
                                  {"A", "B"},
                                  "B",
                                  "B",
                                  "PlayersScreen",
                                  "",
                                  false,
                                  {}},
                      PlayersCase{"after_the_last_player_went_ok_and_delete_do_nothing",
                                  {"A"},
                                  "A",
                                  false,
                                  {Press("MSG_DELETE_PLAYER"), Answer("YES"), Press("MSG_OK"),
                                   Press("MSG_DELETE_PLAYER")},
                                  {},
                                  "",
                                  "",
                                  "PlayersScreen",
                                  "",
                                  false,
                                  {}},
                      PlayersCase{"ok_makes_the_selected_player_current_and_tells_the_creator",
                                  {"A", "B"},
                                  "B",
                                  false,
                                  {Press("MSG_DELETE_PLAYER"), Answer("YES"), Press("MSG_OK")},
                                  {"A"},
                                  "A",
                                  "A",
                                  "Menu",
                                  "",
                                  true,
                                  {"input PlayersScreen [MSG_OK]"}},
                      PlayersCase{"the_first_start_asks_at_once_and_closes_with_the_new_player",
                                  {},
                                  "",
                                  true,
                                  {Type("Nela"), Answer("YES")},
                                  {"Nela"},
                                  "Nela",
                                  "Nela",
                                  "Menu",
                                  "",
                                  true,
                                  {"input PlayersScreen [MSG_OK]"}},
                      PlayersCase{"the_first_starts_name_dialog_ignores_no_and_an_empty_yes",
                                  {},
                                  "",
                                  true,
                                  {Answer("NO"), Answer("YES")},
                                  {},
                                  "",
                                  "",
                                  "MGS_NEW_PLAYER_NAME",
                                  "\nENTERNAME",
                                  false,
                                  {}},
                      PlayersCase{"a_taken_name_on_a_mandatory_screen_leaves_it_open_with_the_message",
                                  {"Tom"},
                                  "",
                                  true,
                                  {Type("Tom"), Answer("YES")},
                                  {"Tom"},
                                  "",
                                  "",
                                  "MSG_PROFILE_EXISTS",
                                  "PROFILE_NAME",
                                  false,
                                  {}},
                      // The screen's buttons lie under its dialogs' windows:
                      // a press that reaches them while a dialog is open does
                      // nothing, so no second name dialog opens over the
                      // first and the screen does not close under its dialog.
                      PlayersCase{"new_player_behind_the_open_name_dialog_opens_no_second_one",
                                  {"Tom"},
                                  "Tom",
                                  false,
                                  {Press("MSG_NEW_PLAYER"), Press("MSG_NEW_PLAYER"), Type("Ann"), Answer("YES")},
                                  {"Tom", "Ann"},
                                  "Tom",
                                  "Ann",
                                  "PlayersScreen",
                                  "",
                                  false,
                                  {}},
                      PlayersCase{"ok_behind_the_deletion_question_keeps_the_screen_open",
                                  {"A", "B"},
                                  "B",
                                  false,
                                  {Press("MSG_DELETE_PLAYER"), Press("MSG_OK"), Answer("NO")},
                                  {"A", "B"},
                                  "B",
                                  "B",
                                  "PlayersScreen",
                                  "",
                                  false,
                                  {}},
                      PlayersCase{"new_player_behind_the_first_starts_name_dialog_opens_no_second_one",
                                  {},
                                  "",
                                  true,
                                  {Press("MSG_NEW_PLAYER"), Type("Nela"), Answer("YES")},
                                  {"Nela"},
                                  "Nela",
                                  "Nela",
                                  "Menu",
                                  "",
                                  true,
                                  {"input PlayersScreen [MSG_OK]"}}),
    [](const ::testing::TestParamInfo<PlayersCase>& info) { return std::string(info.param.title); });

}  // namespace
