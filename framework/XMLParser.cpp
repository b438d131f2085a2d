/*
 * Gives the readers' base its text handling, plus a driver that feeds a file to a reader in fixed
 * pieces. Every start and end tag empties the collected text, so only data since the last tag
 * remains. ParseXMLFile wraps the piecewise read in a catch-all, so an exception becomes a logged
 * false.
 */
#include "framework/XMLParser.h"

#include <cstdio>
#include <locale>
#include <memory>
#include <sstream>

#include "engine/kes.h"
#include "base/HtmlLog.h"
#include "platform/Paths.h"

namespace OrvexFramework {

void XMLParser::StartElement(const char*, const char**) { m_text.clear(); }

void XMLParser::EndElement(const char*) { m_text.clear(); }

void XMLParser::CharacterData(const char* data, int length) {
  // Data beginning with a tab is dropped whole, even when later bytes are not white space: "\tabc"
  // adds nothing, while " abc" is appended with its blank.
  if (length <= 0 || data[0] == '\t') return;
  bool onlyWhiteSpace = true;
  for (int i = 0; i < length && onlyWhiteSpace; ++i)
    onlyWhiteSpace = data[i] == ' ' || data[i] == '\t' || data[i] == '\n' || data[i] == '\r';
  if (onlyWhiteSpace) return;
  m_text.append(data, size_t(length));
}

namespace {

constexpr size_t kChunkSize = 1024;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Writes one line to the engine log (app.log).
template <class... Args>
void EngineLog(const char* format, Args... args) {
  // Creates an engine interface for each line and releases it after logging; nothing is logged
  // when creation fails.
  KES* kes = kesCreate(KES_VERSION);
  if (!kes) return;
  kes->System_Log(format, args...);
  kes->Release();
}

bool ParseFile(const std::string& path, XMLParser& reader) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(plat::ResolvePath(path).c_str(), "rb"));
  if (!file) {
    EngineLog("ERROR: Can't open XML file (%s)", path.c_str());
    CHtmlLog::GetInstance()->Error("ERROR: Can't open XML file (" + path + ")");
    return false;
  }
  reader.Reset();
  char buffer[kChunkSize];
  for (;;) {
    const size_t length = std::fread(buffer, 1, kChunkSize, file.get());
    // A short read marks the final piece. A 2500-byte file gives 1024, 1024 and 452 bytes, the
    // last with last set; a 2048-byte file ends with an empty final piece.
    const bool last = length < kChunkSize;
    if (!reader.Parse(buffer, int(length), last)) {
      const std::string error = reader.GetErrorText();
      const int line = reader.GetCurrentLine();
      EngineLog("ERROR: XML Error (%s): %s at line %d\n", path.c_str(), error.c_str(), line);
      CHtmlLog::GetInstance()->Error("XML Error (" + path + "):" + error + "at line" + std::to_string(line));
      return false;
    }
    if (last) return true;
  }
}

}  // namespace

bool ParseXMLFile(const std::string& path, XMLParser& reader) {
  try {
    return ParseFile(path, reader);
  } catch (...) {
    EngineLog("ERROR: Unknown XML error (%s)", path.c_str());
    CHtmlLog::GetInstance()->Error("ERROR: Unknown XML error" + path);
    return false;
  }
}

bool StringToBool(const std::string& text) {
  if (text == "true") return true;
  if (text == "false") return false;
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  // The classic locale makes the decimal point '.', so "0.5" is true and "0" or "abc" is false.
  // "2x" is true, because the read stops after the 2.
  double number = 0;
  return (stream >> number) && number != 0;
}

}  // namespace OrvexFramework
