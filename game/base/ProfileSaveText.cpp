#include "game/base/ProfileSaveText.h"

#include <algorithm>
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

// Where an escaping writes: into a text, or nowhere, counting the bytes
// that the text would take in the file on disk (where a CR precedes every
// LF). One writing code serves both, so the count is what is written.
class TextOut {
 public:
  explicit TextOut(std::string& text) : m_text(text) {}
  void Put(char c) { m_text += c; }
  void Put(const char* piece) { m_text += piece; }

 private:
  std::string& m_text;
};

class SizeOut {
 public:
  void Put(char c) { m_bytes += c == '\n' ? 2 : 1; }
  void Put(const char* piece) {
    for (; *piece; ++piece) Put(*piece);
  }
  size_t Bytes() const { return m_bytes; }

 private:
  size_t m_bytes = 0;
};

// The body of a single-quoted literal (EscapeLuaLiteral).
template <class Out>
void WriteLiteral(const char* text, size_t length, Out& out) {
  for (size_t i = 0; i < length; ++i) {
    switch (text[i]) {
      case '\\':
        out.Put("\\\\");
        break;
      case '\'':
        out.Put("\\'");
        break;
      case '\r':
        out.Put("\\r");
        break;
      case '\n':
        out.Put("\\n");
        break;
      case '\0':
        // Three digits, so a digit that follows is not read into it.
        out.Put("\\000");
        break;
      case ';':
        // A level state is handed back with a line break after every ';',
        // which must never fall inside a literal.
        out.Put("\\059");
        break;
      default:
        out.Put(text[i]);
        break;
    }
  }
}

// The chain of groups: every ';' and line feed closes the literal and
// continues it on a new line, every 30 such breaks a new group begins.
// Quotes, backslashes and CRs are escaped. Answers the number of groups.
template <class Out>
size_t WriteChainOfGroups(const std::string& part, Out& out) {
  size_t groups = 1;
  int breaks = 0;
  bool grouped = false;
  for (char c : part) {
    if (breaks > 0 && breaks % kBreaksPerGroup == 0 && !grouped) {
      out.Put("'\n)..\n(\n'");
      grouped = true;
      ++groups;
    }
    switch (c) {
      case '\'':
        out.Put("\\'");
        break;
      case ';':
        out.Put(";'..\n'");
        ++breaks;
        grouped = false;
        break;
      case '\n':
        out.Put("\\n'..\n'");
        ++breaks;
        grouped = false;
        break;
      case '\\':
        out.Put("\\\\");
        break;
      case '\r':
        out.Put("\\r");
        break;
      default:
        out.Put(c);
        break;
    }
  }
  return groups;
}

// The pieces [from, to) of `part` as a balanced tree of concatenations of
// one literal a piece: the parser nests two levels a halving, and the
// code holds two instructions a piece.
template <class Out>
void WritePieceTree(const std::string& part, size_t from, size_t to, Out& out) {
  if (to - from == 1) {
    const size_t begin = from * kPieceBytes;
    out.Put('\'');
    WriteLiteral(part.data() + begin, std::min(kPieceBytes, part.size() - begin), out);
    out.Put('\'');
    return;
  }
  const size_t middle = from + (to - from) / 2;
  out.Put('(');
  WritePieceTree(part, from, middle, out);
  out.Put("..\n");
  WritePieceTree(part, middle, to, out);
  out.Put(')');
}

// A text far larger than a level state writes (thousands of breaks): a
// chain of its groups would nest past the parser's limit, and a literal a
// break would make more code than one function may jump over. It is
// written in pieces that nest as a balanced tree, between an empty literal
// closed here and one opened at its end.
template <class Out>
void WriteTreeOfPieces(const std::string& part, Out& out) {
  out.Put("'..\n");
  WritePieceTree(part, 0, (part.size() + kPieceBytes - 1) / kPieceBytes, out);
  out.Put("..\n'");
}

}  // namespace

std::string EscapeForSaveFile(const std::string& part) {
  std::string chain;
  chain.reserve(part.size() + part.size() / 4);
  TextOut chainOut(chain);
  if (WriteChainOfGroups(part, chainOut) <= kMostChainedGroups) return chain;
  std::string tree;
  TextOut treeOut(tree);
  WriteTreeOfPieces(part, treeOut);
  return tree;
}

std::string EscapeLuaLiteral(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  TextOut to(out);
  WriteLiteral(text.data(), text.size(), to);
  return out;
}

size_t SavedSizeOfStatePart(const std::string& part) {
  SizeOut chain;
  if (WriteChainOfGroups(part, chain) <= kMostChainedGroups) return chain.Bytes();
  SizeOut tree;
  WriteTreeOfPieces(part, tree);
  return tree.Bytes();
}

size_t SavedSizeOfLiteral(const std::string& text) {
  SizeOut out;
  WriteLiteral(text.data(), text.size(), out);
  return out.Bytes();
}

size_t SavedSizeOfName(const std::string& name) {
  // The comment line (its CR and LF made blanks), the literal of its block
  // and, for the current player, the literal of the closing statement.
  return name.size() + 2 * SavedSizeOfLiteral(name);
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
