/*
 * Creates a scripted dialog and passes its texts to the script; ButtonPress only schedules
 * OnAnswer on the dialog's timer, and OnAnswer closes the dialog and tells the listener.
 */
#include "game/screens/ScriptedDialog.h"

#include "framework/EntityManager.h"
#include "framework/QuestionListener.h"
#include "framework/script/ScriptManager.h"

ScriptedDialog::ScriptedDialog(const std::string& name, const std::string& script, const std::string& caption,
                               const std::string& question, OrvexFramework::CQuestionListener* listener)
    : ScriptedDialog(name, script, caption, question, listener, DeferredStart{}) {
  StartDialog();
}

ScriptedDialog::ScriptedDialog(const std::string& name, const std::string& script, const std::string& caption,
                               const std::string& question, OrvexFramework::CQuestionListener* listener,
                               DeferredStart)
    : CScriptedScreen<ScriptedDialog>(name, kScriptVariable, script, 0.0f, 1.0f),
      m_listener(listener),
      m_initialCaption(caption),
      m_initialQuestion(question) {}

void ScriptedDialog::StartDialog() {
  AttachScriptAndPlace();
  SetOpacity(0.0f);
  m_pressed = false;
  SetPlayWindowSound(true);
  ScreenShow();
  SetCaptionText(m_initialCaption);
  SetQuestionText(m_initialQuestion);
}

void ScriptedDialog::SetCaptionText(const std::string& text) {
  m_caption = text;
  CScriptManager::GetInstance()->CallFunction("OnSetCaptionText", text);
}

void ScriptedDialog::SetQuestionText(const std::string& text) {
  m_question = text;
  CScriptManager::GetInstance()->CallFunction("OnSetQuestionText", text);
}

void ScriptedDialog::ButtonPress(const std::string& name) {
  CScriptedScreen<ScriptedDialog>::ButtonPress(name);
  // Each press before the answer schedules a call of its own: NO, then YES 0.1 s later, runs
  // OnAnswer("NO") at 0.2 s, which closes the dialog, and the later YES finds m_pressed set.
  if (m_pressed) return;
  // The timer is the dialog's own: its actions go with the dialog.
  GetTimer()->Add([this, name] { OnAnswer(name); }, kAnswerDelay, "ScriptedDialog::ButtonPress", false, 0.0f,
                  -1.0f, false);
}

void ScriptedDialog::OnAnswer(const std::string& name) {
  if (m_pressed) return;
  const bool yes = name == "YES";
  // Other names return with m_pressed still false, so they neither close the dialog nor block a
  // later answer.
  if (!yes && name != "NO") return;
  // Set before the listener hears, so presses arriving afterwards, even from its reaction, are
  // dropped.
  SetPressed(true);
  ScreenDestroy();
  if (EntityManager* manager = GetManager()) manager->RemoveScreen(this);
  if (m_listener) m_listener->OnAnswer(GetName(), yes);
}
