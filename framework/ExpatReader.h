// A small event reader over expat's C interface: it owns one expat parser
// and forwards the start of an element (with its attributes), the end of an
// element and character data to virtual operations. Documents are read as
// 8-bit text (ISO-8859-1 to expat, bytes again in every event), and
// external entities are never loaded.
#pragma once
#include <exception>
#include <string>

struct XML_ParserStruct;

namespace OrvexFramework {

class CExpatReader {
 public:
  CExpatReader();
  virtual ~CExpatReader();
  CExpatReader(const CExpatReader&) = delete;
  CExpatReader& operator=(const CExpatReader&) = delete;

  // Feeds the next piece of the document; last marks the final piece.
  // False when the document is not well-formed (see GetErrorText). An
  // exception thrown by an event operation stops the parse and goes on to
  // the caller from here.
  bool Parse(const char* data, int length, bool last);
  // Forgets the document read so far, ready for a new one.
  void Reset();

  // expat's text of the last error, and the line where parsing stands.
  std::string GetErrorText() const;
  int GetCurrentLine() const;

 protected:
  // attributes: name, value, name, value, ..., then null.
  virtual void StartElement(const char* name, const char** attributes);
  virtual void EndElement(const char* name);
  // data: length bytes, not zero-terminated.
  virtual void CharacterData(const char* data, int length);

 private:
  void Install();
  static void OnStart(void* user, const char* name, const char** attributes);
  static void OnEnd(void* user, const char* name);
  static void OnCharacters(void* user, const char* data, int length);
  // Runs an event, keeping an exception for Parse to rethrow.
  template <class Event>
  void Guard(Event event);

  XML_ParserStruct* m_parser;
  std::exception_ptr m_pending;
};

}  // namespace OrvexFramework
