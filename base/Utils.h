// Small helpers shared across the program: splitting file paths (both '/'
// and '\' count as separators), a file-existence test, value/text
// conversions (always in the C locale), hexadecimal parsing and printing,
// and an instance counter for hunting object leaks.
#pragma once
#include <cstdint>
#include <map>
#include <string>

// Characters after the last '.', or empty when there is no '.' or a
// separator stands at or after it ("a/b.txt" -> "txt", "a.b/c" -> "").
std::string GetPathExtension(const std::string& path);
// The file name without its extension ("c:\a\b.tar.gz" -> "b.tar").
std::string GetPathBaseName(const std::string& path);
// Everything before the last separator, without it; empty when there is none.
std::string GetPathDirectory(const std::string& path);
// True when the path names an existing regular file (letter case of the path
// is resolved the way every reader resolves it).
bool FileExists(const std::string& path);
// Makes a relative path absolute by putting the program's folder in front of
// it (a path starting with '/' or with ':' as its second character is left
// as it is), and turns every '\' into '/'.
void GetExecutablePath(std::string& path);

// The value written into a string stream with its default formatting (a float
// with up to 6 significant digits, as "%g" would print it), in the C locale.
std::string ToString(const char* value);
std::string ToString(const std::string& value);
std::string ToString(int value);
std::string ToString(float value);
std::string ToString(double value);
std::string ToString(long value);
std::string ToString(long long value);
std::string ToString(unsigned value);
std::string ToString(unsigned long value);
std::string ToString(unsigned long long value);

// An integer read from the text as a string stream reads it; 0 when the text
// does not start with a number.
int32_t FromString(const std::string& text);
// A float read in the C locale. A text whose first 'd' is its last character
// is an angle in degrees ("90d"), returned in radians. 0 for a text that does
// not start with a number.
float StringToFloat(const std::string& text);
// Hexadecimal digits without prefix; letter case does not matter, any letter
// past 'f' counts as 15, characters below '0' count as 0. With more than 8
// digits the high ones are shifted out.
int32_t ParseHex(const char* text);
// "0x" and exactly 8 upper-case hexadecimal digits.
std::string ToHexString(uint32_t value);
// The same characters up to and including the terminator.
bool StringsEqual(const char* a, const char* b);
// The text with a CR before every LF: the line ends of the files the game
// writes (the HTML log, the profile save file).
std::string ToCrLf(const std::string& text);
// Opens a document or address with the desktop's default handler.
bool OpenURL(const std::string& target);

// Records which objects were created and destroyed (a debugging aid).
class IInstanceCounter {
 public:
  IInstanceCounter() = default;
  IInstanceCounter(const IInstanceCounter&) = delete;
  IInstanceCounter& operator=(const IInstanceCounter&) = delete;
  virtual ~IInstanceCounter() = default;
  virtual void Add(const void* address, const std::string& className) = 0;
  virtual void Remove(const void* address, const std::string& className) = 0;
  virtual std::string Report() = 0;
};

class CInstanceCounter : public IInstanceCounter {
 public:
  static CInstanceCounter* GetInstance();

  // created[address] = className + ", " + earlier names (newest first).
  void Add(const void* address, const std::string& className) override;
  // destroyed[address] = earlier names + ", " + className (oldest first).
  void Remove(const void* address, const std::string& className) override;
  // Both maps in address order; "*" marks an address missing from the other.
  std::string Report() override;

 private:
  std::map<uintptr_t, std::string> created_;
  std::map<uintptr_t, std::string> destroyed_;
};
