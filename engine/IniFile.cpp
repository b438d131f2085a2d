/*
 * Reads and edits INI text held in memory, and reads or writes whole INI files through that.
 * ParseLines splits the text into Line records that keep byte offsets into the original, so
 * IniUpdate can patch the copy at those offsets and leave every other line, comment and line
 * ending as it was. Section and key names compare without case, folded as Windows-1252 bytes.
 * Numbers are parsed and formatted in the C locale, so the decimal point never depends on the
 * process locale.
 */
#include "engine/IniFile.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/Files.h"
#include "platform/Paths.h"

namespace kes {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Upper case of a Windows-1252 byte, as the system compares profile names.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // Lower-case letters at 0xE0..0xFE sit 32 above their capitals; 0xF7 is excluded because it is
  // not a letter.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  // The remaining Windows-1252 pairs lie outside those ranges, for example 0xFF folds to 0x9F.
  switch (c) {
    case 0x9A:
      return 0x8A;
    case 0x9C:
      return 0x8C;
    case 0x9E:
      return 0x8E;
    case 0xFF:
      return 0x9F;
    default:
      return c;
  }
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

enum class LineKind { Other, Header, Key };

struct Line {
  size_t start;       // first byte of the line
  size_t contentEnd;  // end of the content (before CR and LF)
  size_t next;        // start of the next line (after LF), or the text size
  bool hasLineEnd;    // the line ends in LF
  LineKind kind;
  std::string_view name;   // section or key name (trimmed)
  std::string_view value;  // key value (trimmed, unquoted)
};

// A line is a header when it starts with '[', a comment when it starts with ';', a key when it has
// an '=', and Other otherwise; blank lines are Other too.
Line ParseLine(std::string_view text, size_t start) {
  Line line{};
  line.start = start;
  size_t lf = text.find('\n', start);
  line.hasLineEnd = lf != std::string_view::npos;
  size_t end = line.hasLineEnd ? lf : text.size();
  line.next = line.hasLineEnd ? lf + 1 : text.size();
  line.contentEnd = end;
  // contentEnd stops before the CR, so a replaced key line keeps its original CRLF or LF ending.
  if (line.contentEnd > start && text[line.contentEnd - 1] == '\r') --line.contentEnd;
  std::string_view content = Trim(text.substr(start, end - start));
  line.kind = LineKind::Other;
  if (content.empty()) return line;
  if (content.front() == '[') {
    content.remove_prefix(1);
    size_t close = content.find(']');
    line.kind = LineKind::Header;
    // Without a ']' find gives npos and substr takes the rest, so "[abc" is read as section "abc".
    line.name = Trim(content.substr(0, close));
    return line;
  }
  if (content.front() == ';') return line;
  size_t eq = content.find('=');
  if (eq == std::string_view::npos) return line;
  line.kind = LineKind::Key;
  line.name = Trim(content.substr(0, eq));
  std::string_view value = Trim(content.substr(eq + 1));
  // Quotes are stripped only when both ends hold the same quote: 'x' gives x, but "x' is kept as
  // written.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  line.value = value;
  return line;
}

std::vector<Line> ParseLines(std::string_view text) {
  std::vector<Line> lines;
  size_t pos = 0;
  // Each Line's next lies past its start, so the loop always advances; empty text gives no lines.
  while (pos < text.size()) {
    lines.push_back(ParseLine(text, pos));
    pos = lines.back().next;
  }
  return lines;
}

// The first header line named section; lines.size() when there is none.
size_t FindSection(const std::vector<Line>& lines, std::string_view section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == LineKind::Header && SameName(lines[i].name, section)) return i;
  }
  return lines.size();
}

// The line after the last line of the section that starts at header.
size_t SectionEnd(const std::vector<Line>& lines, size_t header) {
  size_t i = header + 1;
  while (i < lines.size() && lines[i].kind != LineKind::Header) ++i;
  return i;
}

// A name or value as written: up to its first line break.
std::string_view OneLine(const char* s) {
  std::string_view v(s);
  return v.substr(0, v.find_first_of("\r\n"));
}

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

}  // namespace

bool IniFind(std::string_view text, std::string_view section, std::string_view key, std::string* value) {
  section = Trim(section);
  key = Trim(key);
  std::vector<Line> lines = ParseLines(text);
  // Only the first section with this name is searched, and within it the first matching key wins.
  size_t header = FindSection(lines, section);
  if (header == lines.size()) return false;
  size_t end = SectionEnd(lines, header);
  for (size_t i = header + 1; i < end; ++i) {
    if (lines[i].kind == LineKind::Key && SameName(lines[i].name, key)) {
      if (value) value->assign(lines[i].value);
      return true;
    }
  }
  return false;
}

std::string IniUpdate(std::string_view text, const char* section, const char* key, const char* value) {
  std::string out(text);
  if (!section) return out;
  std::string_view sec = Trim(OneLine(section));
  std::vector<Line> lines = ParseLines(text);
  size_t header = FindSection(lines, sec);

  if (header == lines.size()) {
    if (!key || !value) return out;
    // Puts the new header on a line of its own; lines this code adds end in CRLF.
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    out += '[';
    out += sec;
    out += "]\r\n";
    out += Trim(OneLine(key));
    out += '=';
    out += OneLine(value);
    out += "\r\n";
    return out;
  }

  size_t end = SectionEnd(lines, header);
  // The section's end as a byte offset: the start of the next header, or the end of the text.
  size_t endOffset = end < lines.size() ? lines[end].start : text.size();
  if (!key) {
    // A null key removes the whole section, from its header up to the next header.
    out.erase(lines[header].start, endOffset - lines[header].start);
    return out;
  }

  std::string_view k = Trim(OneLine(key));
  std::string newLine = std::string(k) + "=" + (value ? std::string(OneLine(value)) : std::string());
  for (size_t i = header + 1; i < end; ++i) {
    const Line& line = lines[i];
    if (line.kind != LineKind::Key || !SameName(line.name, k)) continue;
    if (!value) {
      // A null value removes the key's line together with its line ending.
      out.erase(line.start, line.next - line.start);
    } else {
      // Only the content is replaced: "a = 1\r\n" set to "2" becomes "a=2\r\n".
      out.replace(line.start, line.contentEnd - line.start, newLine);
    }
    return out;
  }
  if (!value) return out;

  // A new key goes after the last non-blank line of the section.
  size_t last = header;
  for (size_t i = header + 1; i < end; ++i) {
    if (!Trim(text.substr(lines[i].start, lines[i].contentEnd - lines[i].start)).empty()) last = i;
  }
  std::string insert;
  // When the last line is the end of the text without LF, a break comes first so the new key
  // starts a line.
  if (!lines[last].hasLineEnd) insert += "\r\n";
  insert += newLine;
  insert += "\r\n";
  out.insert(lines[last].next, insert);
  return out;
}

size_t IniReadString(const std::string& path, const char* section, const char* key, const char* def,
                     char* out, size_t size) {
  if (!out || size == 0) return 0;
  std::string text;
  std::string value;
  const char* result = def ? def : "";
  size_t length = 0;
  // Any failure (null section or key, an unreadable file, a missing key) falls back to def. The
  // copy is cut to size-1 bytes plus NUL; with size 4 and "hello" the result is "hel" and 3 is
  // returned.
  if (section && key && plat::ReadWholeFile(path, text) && IniFind(text, section, key, &value)) {
    result = value.c_str();
    length = value.size();
  } else {
    length = std::strlen(result);
  }
  if (length > size - 1) length = size - 1;
  std::memcpy(out, result, length);
  out[length] = '\0';
  return length;
}

bool IniWriteString(const std::string& path, const char* section, const char* key, const char* value) {
  if (!section) return false;
  std::string resolved = plat::ResolvePath(path);
  std::string text;
  bool exists = plat::FileExists(resolved);
  if (exists && !plat::ReadWholeFile(resolved, text)) return false;
  std::string updated = IniUpdate(text, section, key, value);
  // Nothing is written when the text is unchanged and the file exists, or when no file exists and
  // the result is empty, so no empty file is created.
  if (updated == text && (exists || updated.empty())) return true;
  bool ok = plat::ReplaceFile(resolved, updated);
  if (ok && !exists) plat::ClearPathCache();
  return ok;
}

int IniParseInt(const char* text) {
  if (!text) return 0;
  errno = 0;
  // No end check: "12abc" gives 12 and "abc" gives 0; a long beyond int's range is clamped.
  long v = std::strtol(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double IniParseFloat(const char* text) {
  if (!text) return 0.0;
  return strtod_l(text, nullptr, CLocale());
}

std::string IniFormatInt(int value) {
  char buf[16];
  // 16 bytes hold the longest int text, INT_MIN's 11 characters.
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string IniFormatFloat(double value) {
  char buf[400];
  // Fixed notation with six decimals, so 1.5 becomes "1.500000"; 400 bytes fit the largest
  // double's 309 integer digits.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  if (r.ec != std::errc()) return "0.000000";
  return std::string(buf, r.ptr);
}

}  // namespace kes
