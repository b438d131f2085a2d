// Receives the events of buttons by the button's own name (not its full
// name). Screens that take button events derive from it.
#pragma once
#include <string>

namespace OrvexFramework {

class CButtonListener {
 public:
  virtual ~CButtonListener() = default;
  // The left mouse button went down over the button.
  virtual void ButtonPress(const std::string&) {}
  virtual void ButtonRelease(const std::string&) {}
  // The mouse entered or left the button.
  virtual void ButtonMouseOver(const std::string&) {}
  virtual void ButtonMouseOut(const std::string&) {}
};

}  // namespace OrvexFramework
