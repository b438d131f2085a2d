#include "game/menu/PlayersScreen.h"

#include "framework/EntityManager.h"
#include "framework/ListboxEntity.h"
#include "framework/StringManager.h"
#include "game/base/GameManager.h"
#include "game/base/ProfileManager.h"
#include "game/screens/ScriptedDialog.h"
#include "game/screens/ScriptedInputDialog.h"

namespace {

constexpr float kListX = 512.0f, kListY = 426.0f;
constexpr float kListWidth = 330.0f, kListHeight = 280.0f;
constexpr uint32_t kSelectionColor = 0x96823C14u;
// The selected player's bar, drawn as the menu's windows are.
constexpr const char* kSelectionPicture = "PlayersSelectionBar";
constexpr float kDialogLayer = 15.0f;
constexpr float kMessageLayer = 20.0f;
constexpr const char* kQuestionScript = "data/Scripts/Screens/DialogScreen.lua";
constexpr const char* kMessageScript = "data/Scripts/Screens/OKScreen.lua";

std::string Text(const std::string& key) { return EngineStringOr(key, key); }

}  // namespace

PlayersScreen::PlayersScreen(const std::string& name, OrvexFramework::CQuestionListener* creator,
                             bool mandatory)
    : CScriptedScreen<PlayersScreen>(name, kScriptVariable, kScriptPath, 0.0f, 1.0f),
      m_creator(creator),
      m_mandatory(mandatory) {
  AttachScriptAndPlace();
  SetPlayWindowSound(true);
  m_list = new OrvexFramework::CListboxEntity(kListName, this);
  m_list->SetXY(kListX, kListY);
  m_list->OnPositionChanged();
  m_list->AttachTo(this);
  m_list->SetZ(1.0f);
  m_list->SetRectCentered(kListWidth, kListHeight);
  m_list->SetSelectionColor(kSelectionColor);
  m_list->SetSelectionPicture(kSelectionPicture);
  CProfileManager* profiles = CProfileManager::GetInstance();
  for (const std::string& profileName : profiles->GetProfileNames()) m_list->AddItem(profileName, 0);
  if (CPointer<CProfile> current = profiles->GetCurrentProfile())
    m_list->SetSelectedIndex(m_list->FindItem(current->GetName()));
  if (EntityManager* manager = GetManager()) manager->AddEntity(m_list);
  if (m_mandatory) Press("MSG_NEW_PLAYER");
  SetOpacity(0.0f);
  ScreenShow();
}

void PlayersScreen::Stop() {
  GameManager* game = GameManager::GetExisting();
  if (game && game->GetCurrentScreen() == this) CScriptedScreen<PlayersScreen>::Stop();
}

const std::string* PlayersScreen::SelectedName() const {
  const int selected = m_list->GetSelectedIndex();
  if (selected < 0 || selected >= m_list->GetItemCount()) return nullptr;
  return &m_list->GetItem(selected).text;
}

void PlayersScreen::ShowMessage(const std::string& captionKey, const std::string& textKey) {
  auto* message = new ScriptedDialog(kMessageId, kMessageScript, Text(captionKey), Text(textKey), nullptr);
  message->SetLayer(kMessageLayer);
}

void PlayersScreen::ButtonPress(const std::string& name) {
  // The screen keeps running below its own dialogs, and its buttons lie
  // under the dialog's window: a press that reaches them then is ignored.
  // Taken, a second name dialog would open over the first (both take the
  // typed letters, and the one left calls a script whose pieces belong to
  // the one gone), and "MSG_OK" would close the screen while its dialog
  // still reports to it.
  EntityManager* manager = GetManager();
  if (manager && manager->GetTopScreen() != this) return;
  Press(name);
}

void PlayersScreen::Press(const std::string& name) {
  CScriptedScreen<PlayersScreen>::ButtonPress(name);
  if (name == "MSG_OK") {
    // Without a selection (none yet, or the last player deleted) there is
    // nobody to choose.
    const std::string* selected = SelectedName();
    if (!selected) return;
    CProfileManager::GetInstance()->SetCurrentProfile(*selected);
    ScreenDestroy();
    if (EntityManager* manager = GetManager()) manager->RemoveScreen(this);
    if (m_creator) m_creator->OnInput(GetName(), "MSG_OK");
  } else if (name == "MSG_DELETE_PLAYER") {
    if (!SelectedName()) return;
    auto* question =
        new ScriptedDialog(kDeleteQuestionId, kQuestionScript, Text("DELETE"), Text("Q_DELETE"), this);
    question->SetLayer(kDialogLayer);
  } else if (name == "MSG_NEW_PLAYER") {
    if (m_list->GetItemCount() >= kMaxPlayers) {
      ShowMessage("PROFILE_COUNT", "PROFILE_MAX_LIMIT");
      return;
    }
    auto* input = new ScriptedInputDialog(kNameDialogId, "\n" + Text("ENTERNAME"), "", this, m_mandatory);
    input->SetLayer(kDialogLayer);
  }
}

void PlayersScreen::ListboxClick(const std::string& listName, const std::string&) {
  CScriptedScreen<PlayersScreen>::ButtonPress(listName);
}

void PlayersScreen::OnInput(const std::string& id, const std::string& value) {
  if (id != kNameDialogId) return;
  if (m_list->FindItem(value) < 0 && CProfileManager::GetInstance()->AddNewProfile(value)) {
    m_list->AddItem(value, 0);
    m_list->SetSelectedIndex(m_list->GetItemCount() - 1);
  } else {
    ShowMessage("PROFILE_NAME", "PROFILE_EXISTS");
  }
  if (m_mandatory) Press("MSG_OK");
}

void PlayersScreen::OnAnswer(const std::string& id, bool yes) {
  if (id != kDeleteQuestionId || !yes) return;
  const std::string* selected = SelectedName();
  if (!selected) return;
  const int index = m_list->GetSelectedIndex();
  CProfileManager::GetInstance()->DeleteProfile(*selected);
  m_list->RemoveItem(index);
  // After the last player went nothing is selected: the buttons that act
  // on the selection then do nothing.
  m_list->SetSelectedIndex(m_list->GetItemCount() > 0 ? 0 : -1);
}
