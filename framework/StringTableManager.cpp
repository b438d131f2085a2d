/*
 * Keeps one process-wide string table in a function-local singleton. Load replaces it with the
 * file's table plus four built-in entries. GetString never returns nothing: a missing key gives a
 * marker, and HasString tells the two cases apart.
 */
#include "framework/StringTableManager.h"

#include "engine/kesStringTable.h"

StringTableManager* StringTableManager::GetInstance() {
  // Built on the first call and destroyed at program exit, which frees any table still loaded.
  static StringTableManager instance;
  return &instance;
}

StringTableManager::~StringTableManager() { delete m_table; }

void StringTableManager::Unload() {
  delete m_table;
  m_table = nullptr;
}

void StringTableManager::Load(const std::string& path) {
  delete m_table;
  m_table = new kesStringTable(path.c_str());
  // Each entry added shadows the file's entries of its key.
  m_table->AddString(kNoSoundCardKey, kNoSoundCardText);
  m_table->AddString(kWarningKey, kWarningText);
  m_table->AddString(kForcingFullscreenKey, kForcingFullscreenText);
  m_table->AddString(kCannotSwitchWindowedKey, kCannotSwitchWindowedText);
}

std::string StringTableManager::GetString(const std::string& key) const {
  if (!m_table) return kNoStringMarker;
  const char* text = m_table->GetString(key.c_str());
  // A missing key "Foo" gives kNoStringMarker followed by "Foo"; with no table loaded only the
  // marker comes back, without the key.
  return text ? std::string(text) : kNoStringMarker + key;
}

bool StringTableManager::HasString(const std::string& key) const {
  // False whenever no table is loaded.
  return m_table && m_table->GetString(key.c_str()) != nullptr;
}
