#include "game/base/ProfileSaveText.h"

#include <cmath>
#include <locale>
#include <sstream>

const char* const kSaveFileOpening = "function LoadProfiles()\n";

namespace {

// Each break closes the literal, so a group of 30 breaks nests 30 deep at
// most; the group break opens a fresh parenthesised group.
constexpr int kBreaksPerGroup = 30;
// Lua's parser allows 200 nested levels. Chained one after the other, each
// group takes one more, on top of the 31 within a group and the levels of
// the statement around the dump (the chain of 164 groups is the first that
// a load refuses); up to this many groups the chain stays well inside the
// limit.
constexpr size_t kMostChainedGroups = 120;
// A larger text is cut into pieces of this many bytes, one literal each.
constexpr size_t kPieceBytes = 4096;

// The chain of groups: every ';' and line feed closes the literal and
// continues it on a new line, every 30 such breaks a new group begins.
// Quotes, backslashes and CRs are escaped; `groups` counts the groups.
std::string ChainOfGroups(const std::string& part, size_t& groups) {
  std::string out;
  out.reserve(part.size() + part.size() / 4);
  groups = 1;
  int breaks = 0;
  bool grouped = false;
  for (char c : part) {
    if (breaks > 0 && breaks % kBreaksPerGroup == 0 && !grouped) {
      out += "'\n)..\n(\n'";
      grouped = true;
      ++groups;
    }
    switch (c) {
      case '\'':
        out += "\\'";
        break;
      case ';':
        out += ";'..\n'";
        ++breaks;
        grouped = false;
        break;
      case '\n':
        out += "\\n'..\n'";
        ++breaks;
        grouped = false;
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

// The pieces [from, to) of `part` as a balanced tree of concatenations of
// one literal a piece: the parser nests two levels a halving, and the
// code holds two instructions a piece.
void WritePieceTree(const std::string& part, size_t from, size_t to, std::string& out) {
  if (to - from == 1) {
    const size_t begin = from * kPieceBytes;
    out += "'" + EscapeLuaLiteral(part.substr(begin, kPieceBytes)) + "'";
    return;
  }
  const size_t middle = from + (to - from) / 2;
  out += "(";
  WritePieceTree(part, from, middle, out);
  out += "..\n";
  WritePieceTree(part, middle, to, out);
  out += ")";
}

}  // namespace

std::string EscapeForSaveFile(const std::string& part) {
  size_t groups = 0;
  std::string chain = ChainOfGroups(part, groups);
  if (groups <= kMostChainedGroups) return chain;
  // A text far larger than a level state writes (thousands of breaks): a
  // chain of its groups would nest past the parser's limit, and a literal
  // a break would make more code than one function may jump over. It is
  // written in pieces that nest as a balanced tree, between an empty
  // literal closed here and one opened at its end.
  const size_t pieces = (part.size() + kPieceBytes - 1) / kPieceBytes;
  std::string out = "'..\n";
  WritePieceTree(part, 0, pieces, out);
  out += "..\n'";
  return out;
}

std::string EscapeLuaLiteral(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\'':
        out += "\\'";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\0':
        // Three digits, so a digit that follows is not read into it.
        out += "\\000";
        break;
      case ';':
        // A level state is handed back with a line break after every ';',
        // which must never fall inside a literal.
        out += "\\059";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

std::string EscapeCommentText(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

std::string FormatSaveVolume(float volume) {
  // "nan" or "inf" would read back as an undefined name and fail the whole
  // file; a volume that is not a finite number is saved as silence.
  if (!std::isfinite(volume)) return "0";
  std::ostringstream stream;
  stream.imbue(std::locale::classic());
  stream << volume;
  return stream.str();
}

unsigned char SaveFileChecksum(const std::string& text, size_t length) {
  unsigned sum = 0;
  for (size_t i = 0; i < length && i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c != '\r' && c != '\n') sum += c;
  }
  return static_cast<unsigned char>(sum & 0xFF);
}

std::string SaveFileClosing(const std::string& currentProfileName) {
  return "\n\tGetGameManager():GetProfileManager():SetCurrentProfile('" + EscapeLuaLiteral(currentProfileName) +
         "');\nend\n\nLoadProfiles();\n--\\\\ end of save file";
}
