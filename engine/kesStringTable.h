// A table of named texts read from a string-table file:
//
//   [KESSTRINGTABLE]
//   ; comment
//   Title = "The \"first\" line\nand a second one"
//   Long  = "a value written over two lines
//            reads with one blank between them"
//
// Lookups are exact and case-sensitive; a name defined twice answers its
// last definition. The table is read once and never written back.
#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class KES;

class kesStringTable {
 public:
  // Reads the file through the engine (packs, then disk). A file that cannot
  // be read gives an empty table; a malformed one logs
  // "String table <file> has incorrect format." and keeps the entries read
  // before the fault.
  explicit kesStringTable(const char* filename);
  // Reads a table from text already in memory; name is used in messages.
  kesStringTable(const char* data, size_t size, const char* name);
  ~kesStringTable();
  kesStringTable(const kesStringTable&) = delete;
  kesStringTable& operator=(const kesStringTable&) = delete;

  // The text of the newest entry of that name, or null.
  const char* GetString(const char* name) const;
  // Adds an entry that shadows any earlier one of the same name.
  void AddString(const char* name, const char* value);

  // True when the file was read (whatever its contents).
  bool IsLoaded() const { return loaded_; }

  // Names keep at most this many characters; the rest of a longer name in
  // the file is skipped.
  static constexpr size_t kMaxName = 64;

 private:
  void Parse(const char* data, size_t size, const char* name);

  struct Entry {
    std::string name;
    std::string value;
  };
  KES* kes_;
  bool loaded_ = false;
  std::vector<Entry> entries_;                      // in the order added
  std::unordered_map<std::string, size_t> newest_;  // name -> index of its newest entry
};
