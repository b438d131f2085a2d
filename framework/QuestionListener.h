// Receives what dialogs report: a typed value, or the answer to a question
// (the id is the dialog's screen name).
#pragma once
#include <string>

namespace OrvexFramework {

class CQuestionListener {
 public:
  virtual ~CQuestionListener() = default;
  virtual void OnInput(const std::string& id, const std::string& value) { (void)id, (void)value; }
  virtual void OnAnswer(const std::string& id, bool yes) { (void)id, (void)yes; }
};

}  // namespace OrvexFramework
