// Receives clicks on a list box: its own name and the value text.
#pragma once
#include <string>

namespace OrvexFramework {

class CListboxListener {
 public:
  virtual ~CListboxListener() = default;
  virtual void ListboxClick(const std::string& listName, const std::string& value) { (void)listName, (void)value; }
};

}  // namespace OrvexFramework
