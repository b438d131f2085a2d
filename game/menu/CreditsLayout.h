// Where the lines of the scrolling credits stand: the groups with their
// heading and name lines, then a closing notice and "THE END". The layout
// is computed from the first heading's y, so the node that draws it and the
// tests read the same numbers.
#pragma once
#include <string>
#include <vector>

namespace credits {

// Vertical steps in pixels.
constexpr float kHeadingToFirstName = 10.0f + 25.0f;
constexpr float kNameStep = 25.0f;
// The line after a smaller line follows closer.
constexpr float kStepAfterSmallLine = 25.0f - 25.0f / 3.0f;
constexpr float kGroupGap = 90.0f;
constexpr float kNoticeToEnd = 10.0f + 90.0f;

enum class LineKind { Heading, Name };

struct Line {
  LineKind kind;
  std::string key;  // the string-table key of its text; empty for a spacer
  float y;          // relative to the first heading's y
  float scale;      // relative to the font's scale
};

// A group: its heading and the number of its name lines. Lines with a
// scale other than 1 are the smaller ones (1-based line numbers).
struct Group {
  int lines;
  int spacerLine = 0;  // an empty line at 0.75 of the scale
  int smallLine = 0;   // a line at 0.5 of the scale
};

// The groups of the game's credits, in order.
const std::vector<Group>& Groups();

// Every line, in drawing order, with y relative to the first heading.
// Headings are "CREDITS_HEADING_<g>", names "CREDITS_<g>_<n>" (two-digit
// numbers from 01), then "CREDITS_NOTICE" and "CREDITS_THE_END".
std::vector<Line> Layout(const std::vector<Group>& groups);

}  // namespace credits
