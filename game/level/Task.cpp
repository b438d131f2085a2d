/*
 * Keeps a task's object names in two ordered sets. AddObject fills the remaining set, and
 * OnObjectFound moves a name across to the found set.
 */
#include "game/level/Task.h"

CTask::CTask(const std::string& location, const std::string& textSingular)
    : m_textSingular(textSingular), m_location(location) {}

CTask::CTask(const std::string& location, const std::string& textSingular, const std::string& textPlural)
    : m_textSingular(textSingular), m_textPlural(textPlural), m_location(location) {}

void CTask::AddObject(const std::string& name) { m_remaining.insert(name); }

bool CTask::HasObject(const std::string& name) const { return m_remaining.count(name) != 0; }

void CTask::OnObjectFound(const std::string& name) {
  m_remaining.erase(name);
  m_found.insert(name);
}
