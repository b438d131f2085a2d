// The base of the framework's event-driven XML readers: it keeps the
// character data of the current element as a text that grows as needed.
#pragma once
#include <string>

#include "framework/ExpatReader.h"

namespace OrvexFramework {

class XMLParser : public CExpatReader {
 public:
  XMLParser() = default;
  ~XMLParser() override = default;

  // The character data of the current element read so far.
  const std::string& GetText() const { return m_text; }

 protected:
  // Both empty the text.
  void StartElement(const char* name, const char** attributes) override;
  void EndElement(const char* name) override;
  // Appends the data, except data that is empty, only white space, or
  // begins with a tab.
  void CharacterData(const char* data, int length) override;

  std::string m_text;
};

// Reads the file (through the path resolver) in 1024-byte pieces into the
// reader. False when the file cannot be opened, is not well-formed, or a
// reader event fails; each failure writes its line to the engine log and an
// Error row to the HTML log. The reader keeps what it read before an error.
bool ParseXMLFile(const std::string& path, XMLParser& reader);

// "true" and "false"; otherwise a text that starts with a number is true
// when the number is not 0; any other text is false.
bool StringToBool(const std::string& text);

}  // namespace OrvexFramework
