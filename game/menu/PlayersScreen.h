// The players screen: a list of the player profiles (the list box "PL")
// with the buttons of its script: "MSG_OK" makes the selected player
// current and closes the screen, "MSG_DELETE_PLAYER" asks and deletes the
// selected player, "MSG_NEW_PLAYER" asks for a name (at most six players).
// Opened in the mandatory mode (no current player), it asks for a name at
// once with a dialog that cannot be cancelled, and closes as soon as a new
// name is accepted. The screen keeps running below its own dialogs.
#pragma once
#include <string>

#include "framework/ListboxListener.h"
#include "framework/QuestionListener.h"
#include "game/screens/ScriptedScreen.h"

namespace OrvexFramework {
class CListboxEntity;
}

class PlayersScreen : public CScriptedScreen<PlayersScreen>,
                      public OrvexFramework::CListboxListener,
                      public OrvexFramework::CQuestionListener {
 public:
  static constexpr const char* kScriptVariable = "profilesScreen";
  static constexpr const char* kScriptPath = "data/Scripts/Screens/ProfilesScreen.lua";
  static constexpr const char* kListName = "PL";
  static constexpr int kMaxPlayers = 6;
  static constexpr const char* kDeleteQuestionId = "MGS_DELETING_CONFIRMATION";
  static constexpr const char* kNameDialogId = "MGS_NEW_PLAYER_NAME";
  static constexpr const char* kMessageId = "MSG_PROFILE_EXISTS";

  // The creator (may be null) hears OnInput(this screen's name, "MSG_OK")
  // when a player was chosen.
  PlayersScreen(const std::string& name, OrvexFramework::CQuestionListener* creator, bool mandatory);

  // Pauses only while this screen is the current one: the dialogs it opens
  // leave it running and drawing behind them.
  void Stop() override;
  // The script's buttons, taken only while this screen is on top: not
  // while one of its dialogs is open above it.
  void ButtonPress(const std::string& name) override;
  // A click on the list only clicks.
  void ListboxClick(const std::string& listName, const std::string& value) override;
  // A name from the name dialog: a new player, or the name-taken message.
  void OnInput(const std::string& id, const std::string& value) override;
  // The deletion confirmed: the selected player goes.
  void OnAnswer(const std::string& id, bool yes) override;

  OrvexFramework::CListboxEntity* GetList() const { return m_list; }
  bool IsMandatory() const { return m_mandatory; }

 private:
  // What a button does, whoever asks (the screen itself asks while its
  // dialog is still on top).
  void Press(const std::string& name);
  // The selected item's text, or null when nothing (valid) is selected.
  const std::string* SelectedName() const;
  void ShowMessage(const std::string& captionKey, const std::string& textKey);

  OrvexFramework::CListboxEntity* m_list = nullptr;
  OrvexFramework::CQuestionListener* m_creator;
  bool m_mandatory;
};
