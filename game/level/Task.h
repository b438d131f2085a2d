// One entry of a level's list of things to find: the object names still to
// find, the names found so far, the texts that describe the task, the task
// group (location) it belongs to and two hints for the panel's cube layout.
// A plain value: the level keeps its own copy of what a script built.
#pragma once
#include <set>
#include <string>

class CTask {
 public:
  // Plural text empty, not high priority, any cube (-1).
  CTask(const std::string& location, const std::string& textSingular);
  CTask(const std::string& location, const std::string& textSingular, const std::string& textPlural);

  // Inserts the name into the remaining set.
  void AddObject(const std::string& name);
  // The remaining set holds the name (found names do not count).
  bool HasObject(const std::string& name) const;
  // Moves the name from the remaining set to the found set; a name that was
  // not remaining is still recorded as found.
  void OnObjectFound(const std::string& name);
  // The number of names still to find.
  unsigned int GetNumberOfObjects() const { return static_cast<unsigned int>(m_remaining.size()); }
  // No names left to find.
  bool IsComplete() const { return m_remaining.empty(); }

  const std::string& GetTextSingular() const { return m_textSingular; }
  const std::string& GetTextPlural() const { return m_textPlural; }
  const std::string& GetLocationName() const { return m_location; }

  bool IsHighPriorityTask() const { return m_highPriority; }
  void SetHighPriority(bool on) { m_highPriority = on; }
  // The cube the task's object must occupy, -1 for any.
  int GetRequiredCubeIndex() const { return m_requiredCube; }
  void SetRequiredCubeIndex(int index) { m_requiredCube = index; }

  // Both in ascending byte order.
  const std::set<std::string>& GetRemainingObjects() const { return m_remaining; }
  const std::set<std::string>& GetFoundObjects() const { return m_found; }

 private:
  std::set<std::string> m_remaining;
  std::set<std::string> m_found;
  std::string m_textSingular;
  std::string m_textPlural;
  bool m_highPriority = false;
  int m_requiredCube = -1;
  std::string m_location;
};
