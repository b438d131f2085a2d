// Sliders driven through injected mouse events: bar clicks, dragging the
// thumb past either end, SetValue and GetValue, a bar of no width; the
// thumb, bar and fill drawn into the offscreen frame; the glowing thumb.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/SliderEntity.h"
#include "framework/SliderExEntity.h"
#include "framework/SpriteExEntity.h"
#include "support/ControlTestSupport.h"

namespace {

using Report = std::pair<std::string, float>;

// Keeps every SliderChanged call in arrival order, duplicates included, so a test can check the
// name sent, the number of calls and the last value heard.
class Listener : public SliderListener {
 public:
  void SliderChanged(const std::string& name, float value) override { reports.push_back({name, value}); }
  std::vector<Report> reports;
};

// The slider stands at (100, 75). Its bar is 100 x 10: L = 50, R = 150,
// y 70..80. Its thumb is 10 x 20, first centred on the slider: x 95..105,
// y 65..85, above the bar.
class SliderTest : public controltest::ControlFixture {
 protected:
  // The script's sprites are found by name later: SetThumbSprite and SetBarSprite take "knob",
  // "groove" and "glow", and the fill test fetches "fill". The groove's hot spot (50, 2) centres
  // its 100 x 4 rectangle on the bar, so it covers rows 73..76 at y 75; the fill's hot spot (0, 2)
  // puts each copy's left edge at its x.
  void SetUp() override {
    ControlFixture::SetUp();
    engine->UseResourceScript(
        "Sprite knob { rect = 0, 0, 8, 8 hotspot = 4, 4 color = FF00FF00 }\n"
        "Sprite groove { rect = 0, 0, 100, 4 hotspot = 50, 2 color = FF0000FF }\n"
        "Sprite fill { rect = 0, 0, 10, 4 hotspot = 0, 2 color = FFFF0000 }\n"
        "Sprite glow { rect = 0, 0, 12, 12 hotspot = 6, 6 color = FFFFFF00 }\n");
  }
  // The slider is placed and handed to the manager before Build, and the sizes come after Build. A
  // bar width w centred on x 100 gives L = 100 - w/2, so the default 100 gives 50..150 and 0 gives
  // the single point 100. The template parameter lets the glowing slider reuse the same layout.
  template <class Slider = CSliderEntity>
  Slider* Make(float barWidth = 100) {
    auto* slider = new Slider("volume", &listener);
    slider->SetXY(100, 75);
    manager->AddEntity(slider);
    slider->Build();
    slider->SetBarRect(barWidth, 10);
    slider->SetThumbRect(10, 20);
    return slider;
  }
  // Press at `from`, move to `to`, release there (all at y 75).
  void Drag(int from, int to) {
    // Six frames: move then press at `from`; move to `to`; one idle frame while held; release at
    // `to`; two idle frames. With from == to this is a press and release at one point.
    RunFrames({[&] {
                 PushMove(from, 75);
                 PushButton(from, 75, true);
               },
               [&] { PushMove(to, 75); }, [] {}, [&] { PushButton(to, 75, false); }, [] {}, [] {}});
  }
  // With no report it returns -1, which lies outside 0..1 and so never matches an expected
  // fraction by accident.
  float LastReport() const { return listener.reports.empty() ? -1.0f : listener.reports.back().second; }

  Listener listener;
};

// Bar x1 = 100 - 100/2 = 50 and x2 = 150. Thumb y1 = 75 - 20/2 = 65. A thumb z of 1 puts it in
// front of the bar.
TEST_F(SliderTest, BuildMakesAThumbAboveABarBothChildrenOfTheSlider) {
  CSliderEntity* slider = Make();
  ASSERT_NE(slider->GetThumb(), nullptr);
  ASSERT_NE(slider->GetBar(), nullptr);
  EXPECT_EQ(slider->GetThumb()->GetParent(), slider);
  EXPECT_EQ(slider->GetBar()->GetParent(), slider);
  EXPECT_EQ(slider->GetThumb()->GetZ(), 1.0f);
  EXPECT_EQ(slider->GetBar()->GetRect().x1, 50.0f);
  EXPECT_EQ(slider->GetBar()->GetRect().x2, 150.0f);
  EXPECT_EQ(slider->GetThumb()->GetRect().y1, 65.0f);
}

// One gesture from a starting value, and what the listener last heard.
struct GestureCase {
  std::string name;
  float startValue;
  int from, to;  // press and release x (a click when equal)
  // Expected both as the last reported value and as GetValue afterwards.
  float reported;
  // The thumb's screen x after the gesture, L + value * 100: for 0.8 that is 50 + 80 = 130.
  float thumbX;
};
// Lets gtest print a failing case by its name rather than by its bytes.
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

class SliderGestures : public SliderTest, public ::testing::WithParamInterface<GestureCase> {};

// The value is (x - L) / (R - L), clamped to 0..1. Dragging to 130 gives 80 / 100 = 0.8, and 190
// gives 1.4, which clamps to 1 with the thumb at 150. In every bar-click case the start value
// keeps the 10-wide thumb off the pressed x: start 0 puts it at 45..55, so a press at 100 reaches
// the bar.
TEST_P(SliderGestures, ReportAndStoreTheFractionOfTheBar) {
  const GestureCase& c = GetParam();
  CSliderEntity* slider = Make();
  slider->SetValue(c.startValue);
  listener.reports.clear();
  Drag(c.from, c.to);
  ASSERT_FALSE(listener.reports.empty());
  // Every report, including those from intermediate drag frames, names the slider.
  for (const Report& r : listener.reports) EXPECT_EQ(r.first, "volume");
  EXPECT_FLOAT_EQ(LastReport(), c.reported);
  EXPECT_FLOAT_EQ(slider->GetValue(), c.reported) << "the value the listener last heard";
  EXPECT_FLOAT_EQ(slider->GetThumb()->GetScrX(), c.thumbX);
  EXPECT_FALSE(slider->GetThumb()->IsDragging());
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, SliderGestures,
    ::testing::Values(
        GestureCase{"a_bar_click_at_the_middle_reports_a_half", 0.0f, 100, 100, 0.5f, 100},
        GestureCase{"a_bar_click_at_a_quarter_reports_a_quarter", 1.0f, 75, 75, 0.25f, 75},
        GestureCase{"a_bar_click_at_the_left_end_reports_0", 0.5f, 50, 50, 0.0f, 50},
        GestureCase{"dragging_past_the_right_end_reports_1", 0.0f, 50, 190, 1.0f, 150},
        GestureCase{"dragging_past_the_left_end_reports_0", 1.0f, 150, 5, 0.0f, 50},
        GestureCase{"dragging_within_the_bar_reports_where_it_stops", 0.5f, 100, 130, 0.8f, 130},
        GestureCase{"dragging_exactly_onto_the_right_end_reports_1", 0.5f, 100, 150, 1.0f, 150}),
    [](const ::testing::TestParamInfo<GestureCase>& info) { return info.param.name; });

// The thumb is shrunk to 0 x 0 so the press at 75, where the thumb sits for 0.25, reaches the bar.
// The bar computes (75 - 50) / 100 = 0.25, which equals the current value, so no report is
// expected.
TEST_F(SliderTest, ABarClickAtTheCurrentValueReportsNothing) {
  CSliderEntity* slider = Make();
  slider->SetThumbRect(0, 0);  // so the thumb does not cover the bar
  slider->SetValue(0.25f);
  listener.reports.clear();
  Click(75, 75);
  EXPECT_TRUE(listener.reports.empty());
  EXPECT_FLOAT_EQ(slider->GetThumb()->GetScrX(), 75);
}

// At value 0.5 the thumb covers x 95..105, so a press at 100 goes to the thumb. The one expected
// report comes from the drag, and the bar must not add a second.
TEST_F(SliderTest, TheThumbTakesThePressWhereItCoversTheBar) {
  CSliderEntity* slider = Make();
  Click(100, 75);  // the thumb starts at the middle, above the bar
  EXPECT_EQ(listener.reports, (std::vector<Report>{{"volume", 0.5f}}))
      << "one frame of dragging, none from the bar";
  EXPECT_FALSE(slider->GetThumb()->IsDragging());
}

// SetValue(v): the value stored, the thumb's x and the report.
struct ValueCase {
  std::string name;
  float given, stored, thumbX;
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class SliderSetValue : public SliderTest, public ::testing::WithParamInterface<ValueCase> {};

// SetValue clamps to 0..1 and sends exactly one report of the stored value. 2.5 stores 1 with the
// thumb at 150; NaN stores 0 with the thumb at 50.
TEST_P(SliderSetValue, StoresTheClampedFractionPlacesTheThumbAndReportsIt) {
  const ValueCase& c = GetParam();
  CSliderEntity* slider = Make();
  // The mouse rests over the bar; SetValue must not read it.
  RunFrames({[&] { PushMove(120, 30); }, [] {}});
  listener.reports.clear();
  slider->SetValue(c.given);
  // An exact comparison: the stored value must be the clamped value itself, not an approximation
  // of it.
  EXPECT_EQ(slider->GetValue(), c.stored);
  EXPECT_FLOAT_EQ(slider->GetThumb()->GetScrX(), c.thumbX);
  EXPECT_EQ(listener.reports, (std::vector<Report>{{"volume", c.stored}}));
  // The thumb's rectangle moved with it.
  EXPECT_FLOAT_EQ(slider->GetThumb()->GetRect().x1, c.thumbX - 5);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SliderSetValue,
    ::testing::Values(ValueCase{"a_quarter", 0.25f, 0.25f, 75}, ValueCase{"zero", 0.0f, 0.0f, 50},
                      ValueCase{"one", 1.0f, 1.0f, 150}, ValueCase{"above_one_is_one", 2.5f, 1.0f, 150},
                      ValueCase{"below_zero_is_zero", -0.5f, 0.0f, 50},
                      ValueCase{"nan_is_zero", std::numeric_limits<float>::quiet_NaN(), 0.0f, 50}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

// With L = R = 100 every position maps to 0. The drag starts on the thumb at 100 and moves to 180,
// yet each report is 0 and the thumb stays at 100.
TEST_F(SliderTest, ABarOfNoWidthReportsZeroAndTakesNoClick) {
  CSliderEntity* slider = Make(0);
  Drag(100, 180);  // on the thumb, which stays at the bar's one point
  ASSERT_FALSE(listener.reports.empty());
  for (const Report& r : listener.reports) EXPECT_EQ(r.second, 0.0f);
  EXPECT_EQ(slider->GetValue(), 0.0f);
  EXPECT_FLOAT_EQ(slider->GetThumb()->GetScrX(), 100);

  // Even 0.5 puts the thumb at 100 + 0.5 * 0 = 100.
  slider->SetValue(0.5f);
  EXPECT_FLOAT_EQ(slider->GetThumb()->GetScrX(), 100);
  listener.reports.clear();
  slider->SetThumbRect(0, 0);  // nothing covers the point now
  Click(100, 75);
  EXPECT_TRUE(listener.reports.empty()) << "a bar of no width contains no point";
}

// A null listener does not stop the value being stored. The thumb sits at 45..55 for 0, so the
// click at 125 reaches the bar, and (125 - 50) / 100 = 0.75.
TEST_F(SliderTest, ASliderWithoutAListenerStillKeepsItsValue) {
  auto* slider = new CSliderEntity("quiet", nullptr);
  slider->SetXY(100, 75);
  manager->AddEntity(slider);
  slider->Build();
  slider->SetBarRect(100, 10);
  slider->SetThumbRect(10, 20);
  slider->SetValue(0.0f);
  Click(125, 75);
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.75f);
}

TEST_F(SliderTest, DestroyingTheSliderTakesItsThumbAndBar) {
  CSliderEntity* slider = Make();
  // One update before Destroy so the slider, thumb and bar are all in the manager's list.
  manager->Update(0);
  slider->Destroy();
  manager->Update(0);
  manager->Update(0);
  // After two further updates the list is empty, so the thumb and bar went with the slider.
  EXPECT_TRUE(manager->GetEntities().empty());
}

// A value of 0.25 puts the thumb at 75, and the 8 x 8 knob centred there covers 71..78 over the
// groove. At half opacity the groove's blue 255 drops to about 127.
TEST_F(SliderTest, ThumbAndBarDrawTheirSpritesFadedWithTheSlider) {
  CSliderEntity* slider = Make();
  slider->SetThumbSprite("knob");
  slider->SetBarSprite("groove");
  slider->SetValue(0.25f);  // the thumb at x 75
  manager->Update(0);
  Draw();
  EXPECT_EQ(Rgb(75, 75), 0x00FF00u) << "the thumb over the bar";
  EXPECT_EQ(Rgb(120, 75), 0x0000FFu) << "the bar";
  EXPECT_EQ(Rgb(120, 70), 0u) << "above the 4-pixel groove";
  slider->SetOpacity(0.5f);
  Draw();
  EXPECT_NEAR(int(Rgb(120, 75)), 127, 2);
  // The resource sprites keep their colour.
  EXPECT_EQ(engine->GetResourceManager()->GetSprite("groove")->GetColor(), 0xFF0000FFu);
}

// Setting an empty name after real names removes both pictures, so the scan from x 40 to 155 along
// y 75 must find only black.
TEST_F(SliderTest, AnEmptySpriteNameDrawsNothing) {
  CSliderEntity* slider = Make();
  slider->SetThumbSprite("knob");
  slider->SetBarSprite("groove");
  slider->SetThumbSprite("");
  slider->SetBarSprite("");
  manager->Update(0);
  Draw();
  for (int x = 40; x < 160; x += 5) EXPECT_EQ(Rgb(x, 75), 0u) << x;
}

// Value 0.42 puts the thumb at 50 + 42 = 92. Copies 10 wide start at 50, 60, 70, 80 and 90, each
// start lying before 92; 100 does not, so x 100 stays black. They are centred on y 78 with hot
// spot y 2, covering rows 76..79. At value 1 the thumb is at 150, so the last copy starts at 140.
TEST_F(SliderTest, TheFillIsLaidFromTheLeftEndUpToTheThumb) {
  auto* slider = Make<SliderExEntity>();
  slider->SetFillSprite(engine->GetResourceManager()->GetSprite("fill"));
  slider->SetValue(0.42f);  // the thumb at x 92
  manager->Update(0);
  Draw();
  // Copies at x 50, 60, .. 90 (each 10 wide), at the thumb's y + 3.
  EXPECT_EQ(Rgb(50, 78), 0xFF0000u);
  EXPECT_EQ(Rgb(99, 78), 0xFF0000u) << "the copy at 90 starts before the thumb";
  EXPECT_EQ(Rgb(100, 78), 0u) << "no copy starts past the thumb";
  EXPECT_EQ(Rgb(49, 78), 0u);
  EXPECT_EQ(Rgb(70, 74), 0u) << "2 pixels above the fill's top";

  slider->SetValue(1.0f);
  Draw();
  EXPECT_EQ(Rgb(149, 78), 0xFF0000u) << "the last copy, at 140";
  EXPECT_EQ(Rgb(150, 78), 0u);
}

// The fill sprite is 0 wide, so the laying-out step is 0 too. Draw must still return, with no copy
// drawn.
TEST_F(SliderTest, AFillOfNoWidthDrawsNothing) {
  engine->UseResourceScript("Sprite flat { rect = 0, 0, 0, 4 color = FFFF0000 }\n");
  auto* slider = Make<SliderExEntity>();
  slider->SetFillSprite(engine->GetResourceManager()->GetSprite("flat"));
  slider->SetValue(1.0f);
  manager->Update(0);
  Draw();  // returns: it does not loop for ever
  EXPECT_EQ(Rgb(100, 78), 0u);
}

TEST_F(SliderTest, TheGlowingThumbLightsWhileHoveredOrDraggedOnly) {
  auto* slider = Make<SliderExEntity>();
  // SliderExEntity's thumb is an SlExEntity. The glow is created by SetThumbSprite and starts at
  // opacity 0.
  EXPECT_NE(slider->GetThumb()->GetZ(), 1.0f) << "the glowing thumb keeps its own depth";
  auto* thumb = static_cast<SlExEntity*>(slider->GetThumb());
  slider->SetThumbSprite("glow");
  SpriteExEntity* glow = thumb->GetGlow();
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->GetOpacity(), 0.0f);
  manager->Update(0);
  Draw();
  EXPECT_EQ(Rgb(100, 75), 0u) << "unlit, and the thumb itself draws nothing";

  std::vector<float> lit;
  auto sample = [&] { lit.push_back(glow->GetOpacity()); };
  // Samples are taken in frames 2 to 7. The cursor stays on the thumb through the press, so the
  // glow is 1. While dragging, the cursor moves off the thumb to (140, 30); the thumb follows in x
  // only and stays lit. After the release off the thumb the glow drops to 0. The final value is
  // (140 - 50) / 100 = 0.9.
  RunFrames({[&] { PushMove(100, 75); }, sample,
             [&] {
               sample();
               PushButton(100, 75, true);
             },
             [&] {
               sample();
               PushMove(140, 30);  // off the thumb while dragging: the thumb follows in x only
             },
             [&] {
               sample();
               PushButton(140, 30, false);
             },
             sample, sample});
  EXPECT_EQ(lit, (std::vector<float>{1, 1, 1, 1, 0, 0}));
  Draw();
  EXPECT_EQ(Rgb(140, 75), 0u);
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.9f);

  // A new sprite name replaces the glow.
  slider->SetThumbSprite("knob");
  EXPECT_NE(thumb->GetGlow(), glow);
  // After this update exactly one SpriteExEntity remains in the manager, so the replaced glow is
  // gone from the list.
  manager->Update(0);
  int glows = 0;
  for (auto* e : manager->GetEntities())
    if (dynamic_cast<SpriteExEntity*>(e)) ++glows;
  EXPECT_EQ(glows, 1);
}

}  // namespace
