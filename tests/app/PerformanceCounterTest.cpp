// The profiling panel and the overlay drawing, read back as pixels from a
// headless 1024x768 engine: bar geometry, the automatic range, label
// scaling, the panel's background and hover colour, and rows built from
// profiler zones timed under a test clock (one tick = 1 us).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/OverlayDrawing.h"
#include "app/PerformanceCounter.h"
#include "engine/kes.h"
#include "engine/kesFont.h"
#include "framework/FontTable.h"
#include "framework/ResourceManager.h"
#include "base/Profiler.h"
#include "platform/Clock.h"
#include "platform/GLDevice.h"
#include "support/FrontedEngineFixture.h"
#include "support/test_support.h"

namespace {

// A neutral grey with full alpha. A panel's tint shows as red, green and blue drifting apart over
// it.
constexpr uint32_t kGrey = 0xFF808080;

// The engine is 1024x768, so one read covers the whole back buffer and At can index it by row.
class OverlayTest : public FrontedEngineFixture {
 protected:
  OverlayTest() {
    engineOptions.width = 1024;
    engineOptions.height = 768;
  }

  // Draws one frame over the background colour and reads it back.
  template <class F>
  void Draw(F draw, uint32_t background = 0xFF000000) {
    // The pixels are replaced on each call, so checks always see the last frame drawn.
    kes->Gfx_BeginScene();
    kes->Gfx_Clear(background);
    draw();
    kes->Gfx_EndScene();
    pixels = device->ReadPixels(0, 0, 1024, 768);
  }
  // Row-major index y*1024+x from the truncated coordinates. Alpha is masked off, so comparisons
  // use RGB only.
  uint32_t At(float x, float y) const { return pixels[size_t(y) * 1024 + size_t(x)] & 0xFFFFFFu; }
  static int R(uint32_t c) { return int(c >> 16 & 0xFF); }
  static int G(uint32_t c) { return int(c >> 8 & 0xFF); }
  static int B(uint32_t c) { return int(c & 0xFF); }
  // The translucent green of a bar over black.
  bool IsBar(float x, float y) const {
    const uint32_t c = At(x, y);
    // The thresholds are loose so blending with the black clear colour still counts as a bar.
    return G(c) > 60 && R(c) < 40 && B(c) < 40;
  }
  bool IsWhite(int x, int y) const {
    const uint32_t c = At(float(x), float(y));
    return R(c) > 128 && G(c) > 128 && B(c) > 128;
  }
  // Counts the rows in [y0,y1) that hold at least one white pixel in [x0,x1). The break makes each
  // row count once, so the result measures the label's drawn height.
  int RowsWithWhite(int x0, int x1, int y0, int y1) const {
    int rows = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (IsWhite(x, y)) {
          ++rows;
          break;
        }
    return rows;
  }

  std::vector<uint32_t> pixels;
  // The engine front the drawing reaches the engine through.
};

// snprintf cuts the name to the row's buffer and always ends it with a terminator.
CBarRow Row(float value, const std::string& name = "") {
  CBarRow row;
  row.value = value;
  std::snprintf(row.name, sizeof row.name, "%s", name.c_str());
  return row;
}

// ---- Bar geometry ----

struct BarsCase {
  // Names the generated test through PrintTo and the name generator.
  const char* name;
  std::vector<float> values;
  float min, max;
  Rect2D rect;
  std::vector<Rect2D> bars;  // the expected bars; none drawn when empty
};
void PrintTo(const BarsCase& c, std::ostream* os) { *os << c.name; }

class DrawBarsTest : public OverlayTest, public ::testing::WithParamInterface<BarsCase> {};

// With no bars expected, every third pixel over the panel and twice its width (bars may run past
// the panel) must be black. Otherwise each bar is probed 3 pixels inside and outside its edges.
// Bars under 8 pixels wide get only the outside checks.
TEST_P(DrawBarsTest, DrawsEachBarWhereTheGeometrySays) {
  const BarsCase& c = GetParam();
  std::vector<CBarRow> rows;
  for (float v : c.values) rows.push_back(Row(v));
  Draw([&] { DrawBars(rows.data(), int32_t(rows.size()), c.min, c.max, c.rect); });
  if (c.bars.empty()) {
    for (float y = c.rect.y; y < c.rect.y + c.rect.height; y += 3)
      for (float x = c.rect.x; x < c.rect.x + 2 * c.rect.width; x += 3) ASSERT_EQ(At(x, y), 0u) << x << "," << y;
    return;
  }
  for (size_t i = 0; i < c.bars.size(); ++i) {
    const Rect2D& bar = c.bars[i];
    const float midY = bar.y + bar.height / 2;
    SCOPED_TRACE("bar " + std::to_string(i));
    EXPECT_FALSE(IsBar(bar.x - 3, midY)) << "left of the bar";
    if (bar.width >= 8) {
      EXPECT_TRUE(IsBar(bar.x + 3, midY)) << "the bar's start";
      EXPECT_TRUE(IsBar(bar.x + bar.width - 3, midY)) << "the bar's end";
      EXPECT_TRUE(IsBar(bar.x + bar.width / 2, bar.y + 3)) << "the bar's top";
      EXPECT_TRUE(IsBar(bar.x + bar.width / 2, bar.y + bar.height - 3)) << "the bar's bottom";
      EXPECT_FALSE(IsBar(bar.x + bar.width / 2, bar.y - 3)) << "above the bar";
      EXPECT_FALSE(IsBar(bar.x + bar.width / 2, bar.y + bar.height + 2)) << "below the bar";
    }
    EXPECT_FALSE(IsBar(bar.x + bar.width + 3, midY)) << "past the bar's end";
  }
}

// Width is (value - min) / (max - min) of 90 % of the panel width, starting 5 % in. In the second
// case the rows take up 90 % of 660 = 594, which is 198 per row, and each bar is 194 high and
// starts 2 pixels into its row.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawBarsTest,
    ::testing::Values(
        // Left 100 + 10, first top 100 + 15, row height 270 / 2 = 135.
        BarsCase{"a_value_of_2000_draws_1_8_times_the_panel_width",
                 {1000.0f, 2000.0f}, 0.0f, 1000.0f, Rect2D(100, 100, 200, 300),
                 {Rect2D(110, 117, 180, 131), Rect2D(110, 252, 360, 131)}},
        // Range 10 to 30: 30 fills 90 %, 20 half of that; 10 gives no width.
        BarsCase{"equal_bounds_take_the_rows_own_range",
                 {10.0f, 30.0f, 20.0f}, 0.0f, 0.0f, Rect2D(0, 60, 250, 660),
                 {Rect2D(12.5f, 95, 0, 194), Rect2D(12.5f, 293, 225, 194), Rect2D(12.5f, 491, 112.5f, 194)}},
        BarsCase{"all_values_equal_draw_nothing", {5.0f, 5.0f}, 0.0f, 0.0f, Rect2D(100, 100, 200, 300), {}},
        BarsCase{"no_rows_draw_nothing", {}, 0.0f, 1000.0f, Rect2D(100, 100, 200, 300), {}}),
    [](const ::testing::TestParamInfo<BarsCase>& info) { return std::string(info.param.name); });

// The short panel is 100/9 high, so 90 % of it gives a single row of 10. The label sits right of
// the bar from x 202 and must then be at most 7 rows high, under half its tall height.
TEST_F(OverlayTest, ALabelIsScaledDownOnlyWhenTallerThanItsBar) {
  CResourceManager::FontPointer font(CResourceManager::GetInstance(), "SystemFont");
  ASSERT_FALSE(font.IsEmpty());
  font.GetValue()->SetColor(0xFFFFFFFF);
  font.GetValue()->SetScale(1.0f);
  const float fontHeight = font.GetValue()->GetHeight();
  ASSERT_GT(fontHeight, 8.0f);
  std::vector<CBarRow> rows = {Row(500.0f, "WWWW")};
  // A tall bar: the label keeps its height. Bar from x 110 to 200.
  Draw([&] { DrawBars(rows.data(), 1, 0.0f, 1000.0f, Rect2D(100, 100, 200, 300)); });
  const int tallRows = RowsWithWhite(202, 400, 100, 400);
  // A bar 6 pixels high (row height 10): the label shrinks to it.
  Draw([&] { DrawBars(rows.data(), 1, 0.0f, 1000.0f, Rect2D(100, 100, 200, 100.0f / 9.0f)); });
  const int shortRows = RowsWithWhite(202, 400, 95, 130);
  EXPECT_GE(tallRows, int(fontHeight * 0.4f)) << "the label at the font's own size";
  EXPECT_GT(tallRows, 2 * shortRows);
  EXPECT_GT(shortRows, 0);
  EXPECT_LE(shortRows, 7);
  EXPECT_EQ(font.GetValue()->GetScale(), 1.0f) << "the font's scale is put back";
}

// ---- The panel ----

class PanelTest : public OverlayTest {
 protected:
  // The counter returns ticks_ at 1,000,000 per second, so Advance(n) adds n microseconds.
  // TearDown destroys the profiler before removing the clock.
  void SetUp() override {
    OverlayTest::SetUp();
    plat::ClockOverride clock;
    clock.counter = [this] { return ticks_; };
    clock.frequency = 1000000;
    plat::SetClockOverride(&clock);
  }
  void TearDown() override {
    profiler_.Destroy();
    plat::SetClockOverride(nullptr);
    OverlayTest::TearDown();
  }

  // The name is declared before the zone, so it is built first and the zone gets a valid c_str.
  // Sites are held through unique_ptr, so each site keeps its address as the vector grows.
  struct Site {
    explicit Site(const std::string& zoneName) : name(zoneName), zone(name.c_str()) {}
    std::string name;
    CProfilerZone zone;
    CProfilerNode* cache = &g_ProfilerDummyNode;
  };
  Site& MakeSite(const std::string& name) {
    sites_.push_back(std::make_unique<Site>(name));
    return *sites_.back();
  }
  // The cache's address is passed so BeginZone can keep a node per site.
  void Enter(Site& site) { profiler_.BeginZone(&site.cache, &site.zone); }
  void Leave() { profiler_.EndZone(); }
  void Advance(int64_t ticks) { ticks_ += ticks; }

  int64_t ticks_ = 1000;
  std::vector<std::unique_ptr<Site>> sites_;
  CProfiler profiler_;
};

// Outer is inclusive: 300 ticks before Inner plus 200 inside it makes 500. Inner takes 200 and the
// long-named zone 50. Names are cut to 127 characters.
TEST_F(PanelTest, RowsAreTheZonesAverageInclusiveMicroseconds) {
  Site& outer = MakeSite("Outer");
  Site& inner = MakeSite("Inner");
  Site& longName = MakeSite(std::string(200, 'n'));
  Enter(outer);
  Advance(300);
  Enter(inner);
  Advance(200);
  Leave();
  Leave();
  Enter(longName);
  Advance(50);
  Leave();
  profiler_.Update(0.0f);  // no damping: the averages are this frame's figures

  CPointer<CProfilingCounter> panel(new CProfilingCounter(&profiler_));
  panel->Update(0.02f);
  ASSERT_EQ(panel->GetRowCount(), 3);
  const std::vector<CBarRow>& rows = panel->GetRows();
  EXPECT_STREQ(rows[0].name, "Outer");
  EXPECT_FLOAT_EQ(rows[0].value, 500.0f);
  EXPECT_STREQ(rows[1].name, "Inner");
  EXPECT_FLOAT_EQ(rows[1].value, 200.0f);
  EXPECT_EQ(std::string(rows[2].name), std::string(127, 'n')) << "long names are cut";
  EXPECT_FLOAT_EQ(rows[2].value, 50.0f);

  // The bars follow the rows: 500 us fills 45 % of the width.
  panel->SetRect(0, 60, 250, 660);
  panel->SetVisible(true);
  Draw([&] { panel->Render(1); });
  // The first bar ends at 12.5 + 112.5 = 125. It is probed 3 pixels to each side at a height
  // inside the first row.
  EXPECT_TRUE(IsBar(12.5f + 0.45f * 250 - 3, 60 + 33 + 2 + 100));
  EXPECT_FALSE(IsBar(12.5f + 0.45f * 250 + 3, 60 + 33 + 2 + 100));
}

// With no zones timed there are no rows. The translucent black background darkens the grey evenly,
// and every sampled pixel keeps red equal to green, so no green bar is drawn.
TEST_F(PanelTest, OnlyTheRootZoneGivesABackgroundAndNoBars) {
  CPointer<CProfilingCounter> panel(new CProfilingCounter(&profiler_));
  panel->SetRect(100, 100, 250, 400);
  panel->Update(0.02f);
  EXPECT_EQ(panel->GetRowCount(), 0);
  Draw([&] { panel->Render(1); }, kGrey);
  const uint32_t inside = At(200, 300);
  EXPECT_LT(G(inside), 0x80) << "the translucent black darkens the grey";
  EXPECT_EQ(R(inside), B(inside));
  EXPECT_EQ(At(400, 300), kGrey & 0xFFFFFFu) << "outside the panel";
  for (int y = 100; y < 500; y += 5)
    for (int x = 100; x < 350; x += 5) ASSERT_EQ(G(At(float(x), float(y))), R(At(float(x), float(y)))) << "no bar";
}

// The panel is given null as the event. While hovered, blue exceeds red by more than 40, and after
// the leave the colour is neutral again.
TEST_F(PanelTest, AHoveredPanelTurnsBlue) {
  CPointer<CProfilingCounter> panel(new CProfilingCounter(&profiler_));
  panel->SetRect(100, 100, 250, 400);
  panel->OnMouseEnter(nullptr);
  Draw([&] { panel->Render(1); }, kGrey);
  const uint32_t hovered = At(200, 300);
  panel->OnMouseLeave(nullptr);
  Draw([&] { panel->Render(1); }, kGrey);
  const uint32_t idle = At(200, 300);
  EXPECT_GT(B(hovered), R(hovered) + 40) << std::hex << hovered;
  EXPECT_EQ(B(idle), R(idle)) << std::hex << idle;
}

}  // namespace
