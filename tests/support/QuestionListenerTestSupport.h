// A question listener that keeps every answer it hears as "<id> yes" or
// "<id> no", in order.
#pragma once
#include <string>
#include <vector>

#include "framework/QuestionListener.h"

namespace gametest {

class RecordingListener : public OrvexFramework::CQuestionListener {
 public:
  void OnAnswer(const std::string& id, bool yes) override { answers.push_back(id + (yes ? " yes" : " no")); }
  std::vector<std::string> answers;
};

}  // namespace gametest
