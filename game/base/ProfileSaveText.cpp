#include "game/base/ProfileSaveText.h"

#include <cmath>
#include <locale>
#include <sstream>

const char* const kSaveFileOpening = "function LoadProfiles()\n";

std::string EscapeForSaveFile(const std::string& part) {
  // Each break closes the literal, so a group of 30 breaks nests 30 deep at
  // most; the group break opens a fresh parenthesised group.
  static const int kBreaksPerGroup = 30;
  std::string out;
  out.reserve(part.size() + part.size() / 4);
  int breaks = 0;
  bool grouped = false;
  for (char c : part) {
    if (breaks > 0 && breaks % kBreaksPerGroup == 0 && !grouped) {
      out += "'\n)..\n(\n'";
      grouped = true;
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
