// The credits' line layout against its numbers (the groups, the two
// smaller lines of the artists and the steps after them), and the node's
// clock: 40 pixels a second from 580, starting again once past -2550.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menu/CreditsLayout.h"
#include "game/menu/CreditsVisualNode.h"
#include "support/GameManagerTestSupport.h"

namespace {

using credits::Line;
using credits::LineKind;

std::vector<Line> TheLayout() { return credits::Layout(credits::Groups()); }

const Line* Find(const std::vector<Line>& lines, const std::string& key) {
  for (const Line& line : lines)
    if (line.key == key) return &line;
  return nullptr;
}

TEST(CreditsLayoutTest, EachGroupHasItsHeadingAndItsNumberOfLines) {
  const std::vector<Line> lines = TheLayout();
  const std::vector<int> counts = {3, 1, 2, 1, 8, 1, 33, 2, 1, 1, 2};
  std::vector<int> found;
  for (const Line& line : lines) {
    if (line.kind == LineKind::Heading && line.key.rfind("CREDITS_HEADING_", 0) == 0)
      found.push_back(0);
    else if (line.kind == LineKind::Name)
      ++found.back();
  }
  EXPECT_EQ(found, counts);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].key, "CREDITS_NOTICE");
  EXPECT_EQ(lines.back().key, "CREDITS_THE_END");
}

// Within a group: the first name 10 + 25 below the heading, each further
// name 25 below; the next heading 90 below the group's last line.
TEST(CreditsLayoutTest, NamesFollowTheirHeadingAndGroupsAreNinetyApart) {
  const std::vector<Line> lines = TheLayout();
  ASSERT_EQ(lines[0].key, "CREDITS_HEADING_01");
  EXPECT_EQ(lines[0].y, 0.0f);
  EXPECT_EQ(lines[1].y, 35.0f);
  EXPECT_EQ(lines[2].y, 60.0f);
  EXPECT_EQ(lines[3].y, 85.0f);
  ASSERT_EQ(lines[4].key, "CREDITS_HEADING_02");
  EXPECT_EQ(lines[4].y, 175.0f);
  for (const Line& line : lines) {
    const bool artists =
        line.key.rfind("CREDITS_07_", 0) == 0 || (line.kind == LineKind::Name && line.key.empty());
    if (!artists) {
      EXPECT_EQ(line.scale, 1.0f) << line.key;
    }
  }
}

// The artists' 6th line is an empty spacer at 0.75 of the scale and the
// 16th line is at 0.5; the line after each follows 25 - 25/3 below it.
TEST(CreditsLayoutTest, TheArtistsSpacerAndSmallLineAreCloserToTheLineAfterThem) {
  const std::vector<Line> lines = TheLayout();
  const Line* fifth = Find(lines, "CREDITS_07_05");
  const Line* seventh = Find(lines, "CREDITS_07_07");
  const Line* sixteenth = Find(lines, "CREDITS_07_16");
  const Line* seventeenth = Find(lines, "CREDITS_07_17");
  ASSERT_TRUE(fifth && seventh && sixteenth && seventeenth);
  EXPECT_EQ(Find(lines, "CREDITS_07_06"), nullptr) << "the spacer has no text";
  const Line* spacer = fifth + 1;
  EXPECT_EQ(spacer->kind, LineKind::Name);
  EXPECT_TRUE(spacer->key.empty());
  EXPECT_EQ(spacer->scale, 0.75f);
  EXPECT_FLOAT_EQ(spacer->y - fifth->y, 25.0f);
  EXPECT_NEAR(seventh->y - spacer->y, 25.0f - 25.0f / 3.0f, 1e-3f);
  EXPECT_EQ(sixteenth->scale, 0.5f);
  EXPECT_EQ(seventeenth->scale, 1.0f);
  EXPECT_FLOAT_EQ(sixteenth->y - Find(lines, "CREDITS_07_15")->y, 25.0f);
  EXPECT_NEAR(seventeenth->y - sixteenth->y, 25.0f - 25.0f / 3.0f, 1e-3f);
  EXPECT_FLOAT_EQ(Find(lines, "CREDITS_07_18")->y - seventeenth->y, 25.0f);
}

TEST(CreditsLayoutTest, TheNoticeIsNinetyBelowTheLastGroupAndTheEndAHundredBelowIt) {
  const std::vector<Line> lines = TheLayout();
  const Line* last = Find(lines, "CREDITS_11_02");
  const Line* notice = Find(lines, "CREDITS_NOTICE");
  const Line* end = Find(lines, "CREDITS_THE_END");
  ASSERT_TRUE(last && notice && end);
  EXPECT_FLOAT_EQ(notice->y - last->y, 90.0f);
  EXPECT_FLOAT_EQ(end->y - notice->y, 100.0f);
  EXPECT_EQ(notice->kind, LineKind::Heading);
  EXPECT_EQ(end->kind, LineKind::Heading);
}

class CreditsNodeTest : public gametest::ScreenTest {};

// From 580 at 40 px/s the list reaches -2550 after 78.25 s and starts
// again in the next step past it. The first heading stands 220 below the
// offset for a node at x 500 (the column starts from the node's x).
TEST_F(CreditsNodeTest, ScrollsFortyPixelsASecondAndWrapsAfterSeventyEightAndAQuarterSeconds) {
  CCreditsVisualNode* node = CreateCreditsVisualNode(nullptr, 500.0f, 400.0f, 0.1f, -350.0f, -175.0f, 1024.0f,
                                                     335.0f, -2550.0f, 580.0f);
  EXPECT_EQ(node->GetName(), "CreditsVisualNode");
  EXPECT_EQ(node->GetOffset(), 580.0f);
  EXPECT_EQ(node->FirstHeadingY(), 800.0f);
  node->Update(0.5f);
  EXPECT_EQ(node->GetOffset(), 560.0f);
  for (int i = 1; i < 313; ++i) node->Update(0.25f);
  // 0.5 + 312 x 0.25 = 78.5 s: past -2550 by 10, so started again.
  EXPECT_EQ(node->GetOffset(), 580.0f);
  CCreditsVisualNode* exact = CreateCreditsVisualNode(nullptr, 500.0f, 400.0f, 0.1f, -350.0f, -175.0f,
                                                      1024.0f, 335.0f, -2550.0f, 580.0f);
  for (int i = 0; i < 313; ++i) exact->Update(0.25f);
  EXPECT_EQ(exact->GetOffset(), -2550.0f) << "at 78.25 s the list is at the limit, not past it";
  exact->Update(0.25f);
  EXPECT_EQ(exact->GetOffset(), 580.0f);
  node->SetScrXY(300.0f, 100.0f);
  EXPECT_EQ(node->FirstHeadingY(), 300.0f - 280.0f + 580.0f) << "from the node's x, not its y";
}

}  // namespace
