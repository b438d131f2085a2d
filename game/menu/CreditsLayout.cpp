#include "game/menu/CreditsLayout.h"

#include <cstdio>

namespace credits {

namespace {

constexpr float kSpacerScale = 0.75f;
constexpr float kSmallScale = 0.5f;

// Two digits at least ("01"); the buffer holds any int, sign included.
std::string Number(int n) {
  char text[12];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

}  // namespace

const std::vector<Group>& Groups() {
  // Producers, project manager, scenario, game design, programming, lead
  // artist, artists, quality assurance, music and sound effects, composer,
  // special thanks.
  static const std::vector<Group> groups = {
      {3}, {1}, {2}, {1}, {8}, {1}, {33, 6, 16}, {2}, {1}, {1}, {2},
  };
  return groups;
}

std::vector<Line> Layout(const std::vector<Group>& groups) {
  std::vector<Line> lines;
  float y = 0.0f;
  for (size_t g = 0; g < groups.size(); ++g) {
    const std::string group = Number(int(g) + 1);
    lines.push_back({LineKind::Heading, "CREDITS_HEADING_" + group, y, 1.0f});
    float step = kHeadingToFirstName;
    for (int n = 1; n <= groups[g].lines; ++n) {
      y += step;
      step = kNameStep;
      if (n == groups[g].spacerLine) {
        lines.push_back({LineKind::Name, "", y, kSpacerScale});
        step = kStepAfterSmallLine;
      } else {
        const bool small = n == groups[g].smallLine;
        lines.push_back(
            {LineKind::Name, "CREDITS_" + group + "_" + Number(n), y, small ? kSmallScale : 1.0f});
        if (small) step = kStepAfterSmallLine;
      }
    }
    y += kGroupGap;
  }
  lines.push_back({LineKind::Heading, "CREDITS_NOTICE", y, 1.0f});
  y += kNoticeToEnd;
  lines.push_back({LineKind::Heading, "CREDITS_THE_END", y, 1.0f});
  return lines;
}

}  // namespace credits
