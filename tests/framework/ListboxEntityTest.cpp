// The list box drawn into the offscreen frame with a resource font "Main"
// of solid glyphs, clicked through injected mouse events: rows and their
// limit, the highlight band, selection by press and release, the listener,
// item removal and a box without the font.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/ListboxEntity.h"
#include "framework/ListboxListener.h"
#include "support/ControlTestSupport.h"

using OrvexFramework::CListboxEntity;

namespace {

// Compared with == and printed with PrintTo, so EXPECT_EQ on whole vectors of reports works and
// shows readable failures.
struct ListClick {
  std::string list, value;
  bool operator==(const ListClick& o) const { return list == o.list && value == o.value; }
};
void PrintTo(const ListClick& c, std::ostream* os) { *os << c.list << "/" << c.value; }

class Listener : public OrvexFramework::CListboxListener {
 public:
  void ListboxClick(const std::string& list, const std::string& value) override {
    // Every report is kept in arrival order, so a test can also tell how many reports there were.
    clicks.push_back({list, value});
  }
  std::vector<ListClick> clicks;
};

// Glyphs 10 x 20: the line height is 20 * 0.5 + 15 = 25.
// The box stands at (100, 75) with a 120 x 100 rectangle: x 40..160,
// y 25..125. Row r's band covers y 25 + 25r .. 50 + 25r; its text (centred
// on x 100) covers y 21 + 25r .. 41 + 25r.
class ListboxTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    // The font file is written under a temp path, and the resource script declares it under the
    // name "Main", which the box looks up.
    font = testsupport::WriteTempFile("Font/Main.fnt", controltest::SolidFont(10, 20));
    engine->UseResourceScript("Font Main { filename = \"" + font + "\" }\n");
  }
  CListboxEntity* Box(const std::vector<std::string>& items) {
    // Every box in this fixture is named "PL" and reports to the fixture's listener.
    auto* box = new CListboxEntity("PL", &listener);
    box->SetXY(100, 75);
    box->SetRectCentered(120, 100);
    // Item i gets data i * 10: 0, 10, 20 and so on, which FindItemByData relies on in its test.
    for (size_t i = 0; i < items.size(); ++i) box->AddItem(items[i], int(i) * 10);
    manager->AddEntity(box);
    return box;
  }
  // Whether row r shows its text, and whether it has the band (read left of
  // the text, where only the band can be).
  bool TextAt(int row) { return Rgb(100, 31 + 25 * row) == 0xFFFFFFu; }
  // A one-letter item is 10 wide, centred on 100, so it covers x 95..105. At x 50 only the band
  // can colour the pixel, and y 37 + 25r lies inside row r's band.
  uint32_t BandAt(int row) { return Rgb(50, 37 + 25 * row); }

  Listener listener;
  std::string font;  // the file of the font "Main"
};

TEST_F(ListboxTest, TheLineHeightComesFromTheFontMain) {
  CListboxEntity* box = Box({});
  // 20 * 0.5 + 15 = 25, computed from the glyph height of "Main" as the class comment states.
  EXPECT_EQ(box->GetLineHeight(), 25.0f);
  EXPECT_EQ(box->GetSelectedIndex(), -1);
  EXPECT_EQ(box->GetScrollOffset(), 0);
  EXPECT_EQ(box->GetSelectionColor(), 0x64646464u);
}

// The box is 100 high, which is four lines of 25, but row 3 would span 100..125 and end exactly on
// the bottom edge, so only rows 0..2 are drawn.
TEST_F(ListboxTest, AHeightOfFourLinesDrawsOnlyThreeRows) {
  Box({"A", "B", "C", "D", "E"});
  manager->Update(0);
  Draw();
  EXPECT_TRUE(TextAt(0));
  EXPECT_TRUE(TextAt(1));
  EXPECT_TRUE(TextAt(2));
  EXPECT_FALSE(TextAt(3)) << "the fourth row would end exactly at the bottom edge";
  // This point is inside where row 3's text would be (96..116), and it is black.
  EXPECT_EQ(Rgb(100, 110), 0u);
  EXPECT_EQ(Rgb(60, 31), 0u) << "text is centred, nothing beside it";
}

TEST_F(ListboxTest, TheSelectedRowHasTheBandInTheSelectionColour) {
  CListboxEntity* box = Box({"A", "B", "C"});
  // The colour is given with alpha in the top byte, while Rgb reads back only the low 24 bits.
  box->SetSelectionColor(0xFFFF0000u);
  box->SetSelectedIndex(1);
  manager->Update(0);
  Draw();
  EXPECT_EQ(BandAt(0), 0u);
  EXPECT_EQ(BandAt(1), 0xFF0000u);
  EXPECT_EQ(BandAt(2), 0u);
  // The band spans the rectangle's width and one line: x 40..160, y 50..75.
  EXPECT_EQ(Rgb(40, 50), 0xFF0000u);
  EXPECT_EQ(Rgb(159, 74), 0xFF0000u);
  EXPECT_EQ(Rgb(39, 60), 0u);
  EXPECT_EQ(Rgb(160, 60), 0u);
  EXPECT_EQ(Rgb(50, 49), 0u);
  EXPECT_EQ(Rgb(50, 75), 0u);
  EXPECT_TRUE(TextAt(1)) << "the text lies over the band";
}

TEST_F(ListboxTest, OpacityFadesTheBandAndTheText) {
  CListboxEntity* box = Box({"A"});
  box->SetSelectionColor(0xFFFF0000u);
  box->SetSelectedIndex(0);
  // The band comes out at half red, about 127. White text at half alpha over it gives red 0.5 *
  // 255 + 0.5 * 127 ≈ 191 and blue 0.5 * 255 ≈ 127.
  box->SetOpacity(0.5f);
  manager->Update(0);
  Draw();
  const uint32_t band = BandAt(0);
  EXPECT_NEAR(int(band >> 16), 127, 2);
  EXPECT_EQ(band & 0xFFFFu, 0u);
  // White text at half alpha over the half-red band.
  const uint32_t text = Rgb(100, 40);
  EXPECT_NEAR(int(text >> 16), 191, 2);
  EXPECT_NEAR(int(text & 0xFF), 127, 2);
}

// A picture 60 x 16 in place of the band: drawn at its own size, centred on
// the selected row 1 (y 50..75): x 70..130, y 54.5 rounded to 55 ..71.
TEST_F(ListboxTest, TheSelectionPictureStandsCentredOnTheRowInsteadOfTheBand) {
  const std::string bar = testsupport::WriteTempFile("bar.tga", Tga(60, 16, 0xFF00FF00u));
  // A new script replaces the old one, so "Main" is declared again next to the texture "Bar".
  engine->UseResourceScript("Font Main { filename = \"" + font + "\" }\n" +
                            "Texture Bar { filename = \"" + bar + "\" }\n");
  CListboxEntity* box = Box({"A", "B", "C"});
  box->SetSelectionColor(0xFFFF0000u);
  box->SetSelectionPicture("Bar");
  box->SetSelectedIndex(1);
  manager->Update(0);
  Draw();
  EXPECT_EQ(Rgb(70, 55), 0x00FF00u);
  EXPECT_EQ(Rgb(129, 70), 0x00FF00u);
  EXPECT_EQ(Rgb(69, 60), 0u);
  EXPECT_EQ(Rgb(130, 60), 0u);
  // y 54 lies just above the picture and y 71 just below it, at x 80, which is clear of the text.
  EXPECT_EQ(Rgb(80, 54), 0u);
  EXPECT_EQ(Rgb(80, 71), 0u);
  EXPECT_EQ(BandAt(1), 0u) << "no band beside the picture";
  EXPECT_TRUE(TextAt(1)) << "the text lies over the picture";
  // x 80 is left of the text in rows 0 and 2, so any colour there could only come from a picture.
  EXPECT_EQ(Rgb(80, 31), 0u) << "the other rows have no picture";
  EXPECT_EQ(Rgb(80, 81), 0u);
}

// A name that finds no texture leaves the band, as a box without a picture.
TEST_F(ListboxTest, ASelectionPictureThatIsNotThereLeavesTheBand) {
  CListboxEntity* box = Box({"A", "B"});
  box->SetSelectionColor(0xFFFF0000u);
  // The name matches no texture, so the band is drawn over the full row, exactly as without a
  // picture.
  box->SetSelectionPicture("NoSuchPicture");
  box->SetSelectedIndex(1);
  manager->Update(0);
  Draw();
  EXPECT_EQ(BandAt(1), 0xFF0000u);
  EXPECT_EQ(Rgb(40, 50), 0xFF0000u);
  EXPECT_EQ(Rgb(159, 74), 0xFF0000u);
}

TEST_F(ListboxTest, AnEmptyBoxDrawsNothingNotEvenTheHighlight) {
  CListboxEntity* box = Box({});
  box->SetSelectionColor(0xFFFFFFFFu);
  // Index 0 is set although the box has no items, and the loop below still finds no pixel drawn
  // anywhere from y 20 to 125 at x 50.
  box->SetSelectedIndex(0);
  manager->Update(0);
  Draw();
  for (int y = 20; y < 130; y += 5) EXPECT_EQ(Rgb(50, y), 0u) << y;
}

// One pointer gesture on a box of items and what it leaves behind.
struct ClickCase {
  std::string name;
  int items;
  int selectedBefore;
  // Screen y of the press and of the release, both at x 100. The release follows a separate move
  // so that it lands on another row.
  int pressY, releaseY;
  int selectedAfter;
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ListboxClicks : public ListboxTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ListboxClicks, SelectTheRowUnderTheMouseAndTellTheListenerOnThePress) {
  const ClickCase& c = GetParam();
  std::vector<std::string> items;
  for (int i = 0; i < c.items; ++i) items.push_back(std::string(1, char('A' + i)));
  CListboxEntity* box = Box(items);
  box->SetSelectedIndex(c.selectedBefore);
  // Four callbacks: the press is dispatched in callback 1, the move in callback 2 and the release
  // in callback 3, with one quiet frame after.
  RunFrames({[&] {
               PushMove(100, c.pressY);
               PushButton(100, c.pressY, true);
             },
             [&] { PushMove(100, c.releaseY); }, [&] { PushButton(100, c.releaseY, false); }, [] {}});
  EXPECT_EQ(box->GetSelectedIndex(), c.selectedAfter);
  // Every case, even an empty box or a release elsewhere, expects the same single report. The
  // release adds none.
  EXPECT_EQ(listener.clicks, (std::vector<ListClick>{{"PL", "11111"}})) << "one report, on the press";
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, ListboxClicks,
    ::testing::Values(ClickCase{"the_first_row_selects_item_0", 3, -1, 26, 26, 0},
                      ClickCase{"the_last_pixel_of_row_0_still_selects_item_0", 3, -1, 49, 49, 0},
                      ClickCase{"the_second_row_selects_item_1", 3, 0, 51, 51, 1},
                      ClickCase{"the_third_row_selects_item_2", 3, -1, 99, 99, 2},
                      ClickCase{"a_row_not_drawn_still_selects_its_item", 4, -1, 110, 110, 3},
                      ClickCase{"below_the_last_item_keeps_the_selection", 2, 1, 90, 90, 1},
                      ClickCase{"below_the_last_item_of_an_empty_box_selects_nothing", 0, -1, 30, 30, -1},
                      ClickCase{"a_release_on_another_row_moves_the_selection_there", 3, -1, 30, 60, 1},
                      ClickCase{"a_release_below_the_items_keeps_the_pressed_row", 2, -1, 30, 110, 0}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

TEST_F(ListboxTest, AClickOutsideTheRectangleReachesNobody) {
  CListboxEntity* box = Box({"A", "B"});
  box->SetSelectedIndex(1);
  // y 10 is above the box's top edge at 25, so nobody takes the click.
  Click(100, 10);
  EXPECT_EQ(box->GetSelectedIndex(), 1);
  EXPECT_TRUE(listener.clicks.empty());
}

// Removing one item of A..E with C (index 2) selected.
struct RemoveCase {
  std::string name;
  int index;
  // -1 means no selection. selectedText is then not checked.
  int selectedAfter;
  std::string selectedText;
};
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }

class ListboxRemove : public ListboxTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(ListboxRemove, KeepsTheSelectionOnItsItem) {
  const RemoveCase& c = GetParam();
  CListboxEntity* box = Box({"A", "B", "C", "D", "E"});
  box->SetSelectedIndex(2);
  // Removing an item before the selection moves the index down by one so it stays on "C". Removing
  // "C" itself clears it. Indices -1 and 5 are out of range and leave everything unchanged.
  box->RemoveItem(c.index);
  EXPECT_EQ(box->GetSelectedIndex(), c.selectedAfter);
  if (c.selectedAfter >= 0) {
    EXPECT_EQ(box->GetItem(c.selectedAfter).text, c.selectedText);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Items, ListboxRemove,
    ::testing::Values(RemoveCase{"removing_an_item_before_it_moves_the_index_with_it", 0, 1, "C"},
                      RemoveCase{"removing_the_item_just_before_it", 1, 1, "C"},
                      RemoveCase{"removing_the_selected_item_clears_the_selection", 2, -1, ""},
                      RemoveCase{"removing_an_item_after_it_changes_nothing", 3, 2, "C"},
                      RemoveCase{"a_negative_index_is_ignored", -1, 2, "C"},
                      RemoveCase{"an_index_past_the_end_is_ignored", 5, 2, "C"}),
    [](const ::testing::TestParamInfo<RemoveCase>& info) { return info.param.name; });

TEST_F(ListboxTest, RemovingTheSelectedItemLeavesNoBandOnTheNextOne) {
  CListboxEntity* box = Box({"A", "B", "C"});
  box->SetSelectionColor(0xFF00FF00u);
  box->SetSelectedIndex(1);
  // "C" moves up to index 1, but the selection was cleared, so no band appears on it.
  box->RemoveItem(1);
  manager->Update(0);
  Draw();
  EXPECT_EQ(BandAt(1), 0u);
  EXPECT_TRUE(TextAt(1)) << "C moved up into row 1";
  EXPECT_FALSE(TextAt(2));
}

TEST_F(ListboxTest, ItemsAreFoundByExactTextAndByData) {
  CListboxEntity* box = Box({"AB", "B", "AB"});
  // An empty text is not added, so the count stays 3 and data 99 is never found.
  box->AddItem("", 99);  // ignored
  EXPECT_EQ(box->GetItemCount(), 3);
  // "AB" appears at 0 and 2, and the first match wins. The search is exact: no other letter case
  // and no prefix.
  EXPECT_EQ(box->FindItem("AB"), 0);
  EXPECT_EQ(box->FindItem("B"), 1);
  EXPECT_EQ(box->FindItem("ab"), -1) << "letter case counts";
  EXPECT_EQ(box->FindItem("A"), -1);
  EXPECT_EQ(box->FindItem(""), -1) << "even though items exist";
  // Data 20 belongs to the second "AB", so here the later duplicate is found.
  EXPECT_EQ(box->FindItemByData(20), 2);
  EXPECT_EQ(box->FindItemByData(99), -1);
  EXPECT_EQ(box->FindItemByData(0), 0);
  CListboxEntity* empty = Box({});
  EXPECT_EQ(empty->FindItemByData(0), -1);
}

TEST_F(ListboxTest, WithoutTheFontMainNothingIsDrawnNorSelectedButThePressIsReported) {
  // An empty script declares no "Main", so the line height falls to 0.
  engine->UseResourceScript("");
  CListboxEntity* box = Box({"A", "B", "C"});
  EXPECT_EQ(box->GetLineHeight(), 0.0f);
  box->SetSelectionColor(0xFFFFFFFFu);
  box->SetSelectedIndex(0);
  // The press is reported, but with no line height no row can be chosen, so the selection stays at
  // 0.
  Click(100, 60);
  EXPECT_EQ(box->GetSelectedIndex(), 0);
  EXPECT_EQ(listener.clicks, (std::vector<ListClick>{{"PL", "11111"}}));
  Draw();
  for (int y = 20; y < 130; y += 5) EXPECT_EQ(Rgb(50, y), 0u) << y;
}

TEST_F(ListboxTest, ABoxWithoutAListenerSelectsAndTellsNobody) {
  // A null listener: the box must select without having anyone to report to.
  auto* box = new CListboxEntity("PL", nullptr);
  box->SetXY(100, 75);
  box->SetRectCentered(120, 100);
  box->AddItem("A", 0);
  box->AddItem("B", 1);
  manager->AddEntity(box);
  // y 60 gives row (60 - 25) / 25 = 1, so "B" is selected.
  Click(100, 60);
  EXPECT_EQ(box->GetSelectedIndex(), 1);
}

}  // namespace
