#include "game/screens/ScriptedInputDialog.h"

#include "engine/kes.h"
#include "framework/EntityManager.h"
#include "framework/QuestionListener.h"
#include "framework/StringManager.h"
#include "framework/script/ScriptManager.h"
#include "game/base/GameKeys.h"

namespace {

constexpr int kBackspace = 8;

// Only plain ASCII digits and letters: a name must survive every font and
// the profile file. The code is a byte of the engine's character set, so
// no locale-dependent test is used.
bool IsNameCharacter(int code) {
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

// The value after one typed character (a byte of the engine's character
// set, 0 for none).
std::string ApplyTypedChar(const std::string& value, int code) {
  std::string result = value;
  if (code == kBackspace) {
    if (!result.empty()) result.pop_back();
  } else if (code != 0 && result.size() < ScriptedInputDialog::kMaxLength && IsNameCharacter(code)) {
    result.push_back(static_cast<char>(code));
  }
  return result;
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
  // Every character of the frame, in the order typed: a paste or a burst
  // of key repeats brings several at once.
  std::string typed = m_value;
  for (char c : gamekeys::TypedText()) typed = ApplyTypedChar(typed, static_cast<unsigned char>(c));
  if (typed != m_value) SetValue(typed);
  // Return is the "OK" button (its sound, its answer), once per press.
  if (!IsClosing() && !IsPressed() && gamekeys::KeyDown(KESK_ENTER)) ButtonPress("YES");
}

void ScriptedInputDialog::TellWhyNot(const std::string& key) {
  // One note at a time: a second press while it shows adds none.
  if (EntityManager* manager = GetManager()) {
    OrvexFramework::CScreenEntity* top = manager->GetTopScreen();
    if (top && top != this && top->GetName() == kWhyNotId && !top->IsDead()) return;
  }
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
  if (yes && m_value.empty()) {
    TellWhyNot(kEmptyNameKey);
    return;
  }
  if (m_mandatory && !yes) {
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
