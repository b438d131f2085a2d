#include "game/screens/ScriptedInputDialog.h"

#include <algorithm>
#include <vector>

#include "engine/kes.h"
#include "engine/kesFont.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/FontTable.h"
#include "framework/GUIEntity.h"
#include "framework/QuestionListener.h"
#include "framework/StringManager.h"
#include "framework/script/ScriptManager.h"
#include "game/base/GameKeys.h"

namespace {

constexpr int kBackspace = 8;

// A letter of Windows-1252 beyond ASCII: the accented Latin letters
// (without the signs x and / that sit among them) and the letters placed
// among the punctuation (S, O and Z with marks, the OE ligatures, Y
// diaeresis).
bool IsWesternLetter(int code) {
  switch (code) {
    case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
      return true;
    default:
      return code >= 0xC0 && code <= 0xFF && code != 0xD7 && code != 0xF7;
  }
}

// Digits and letters (ASCII and Windows-1252) that the value's font can
// draw. The code is a byte of the engine's character set, so no
// locale-dependent test is used; the profile file escapes every byte.
bool IsNameCharacter(int code) {
  const bool letterOrDigit = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
                             (code >= 'a' && code <= 'z') || IsWesternLetter(code);
  if (!letterOrDigit) return false;
  // Without the font, or with one that loaded no glyph (a program folder
  // that has none), nothing is drawn and the letter is kept.
  const kesFontEx* font = FindFont(ScriptedInputDialog::kValueFont);
  if (!font) return true;
  if (font->GetSprite(static_cast<unsigned char>(code))) return true;
  for (int c = 0; c < 256; ++c)
    if (font->GetSprite(static_cast<unsigned char>(c))) return false;
  return true;
}

// One typed character (a byte of the engine's character set, 0 for none)
// applied to the value; false when a character was typed that the value
// does not take (not a name character, or the value is full).
bool ApplyTypedChar(std::string& value, int code) {
  if (code == 0) return true;
  if (code == kBackspace) {
    if (!value.empty()) value.pop_back();
    return true;
  }
  if (code < 32) return true;  // other control keys type nothing
  if (value.size() >= ScriptedInputDialog::kMaxLength || !IsNameCharacter(code)) return false;
  value.push_back(static_cast<char>(code));
  return true;
}

}  // namespace

ScriptedInputDialog::ScriptedInputDialog(const std::string& name, const std::string& caption,
                                         const std::string& initialValue,
                                         OrvexFramework::CQuestionListener* listener, bool mandatory)
    : ScriptedDialog(name, kScriptPath, caption, kQuestion, listener, DeferredStart{}),
      m_mandatory(mandatory) {
  StartDialog();
  SetValue(initialValue);
}

void ScriptedInputDialog::Update(float dt) {
  ScriptedDialog::Update(dt);
  // A closing dialog takes no more typing: what is typed now belongs to
  // whatever is in front, and the script's field may be another dialog's.
  if (IsInClosingScreen()) return;
  // The note covers the field: what is typed then is not the name's. Return
  // is the note's "OK", as a click on it would be.
  if (ScriptedDialog* note = ShownNote()) {
    EntityManager* manager = GetManager();
    if (manager && manager->GetTopScreen() == note && !note->IsPressed() && gamekeys::KeyDown(KESK_ENTER))
      note->ButtonPress("YES");
    return;
  }
  // Return is the "OK" button (its sound, its answer), once per press; what
  // is typed in the frame of the press comes after the name. While the note
  // fades out over the dialog, a second Return meant for it answers
  // nothing.
  if (!IsClosing() && !IsPressed() && gamekeys::KeyDown(KESK_ENTER)) {
    if (!IsUnderClosingScreen()) ButtonPress("YES");
    return;
  }
  // Once "OK" or "No" is pressed the dialog waits for its answer: the name
  // is the one the field showed at the press.
  if (m_answering) return;
  // The dialog updates before its buttons: a click on "OK" or "No" in this
  // frame has not reached the dialog yet, but the letters of the frame
  // come after the name it gives.
  if (AnswerButtonClicked()) return;
  // Every character of the frame, in the order typed: a paste or a burst
  // of key repeats brings several at once.
  std::string typed = m_value;
  bool refused = false;
  for (char c : gamekeys::TypedText())
    if (!ApplyTypedChar(typed, static_cast<unsigned char>(c))) refused = true;
  if (typed != m_value) SetValue(typed);
  // The field shows the refusal: the player sees that the key did not
  // simply go unnoticed.
  if (refused) ShowRefusal();
}

bool ScriptedInputDialog::AnswerButtonClicked() {
  if (!gamekeys::KeyDown(KESK_LBUTTON)) return false;
  OrvexFramework::CEngine* engine = GetEngine();
  if (!engine) return false;
  for (OrvexFramework::CEntity* child : GetChildren()) {
    if (child->GetName() != "YES" && child->GetName() != "NO") continue;
    auto* button = dynamic_cast<OrvexFramework::CGUIEntity*>(child);
    if (button && button->IsVisible() && button->TestPoint(engine->GetMouseX(), engine->GetMouseY())) return true;
  }
  return false;
}

void ScriptedInputDialog::ButtonPress(const std::string& name) {
  if ((name == "YES" || name == "NO") && !IsPressed() && !IsInClosingScreen()) m_answering = true;
  ScriptedDialog::ButtonPress(name);
}

void ScriptedInputDialog::ShowRefusal() {
  // An input script without the callback shows no refusal: that is no
  // error of the player's typing.
  CScriptManager* scripts = CScriptManager::GetInstance();
  if (scripts->HasFunction(kRefuseCallback)) scripts->CallFunction(kRefuseCallback);
}

ScriptedDialog* ScriptedInputDialog::ShownNote() const {
  // The note is the only screen of its name above the dialog; once it has
  // answered it is off the stack.
  EntityManager* manager = GetManager();
  if (!manager) return nullptr;
  const std::vector<OrvexFramework::CScreenEntity*>& screens = manager->GetScreens();
  auto it = std::find(screens.begin(), screens.end(), this);
  if (it == screens.end()) return nullptr;
  for (++it; it != screens.end(); ++it)
    if ((*it)->GetName() == kWhyNotId && !(*it)->IsDead())
      if (auto* note = dynamic_cast<ScriptedDialog*>(*it)) return note;
  return nullptr;
}

void ScriptedInputDialog::ScreenDestroy() {
  // The note speaks of this dialog: it goes with it, answered as its "OK"
  // would (it tells nobody).
  if (ScriptedDialog* note = ShownNote()) note->OnAnswer("YES");
  ScriptedDialog::ScreenDestroy();
}

void ScriptedInputDialog::TellWhyNot(const std::string& key) {
  // One note at a time: a second press while it shows adds none.
  if (ShownNote()) return;
  auto* note = new ScriptedDialog(kWhyNotId, kWhyNotScript, EngineStringOr("ENTERNAME", "ENTERNAME"),
                                  EngineStringOr(key, key), nullptr);
  note->SetLayer(GetLayer() + 5.0f);
  note->SetZ(GetZ() + 1.0f);
}

void ScriptedInputDialog::OnDeactivate() {
  ScriptedDialog::OnDeactivate();
  if (!IsClosing()) Go();
}

void ScriptedInputDialog::OnAnswer(const std::string& name) {
  if (IsPressed()) return;
  const bool yes = name == "YES";
  // A name is never empty: "YES" without a character typed keeps the
  // dialog open, whether or not it may be cancelled, and a dialog that
  // must be answered is not cancelled. Either way a note says why.
  // A note keeps the dialog open: once it is gone, typing goes on.
  if (yes && m_value.empty()) {
    m_answering = false;
    TellWhyNot(kEmptyNameKey);
    return;
  }
  if (m_mandatory && !yes) {
    m_answering = false;
    TellWhyNot(kNameNeededKey);
    return;
  }
  if (yes) {
    if (OrvexFramework::CQuestionListener* listener = GetListener()) listener->OnInput(GetName(), m_value);
  }
  SetPressed(true);
  ScreenDestroy();
  if (EntityManager* manager = GetManager()) manager->RemoveScreen(this);
}

void ScriptedInputDialog::SetValue(const std::string& text) {
  m_value = text;
  CScriptManager::GetInstance()->CallFunction("OnSetValue", text + "|");
}
