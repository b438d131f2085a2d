/*
 * Implements the shared helpers: path splitting on the last '/' or '\', thin wrappers over the
 * platform layer for file tests and opening documents, value/text conversion through string
 * streams fixed to the classic locale, hexadecimal parsing and printing, LF to CR/LF conversion,
 * and the instance counter. The counter is a function-local singleton holding two maps keyed by
 * address. Add and Remove fill them, and Report prints both maps in address order.
 */
#include "base/Utils.h"

#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>

#include "platform/Files.h"
#include "platform/Launch.h"
#include "platform/Paths.h"

namespace {

// Position of the last '/' or '\', npos when there is neither.
size_t LastSeparator(const std::string& path) {
  // rfind gives npos when the character is absent, and npos is the largest size_t, so each missing
  // case is handled before the two positions are compared.
  const size_t slash = path.rfind('/');
  const size_t backslash = path.rfind('\\');
  if (slash == std::string::npos) return backslash;
  if (backslash == std::string::npos) return slash;
  return slash > backslash ? slash : backslash;
}

template <typename T>
std::string StreamText(const T& value) {
  std::ostringstream out;
  // The classic locale keeps '.' as the decimal point and drops digit grouping whatever the global
  // locale is, so StreamValue can read back what is written here.
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

template <typename T>
T StreamValue(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  T value = T();
  in >> value;
  // A failed read leaves 0 (or the clamped value on overflow).
  return value;
}

}  // namespace

std::string GetPathExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return std::string();
  const size_t separator = LastSeparator(path);
  // A separator at or after the dot means the dot belongs to a folder name: "a.b/c" has its
  // separator at 3, past the dot at 1, so the result is empty.
  if (separator != std::string::npos && separator >= dot) return std::string();
  return path.substr(dot + 1);
}

std::string GetPathBaseName(const std::string& path) {
  const size_t separator = LastSeparator(path);
  const size_t start = separator == std::string::npos ? 0 : separator + 1;
  const size_t dot = path.rfind('.');
  // A dot just after the separator yields an empty name: "a/.b" gives substr(2, 0), which is "".
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
    return path.substr(start);
  return path.substr(start, dot - start);
}

std::string GetPathDirectory(const std::string& path) {
  const size_t separator = LastSeparator(path);
  if (separator == std::string::npos) return std::string();
  return path.substr(0, separator);
}

bool FileExists(const std::string& path) { return plat::FileExists(path); }

void GetExecutablePath(std::string& path) {
  // A second character ':' is taken as a drive letter, as in "c:/x".
  const bool absolute = (!path.empty() && path[0] == '/') || (path.size() > 1 && path[1] == ':');
  if (!absolute) path = plat::ProgramFolder() + path;
  // This system's separator is '/'.
  path = plat::ToSlashes(path);
}

std::string ToString(const char* value) { return value ? std::string(value) : std::string(); }
std::string ToString(const std::string& value) { return value; }
std::string ToString(int value) { return StreamText(value); }
std::string ToString(float value) { return StreamText(value); }
std::string ToString(double value) { return StreamText(value); }
std::string ToString(long value) { return StreamText(value); }
std::string ToString(long long value) { return StreamText(value); }
std::string ToString(unsigned value) { return StreamText(value); }
std::string ToString(unsigned long value) { return StreamText(value); }
std::string ToString(unsigned long long value) { return StreamText(value); }

int32_t FromString(const std::string& text) { return StreamValue<int32_t>(text); }

float StringToFloat(const std::string& text) {
  // Only the first 'd' is checked, so "90d" (d at 2, size 3) gives about 1.5708, while "d9d" is
  // read as a plain number and gives 0.
  const size_t d = text.find('d');
  if (d != std::string::npos && d + 1 == text.size())
    return StreamValue<float>(text.substr(0, d)) * 0.017453292f;  // degrees to radians
  return StreamValue<float>(text);
}

int32_t ParseHex(const char* text) {
  uint32_t result = 0;
  if (!text) return 0;
  for (const char* p = text; *p; ++p) {
    int digit = static_cast<unsigned char>(*p);
    // Letters are moved down onto '0'+10: 'a' (97) becomes 58 and 'A' (65) becomes 58, and both
    // end as 10 after the '0' subtraction. 'g' ends as 16 and is clamped to 15.
    if (digit >= 'a') digit -= 39;
    if (digit >= 'A') digit -= 7;
    digit -= '0';
    if (digit > 15) digit = 15;
    if (digit < 0) digit = 0;
    result = (result << 4) | uint32_t(digit);
  }
  return int32_t(result);
}

std::string ToHexString(uint32_t value) {
  char buffer[16];
  // "0x", 8 digits and the terminator take 11 of the 16 bytes.
  std::snprintf(buffer, sizeof buffer, "0x%08X", unsigned(value));
  return buffer;
}

bool StringsEqual(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

std::string ToCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool OpenURL(const std::string& target) { return plat::OpenExternal(target); }

CInstanceCounter* CInstanceCounter::GetInstance() {
  static CInstanceCounter instance;
  return &instance;
}

void CInstanceCounter::Add(const void* address, const std::string& className) {
  const auto found = created_.find(reinterpret_cast<uintptr_t>(address));
  if (found == created_.end())
    created_[reinterpret_cast<uintptr_t>(address)] = className;
  else
    found->second = className + ", " + found->second;
}

void CInstanceCounter::Remove(const void* address, const std::string& className) {
  // operator[] inserts an empty string on the first Remove for an address, which the empty test
  // then replaces with the class name alone.
  std::string& names = destroyed_[reinterpret_cast<uintptr_t>(address)];
  names = names.empty() ? className : names + ", " + className;
}

namespace {

void AppendEntries(std::ostringstream& out, const std::map<uintptr_t, std::string>& entries,
                   const std::map<uintptr_t, std::string>& other) {
  for (const auto& entry : entries) {
    char address[32];
    std::snprintf(address, sizeof address, "0x%llx", static_cast<unsigned long long>(entry.first));
    out << address << " : " << entry.second;
    if (!other.count(entry.first)) out << '*';
    out << '\n';
  }
}

}  // namespace

std::string CInstanceCounter::Report() {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << "Created (" << created_.size() << "):\n";
  AppendEntries(out, created_, destroyed_);
  out << "\nDestroyed (" << destroyed_.size() << "):\n";
  AppendEntries(out, destroyed_, created_);
  return out.str();
}
