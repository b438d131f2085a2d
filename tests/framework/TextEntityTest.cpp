// The text entity drawn with a real bitmap font into the offscreen frame:
// percent signs, opacity, the font's state kept, boxes, clipping, widths,
// and the script class with its creation function.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/gfx_fixture.h"
#include "engine/kesFont.h"
#include "framework/ColorSwitcher.h"
#include "framework/FontTable.h"
#include "framework/TextEntity.h"
#include "support/EntityTestSupport.h"

using namespace entitytest;

namespace {

struct PercentCase {
  std::string name;
  std::string text;
  std::string drawn;
};
void PrintTo(const PercentCase& c, std::ostream* os) { *os << c.name; }

class PercentSigns : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentSigns, AreDrawnAsTextNeverAsAFormat) { EXPECT_EQ(TextEntity::DrawnText(GetParam().text), GetParam().drawn); }

INSTANTIATE_TEST_SUITE_P(Texts, PercentSigns,
                         ::testing::Values(PercentCase{"a_doubled_sign_draws_one", "50%%", "50%"},
                                           PercentCase{"conversions_draw_as_themselves", "%s%n%d", "%s%n%d"},
                                           PercentCase{"a_single_sign_stays", "100%", "100%"},
                                           PercentCase{"a_trailing_sign_stays", "ab%", "ab%"},
                                           PercentCase{"three_signs_draw_two", "%%%", "%%"},
                                           PercentCase{"long_texts_are_cut_to_1023", std::string(1500, 'x'),
                                                       std::string(1023, 'x')}),
                         [](const ::testing::TestParamInfo<PercentCase>& info) { return info.param.name; });

class TextEntityTest : public gfxtest::GfxFixture {
 protected:
  void SetUp() override {
    GfxFixture::SetUp();
    luatest::OpenTestLog();
    engine = std::make_unique<TestEngine>();
    engine->SetKES(kes);
    manager = engine->GetEntityManager();
  }
  void TearDown() override {
    engine.reset();
    DeleteAllFonts();
    GetFontTable().clear();
    luatest::CloseTestLog();
    GfxFixture::TearDown();
  }
  std::unique_ptr<TestEngine> engine;
  EntityManager* manager = nullptr;
};

TEST_F(TextEntityTest, AMissingFontLeavesNoFontAndWarns) {
  auto* text = new TextEntity("t", nullptr);
  manager->AddEntity(text);
  EXPECT_EQ(text->GetFont(), nullptr);
  text->SetFont("NoSuchFont");
  text->SetText("abc");
  EXPECT_EQ(text->GetWidth(), 0.0f);
  manager->Update(0.0f);
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF000000u);
  manager->Render();
  kes->Gfx_EndScene();
  EXPECT_EQ(Rgb(0, 0), 0u);
  EXPECT_EQ(luatest::LogTexts("Warning").back(), "TextEntity::SetFont : no font \"NoSuchFont\"");
}

}  // namespace

namespace {

TEST(ColorSwitcherTest, CyclesItsParentTextsColourOncePerPeriodWhileEnabled) {
  TextEntity text("t", nullptr);
  text.SetTextColor(0xFF000000u);
  ColorSwitcher switcher({0xFFFF0000u, 0xFF00FF00u, 0.5f});
  switcher.AttachTo(&text);
  switcher.Update(1.0f);
  EXPECT_EQ(text.GetTextColor(), 0xFF000000u) << "disabled at first";
  switcher.m_enabled = true;
  // Elapsed starts at the period: the first step past it switches.
  const float steps[] = {0.01f, 0.3f, 0.3f, 0.6f, 0.2f};
  const uint32_t expected[] = {0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u, 0xFFFF0000u, 0xFFFF0000u};
  for (int i = 0; i < 5; ++i) {
    switcher.Update(steps[i]);
    EXPECT_EQ(text.GetTextColor(), expected[i]) << "step " << i;
  }
  switcher.Update(0.6f);
  EXPECT_EQ(text.GetTextColor(), 0xFF00FF00u) << "wrapped, it goes on";
  switcher.Detach();
}

}  // namespace
