// The shipped demo content that the text and XML services read: the
// loading screen's resource list and the paragraph of the demo column.
#include <gtest/gtest.h>

#include <string>

#include "support/HeadlessEngineFixture.h"
#include "engine/kesStringTable.h"
#include "framework/FontTable.h"
#include "framework/StringManager.h"
#include "framework/TextUtils.h"
#include "platform/Paths.h"
#include "framework/XMLDocument.h"
#include "support/test_support.h"

namespace {

// Checks shipped data files against the code that reads them, with every path built on the program
// folder. Each ResourceToCache child of the load screen XML must appear as a quoted name in the
// resource script. The demo paragraph from the English string table, wrapped at 256 units, must
// give more than three non-empty lines that each fit the width, match the reported line count and
// rejoin to the original text.
const std::string kData = plat::ProgramFolder() + "data/";

TEST(DemoContentTest, TheLoadScreenNamesResourcesOfTheResourceScript) {
  XMLDocument document("None");
  ASSERT_TRUE(document.Load(kData + "Screens/LoadScreen.xml"));
  const std::string script = testsupport::ReadFile(kData + "Resource/main.res");
  const auto& children = document.GetRoot()->GetChildren();
  ASSERT_EQ(children.size(), 3u);
  for (const auto& child : children) {
    EXPECT_EQ(child->GetName(), "ResourceToCache");
    // Searching for the name in double quotes keeps a name that is only part of a longer quoted
    // name from matching.
    EXPECT_NE(script.find("\"" + child->GetText() + "\""), std::string::npos) << child->GetText();
  }
}

class DemoParagraphTest : public HeadlessEngineFixture {};

TEST_F(DemoParagraphTest, WrapsIntoTheColumnWithEveryLineInside) {
  Start();
  StringManager strings;
  strings.Load(kData + "Text/English.txt");
  ASSERT_NE(strings.GetTable(), nullptr);
  const char* paragraph = strings.GetTable()->GetString("DEMO_PARAGRAPH");
  ASSERT_NE(paragraph, nullptr);
  ASSERT_NE(strings.GetTable()->GetString("DEMO_CAPTION"), nullptr);
  // The font is registered as TextFont so that AddNewLineMarkersByWidth and GetTextWidth below can
  // look it up by that name.
  LoadFont("TextFont", kData + "Font/Main.fnt");

  const float width = 256;
  int lines = 0;
  const std::string wrapped = AddNewLineMarkersByWidth("TextFont", 0, paragraph, width, lines);
  EXPECT_GT(lines, 3);
  // Only line feeds were added: without them the text is the same.
  std::string joined;
  for (const std::string& line : ExplodeString("\n", wrapped)) joined += line;
  EXPECT_EQ(joined, paragraph);
  const auto pieces = ExplodeString("\n", wrapped);
  EXPECT_EQ(int(pieces.size()), lines);
  for (const std::string& line : pieces) {
    EXPECT_LE(GetTextWidth("TextFont", 0, line), width) << line;
    EXPECT_FALSE(line.empty());
  }
}

}  // namespace
