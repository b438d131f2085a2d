/*
 * Keeps one owned string table, replaced whole by Load. The free lookups reach it through the
 * global engine's string manager and give null or a fallback when any link is missing.
 */
#include "framework/StringManager.h"

#include "engine/kes.h"
#include "engine/kesStringTable.h"
#include "framework/Engine.h"

StringManager::~StringManager() { delete m_table; }

void StringManager::Load(const std::string& path) {
  delete m_table;
  m_table = new kesStringTable(path.c_str());
}

std::string StringManager::GetLanguageFile(KES* kes) {
  const int language = kes->Ini_GetInt("SYSTEM", "Language", 0);
  // For example, Language 2 reads key "2" from the section "LANGUAGES".
  return kes->Ini_GetString("LANGUAGES", std::to_string(language).c_str(), "data\\Text\\English.txt");
}

const char* FindEngineString(const std::string& key) {
  const StringManager* strings = OrvexFramework::GetGlobalStringManager();
  const kesStringTable* table = strings ? strings->GetTable() : nullptr;
  return table ? table->GetString(key.c_str()) : nullptr;
}

std::string EngineStringOr(const std::string& key, const std::string& fallback) {
  const char* text = FindEngineString(key);
  // Found text is returned even when it is empty; only a missing key gives the fallback.
  return text ? std::string(text) : fallback;
}
