// The game's modal questions and messages: a scripted screen whose script
// draws a window, its caption, its question and its buttons. A press of a
// button is answered 0.2 s later on the dialog's own timer; "YES" and "NO"
// close the dialog and tell the listener (the dialog's screen name is the
// answer's id), any other button only clicks. A closing dialog leaves the
// screen stack at once, so the screen below is in front while the dialog
// fades out.
#pragma once
#include <string>

#include "game/screens/ScriptedScreen.h"

namespace OrvexFramework {
class CQuestionListener;
}

class ScriptedDialog : public CScriptedScreen<ScriptedDialog> {
 public:
  static constexpr const char* kScriptVariable = "dialogScreen";
  static constexpr float kAnswerDelay = 0.2f;

  // The script runs, then the dialog fades in (with the window sound) and
  // the script gets the caption and then the question. The listener is not
  // owned and may be null.
  ScriptedDialog(const std::string& name, const std::string& script, const std::string& caption,
                 const std::string& question, OrvexFramework::CQuestionListener* listener);

  // The button sound; unless the dialog has answered, OnAnswer(name) 0.2 s
  // later on the dialog's timer.
  void ButtonPress(const std::string& name) override;
  virtual void SetPressed(bool pressed) { m_pressed = pressed; }
  // Once, and only for "YES" or "NO": the dialog closes, leaves the screen
  // stack now and tells the listener (id, name == "YES").
  virtual void OnAnswer(const std::string& name);

  // The text, then the script's "OnSetCaptionText" / "OnSetQuestionText".
  void SetCaptionText(const std::string& text);
  void SetQuestionText(const std::string& text);

  const std::string& GetCaption() const { return m_caption; }
  const std::string& GetQuestion() const { return m_question; }
  bool IsPressed() const { return m_pressed; }
  OrvexFramework::CQuestionListener* GetListener() const { return m_listener; }
  // The listener is going away: the dialog answers nobody from now on.
  bool LetGoOfListener(const OrvexFramework::CQuestionListener* listener) override {
    return LetGo(m_listener, listener);
  }

 protected:
  struct DeferredStart {};
  // For the variants, whose own fields must hold their initial values
  // before the script runs: nothing runs until they call StartDialog.
  ScriptedDialog(const std::string& name, const std::string& script, const std::string& caption,
                 const std::string& question, OrvexFramework::CQuestionListener* listener, DeferredStart);
  // The script and its content, the fade-in, then the caption and question.
  void StartDialog();

 private:
  OrvexFramework::CQuestionListener* m_listener;
  std::string m_caption;
  std::string m_question;
  bool m_pressed = false;
  // The texts given to the constructor, handed to the script at the start.
  std::string m_initialCaption;
  std::string m_initialQuestion;
};
