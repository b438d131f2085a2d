#include "framework/TextUtils.h"

#include <algorithm>

#include "engine/kesFont.h"
#include "framework/FontTable.h"
#include "base/HtmlLog.h"

std::vector<std::string> ExplodeString(const std::string& delimiters, const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find_first_of(delimiters, start);
    if (end == std::string::npos) break;
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

namespace {

// The first line's width with the tracking set for the measure only.
float MeasureWithTracking(kesFontEx& font, float tracking, const std::string& text) {
  const float saved = font.GetTracking();
  font.SetTracking(tracking);
  const float width = font.GetStringWidth(text.c_str());
  font.SetTracking(saved);
  return width;
}

kesFontEx* FindFontOrWarn(const std::string& fontName) {
  kesFontEx* font = FindFont(fontName);
  if (!font) CHtmlLog::GetInstance()->Warning("GetTextWidth : Font not found: " + fontName);
  return font;
}

// Letters A-Z, a-z and the apostrophe make words; every other byte ends one.
bool IsWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'';
}

}  // namespace

float GetTextWidth(const std::string& fontName, float tracking, const std::string& text) {
  kesFontEx* font = FindFontOrWarn(fontName);
  return font ? MeasureWithTracking(*font, tracking, text) : 0.0f;
}

std::string AddNewLineMarkersByWidth(const std::string& fontName, float tracking, const std::string& text,
                                     float width, int& lines) {
  kesFontEx* font = FindFontOrWarn(fontName);
  if (!font) {
    lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
    return text;
  }
  // result: what is settled; line: the current line as it would be drawn;
  // word: the word being read, already part of line but not of result.
  std::string result, line, word;
  lines = 1;
  for (const char c : text) {
    if (c == '\n') {
      // The line ends here; the next one is measured from its start.
      result += word;
      result += c;
      word.clear();
      line.clear();
      ++lines;
      continue;
    }
    line += c;
    // Too wide with c: the pending word (and c) starts a new line, but only
    // when something stands before it on this line. A word alone on its
    // line stays there whole.
    const bool somethingBeforeWord = line.size() > word.size() + 1;
    if (somethingBeforeWord && MeasureWithTracking(*font, tracking, line) > width) {
      result += '\n';
      ++lines;
      line = word + c;
    }
    if (IsWordCharacter(c)) {
      word += c;
    } else {
      result += word;
      result += c;
      word.clear();
    }
  }
  // Every byte was checked as it joined the line, so the last word fits
  // where it stands.
  result += word;
  return result;
}

std::string AddNewLineMarkersByWidth(const std::string& fontName, float tracking, const std::string& text,
                                     float width) {
  int lines = 0;
  return AddNewLineMarkersByWidth(fontName, tracking, text, width, lines);
}
