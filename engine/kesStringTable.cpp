// String-table files: header, comments, name = "value" entries with escapes
// and values continued over several lines.
#include "engine/kesStringTable.h"

#include <cstring>

#include "engine/kes.h"

namespace {

const char kHeader[] = "[KESSTRINGTABLE]";
const size_t kHeaderLength = sizeof kHeader - 1;  // 16

// White space as the C locale sees it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

kesStringTable::kesStringTable(const char* filename) : kes_(kesCreate(KES_VERSION)) {
  uint32_t size = 0;
  void* data = filename ? kes_->Resource_Load(filename, &size) : nullptr;
  if (!data) return;
  loaded_ = true;
  Parse(static_cast<const char*>(data), size, filename);
  kes_->Resource_Free(data);
}

kesStringTable::kesStringTable(const char* data, size_t size, const char* name)
    : kes_(kesCreate(KES_VERSION)) {
  loaded_ = true;
  Parse(data ? data : "", data ? size : 0, name ? name : "");
}

kesStringTable::~kesStringTable() { kes_->Release(); }

const char* kesStringTable::GetString(const char* name) const {
  if (!name) return nullptr;
  auto it = newest_.find(name);
  return it == newest_.end() ? nullptr : entries_[it->second].value.c_str();
}

void kesStringTable::AddString(const char* name, const char* value) {
  Entry entry;
  entry.name = name ? name : "";
  if (entry.name.size() > kMaxName) entry.name.resize(kMaxName);
  entry.value = value ? value : "";
  newest_[entry.name] = entries_.size();
  entries_.push_back(std::move(entry));
}

void kesStringTable::Parse(const char* data, size_t size, const char* name) {
  // The text ends at the first zero byte, as a zero-terminated file image would.
  const size_t length = strnlen(data, size);
  const char* p = data;
  const char* const end = data + length;
  if (length < kHeaderLength || memcmp(data, kHeader, kHeaderLength) != 0) {
    kes_->System_Log("String table %s has incorrect format.", name);
    return;
  }
  // Reading goes on after the character that follows the header (normally
  // its line end).
  p += length > kHeaderLength ? kHeaderLength + 1 : kHeaderLength;

  std::string value;
  for (;;) {
    while (p < end && IsSpace(*p)) ++p;
    if (p == end) return;
    if (*p == ';') {
      while (p < end && *p != '\n') ++p;
      if (p < end) ++p;
      continue;
    }
    const char* nameStart = p;
    while (p < end && *p != '=' && !IsSpace(*p)) ++p;
    std::string key(nameStart, p - nameStart > ptrdiff_t(kMaxName) ? kMaxName : size_t(p - nameStart));
    while (p < end && IsSpace(*p)) ++p;
    if (p == end || *p != '=') break;
    ++p;
    while (p < end && IsSpace(*p)) ++p;
    if (p == end || *p != '"') break;
    ++p;

    // The value up to the next unescaped double quote or the end of the text.
    value.clear();
    while (p < end && *p != '"') {
      const char c = *p++;
      if (c == '\\') {
        if (p == end) break;
        const char e = *p++;
        value += e == 'n' ? '\n' : e;
      } else if (c == '\n' || c == '\r') {
        // A line break and the white space around it become one blank: the
        // white space already copied goes too, also when an escape made it.
        while (!value.empty() && IsSpace(value.back())) value.pop_back();
        while (p < end && IsSpace(*p)) ++p;
        value += ' ';
      } else {
        value += c;
      }
    }
    if (p < end) ++p;  // the closing double quote
    AddString(key.c_str(), value.c_str());
  }
  kes_->System_Log("String table %s has incorrect format.", name);
}
