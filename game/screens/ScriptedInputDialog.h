// The dialog in which the player types a name: a scripted dialog on the
// input script that takes every character typed in a frame, in order.
// Digits and letters (A-Z, a-z and the Windows-1252 letters with marks,
// such as e acute or S caron) that the value's font has glyphs for are
// appended while the value is shorter than 12 characters, Backspace drops
// the last one; after each frame that changed the value the script's
// "OnSetValue" gets it with the caret "|" appended. Any other printable
// character typed (one the font cannot draw, one outside the program's
// character set, which arrives as '?', punctuation, or one past the
// length) is refused: after that frame the script's "OnRefuseCharacter"
// shows it. It keeps taking characters while another screen covers it.
// "YES" (or Return) closes it only with a value (a name is never empty)
// and reports the value (OnInput); without the mandatory flag every other
// button closes it too, with it no other button does. A "YES" without a
// value, and another button of a mandatory dialog, open a note over the
// dialog that says why it stays ("ENTERNAME_EMPTY", "ENTERNAME_NEEDED").
// While the note shows, the dialog takes nothing typed and Return is the
// note's "OK"; the note closes with the dialog. The listener is never
// asked OnAnswer.
#pragma once
#include <string>

#include "game/screens/ScriptedDialog.h"

class ScriptedInputDialog : public ScriptedDialog {
 public:
  static constexpr const char* kScriptPath = "data/Scripts/Screens/InputDialog.lua";
  static constexpr const char* kQuestion = "INPUT";
  static constexpr size_t kMaxLength = 12;
  // The font the script shows the value in: a character is taken only when
  // it has a glyph there.
  static constexpr const char* kValueFont = "GUIFont";
  // Called after a frame in which a typed character was refused.
  static constexpr const char* kRefuseCallback = "OnRefuseCharacter";
  // The note that says why the dialog stays: its id, script and texts.
  static constexpr const char* kWhyNotId = "MSG_NAME_NEEDED";
  static constexpr const char* kWhyNotScript = "data/Scripts/Screens/OKScreen.lua";
  static constexpr const char* kEmptyNameKey = "ENTERNAME_EMPTY";
  static constexpr const char* kNameNeededKey = "ENTERNAME_NEEDED";

  // The dialog on the input script with the question "INPUT"; once it has
  // its content, caption and question, the script gets the initial value.
  ScriptedInputDialog(const std::string& name, const std::string& caption, const std::string& initialValue,
                      OrvexFramework::CQuestionListener* listener, bool mandatory);

  // The dialog's update, then a press of Return, else the characters
  // typed in this frame; under its note only Return, for the note; while
  // the note fades out no Return; once "OK" or "No" is pressed (the answer
  // comes 0.2 s later) nothing typed is taken; once the dialog is closing,
  // nothing after its update.
  void Update(float dt) override;
  // A press of "YES" or "NO" ends the typing until the answer: the value
  // is the one the field showed at the press. Then the dialog's press.
  void ButtonPress(const std::string& name) override;
  // The dialog's note closes first.
  void ScreenDestroy() override;
  // Covered by another screen, it goes on running unless it is closing.
  void OnDeactivate() override;
  // Once; "YES" only with a value, other buttons only without the
  // mandatory flag. "YES" reports the value; then the dialog closes and
  // leaves the screen stack.
  void OnAnswer(const std::string& name) override;

  // value := text; the script's "OnSetValue"(text + "|").
  void SetValue(const std::string& text);
  const std::string& GetValue() const { return m_value; }
  bool IsMandatory() const { return m_mandatory; }

 private:
  // The script's refusal callback, when the script has one.
  void ShowRefusal();
  // The note over the dialog with the text of that key, unless one shows.
  void TellWhyNot(const std::string& key);
  // The note, while it is on the screen stack above the dialog; else null.
  ScriptedDialog* ShownNote() const;

  // The left button went down in this frame on the dialog's "YES" or "NO"
  // button (a click its update has not seen yet).
  bool AnswerButtonClicked();

  std::string m_value;
  bool m_mandatory;
  // "YES" or "NO" was pressed and its answer is due; a note that keeps
  // the dialog open ends it.
  bool m_answering = false;
};
