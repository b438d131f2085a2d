/*
 * Adapts expat's callback interface to virtual event operations. The constructor creates the
 * parser and Install points its handlers at the static callbacks. Each callback converts expat's
 * UTF-8 back to single bytes and runs the event through Guard. Guard keeps the first exception and
 * stops the parser, and Parse rethrows it once XML_Parse returns. The parser pointer may be null,
 * which every member checks.
 */
#include "framework/ExpatReader.h"

#include <expat.h>

#include <new>
#include <utility>
#include <vector>

namespace OrvexFramework {

namespace {

// Given at creation and after every Reset; expat lets this override an encoding the document
// declares.
constexpr const char* kDocumentEncoding = "ISO-8859-1";

// expat hands out UTF-8; the documents are 8-bit, so every character below
// 256 becomes its byte again (anything above, only reachable through a
// character reference, becomes '?').
std::string ToBytes(const char* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += char(c);
      continue;
    }
    // Counts the continuation bytes from the lead byte's high bits. Only two-byte sequences can
    // decode to a value below 256, for example 0xC3 0xA9 gives (0x03<<6)|0x29 = 0xE9, written as
    // byte 0xE9. A three- or four-byte lead writes '?' and skips its continuations.
    size_t extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
    // A two-byte lead in the last position has no second byte, so it writes '?', and the skip ends
    // the loop.
    if (extra == 1 && i + 1 < length) {
      const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      out += code < 256 ? char(code) : '?';
    } else {
      out += '?';
    }
    i += extra;
  }
  return out;
}

// Used for zero-terminated names and attribute strings.
std::string ToBytes(const char* text) { return ToBytes(text, std::char_traits<char>::length(text)); }

}  // namespace

// If creation fails, m_parser stays null: Parse then throws bad_alloc and the other members return
// empty results.
CExpatReader::CExpatReader() : m_parser(XML_ParserCreate(kDocumentEncoding)) { Install(); }

CExpatReader::~CExpatReader() {
  if (m_parser) XML_ParserFree(m_parser);
}

// Must run again after each XML_ParserReset, because a reset clears the handlers and user data.
void CExpatReader::Install() {
  if (!m_parser) return;
  XML_SetUserData(m_parser, this);
  XML_SetElementHandler(m_parser, &CExpatReader::OnStart, &CExpatReader::OnEnd);
  XML_SetCharacterDataHandler(m_parser, &CExpatReader::OnCharacters);
  // Parameter entities, and with them the external DTD subset, are never read.
  XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

void CExpatReader::Reset() {
  // Clears a kept exception even when there is no parser, so a new document starts without a stale
  // error.
  m_pending = nullptr;
  if (!m_parser) return;
  XML_ParserReset(m_parser, kDocumentEncoding);
  Install();
}

bool CExpatReader::Parse(const char* data, int length, bool last) {
  if (!m_parser) throw std::bad_alloc();
  const XML_Status status = XML_Parse(m_parser, data, length, last ? 1 : 0);
  // A kept exception takes precedence over the status that the stopped parse reports. exchange
  // clears it so the next Parse does not rethrow it again.
  if (m_pending) std::rethrow_exception(std::exchange(m_pending, nullptr));
  return status == XML_STATUS_OK;
}

std::string CExpatReader::GetErrorText() const {
  // Empty when there is no parser or expat has no text for the code.
  const XML_LChar* text = m_parser ? XML_ErrorString(XML_GetErrorCode(m_parser)) : nullptr;
  return text ? text : "";
}

int CExpatReader::GetCurrentLine() const { return m_parser ? int(XML_GetCurrentLineNumber(m_parser)) : 0; }

void CExpatReader::StartElement(const char*, const char**) {}
void CExpatReader::EndElement(const char*) {}
void CExpatReader::CharacterData(const char*, int) {}

template <class Event>
void CExpatReader::Guard(Event event) {
  // Events after the first exception are skipped, so the exception rethrown is the first one.
  if (m_pending) return;
  try {
    event();
  } catch (...) {
    m_pending = std::current_exception();
    // Stops the parse for good (not resumable), so XML_Parse returns at once.
    XML_StopParser(m_parser, XML_FALSE);
  }
}

void CExpatReader::OnStart(void* user, const char* name, const char** attributes) {
  auto* self = static_cast<CExpatReader*>(user);
  self->Guard([&] {
    std::vector<std::string> texts;
    // The converted strings stay alive in texts until StartElement returns.
    for (const char** a = attributes; *a; ++a) texts.push_back(ToBytes(*a));
    std::vector<const char*> pointers;
    // Pointers are taken only after texts stops growing, since a reallocation could move the
    // strings' characters.
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    // Null-terminated like expat's own array.
    pointers.push_back(nullptr);
    self->StartElement(ToBytes(name).c_str(), pointers.data());
  });
}

void CExpatReader::OnEnd(void* user, const char* name) {
  auto* self = static_cast<CExpatReader*>(user);
  self->Guard([&] { self->EndElement(ToBytes(name).c_str()); });
}

void CExpatReader::OnCharacters(void* user, const char* data, int length) {
  auto* self = static_cast<CExpatReader*>(user);
  self->Guard([&] {
    // A negative length is read as zero. Conversion can shorten the text, so the converted size is
    // passed on.
    const std::string bytes = ToBytes(data, size_t(length > 0 ? length : 0));
    self->CharacterData(bytes.data(), int(bytes.size()));
  });
}

}  // namespace OrvexFramework
