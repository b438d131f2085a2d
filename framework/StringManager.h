// The engine string table: the language-selected file whose texts scripts,
// text entities and screens look up by key. Owned by the engine front.
#pragma once
#include <string>

class KES;
class kesStringTable;

class StringManager {
 public:
  StringManager() = default;
  ~StringManager();
  StringManager(const StringManager&) = delete;
  StringManager& operator=(const StringManager&) = delete;

  // Replaces the table by the file's (read through the path resolver; a
  // missing file gives an empty table).
  void Load(const std::string& path);
  // The table; null until loaded.
  const kesStringTable* GetTable() const { return m_table; }

  // The file the engine table loads at start-up: the integer "Language" of
  // the engine ini's section "SYSTEM" (default 0), written in decimal, is
  // the key read from section "LANGUAGES" (default "data\Text\English.txt").
  static std::string GetLanguageFile(KES* kes);

 private:
  kesStringTable* m_table = nullptr;  // owned
};

// The global engine's string-table text for the key, or null when there is
// no engine, no table or no such key.
const char* FindEngineString(const std::string& key);
// The same text, or the fallback where FindEngineString has none.
std::string EngineStringOr(const std::string& key, const std::string& fallback);
