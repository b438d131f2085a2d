// The XML document model: printing, escaping, loading (keeping the old
// tree on failure) and saving.
#include <gtest/gtest.h>

#include <string>

#include "framework/XMLDocument.h"
#include "support/test_support.h"

namespace {

using Element = XMLDocument::XMLElement;
using ElementPtr = XMLDocument::ElementPtr;

// The ElementPtr takes the new element, so no case needs to delete anything.
ElementPtr Make(const std::string& name) { return ElementPtr(new Element(name)); }

struct PrintCase {
  const char* name;
  // A lambda without captures converts to this function pointer, which lets the table stay a
  // constant array while each run builds a fresh tree.
  ElementPtr (*build)();
  // Prefix put before the root's own lines; each level of children adds four more spaces on top of
  // it.
  const char* indentation;
  const char* xml;
};

// With indentation "  ", the root lines start with two spaces and the child's line with six.
const PrintCase kPrintCases[] = {
    {"AnEmptyElementClosesItself", [] { return Make("Empty"); }, "", "<Empty/>"},
    {"TwoAttributesWithoutContent",
     [] {
       ElementPtr e = Make("Item");
       e->AddAttribute("x", "10");
       // The std::string overload of AddAttribute must behave like the const char* one.
       e->AddAttribute(std::string("name"), std::string("box"));
       return e;
     },
     "", "<Item x=\"10\" name=\"box\"/>"},
    {"OneChildWithoutTextIsIndentedOnItsOwnLine",
     [] {
       ElementPtr e = Make("Root");
       e->AddChild(Make("Child"));
       return e;
     },
     "  ", "  <Root>\n      <Child/>\n  </Root>"},
    {"TextStandsBetweenTheTags",
     [] {
       ElementPtr e = Make("Name");
       e->SetText("Nela");
       return e;
     },
     "", "<Name>Nela</Name>"},
    {"TextAndChildrenFollowEachOther",
     [] {
       ElementPtr e = Make("A");
       e->SetText("t");
       // Text is printed right after the opening tag, and the child follows on the same line after
       // its indent, with a line feed before the closing tag.
       e->AddChild(Make("B"));
       return e;
     },
     "", "<A>t    <B/>\n</A>"},
    {"NestedChildrenAreIndentedFurther",
     [] {
       ElementPtr inner = Make("B");
       inner->AddChild(Make("C"));
       ElementPtr e = Make("A");
       e->AddChild(inner);
       return e;
     },
     "", "<A>\n    <B>\n        <C/>\n    </B>\n</A>"},
    {"MarkupCharactersInTextsAndValuesAreEscaped",
     [] {
       ElementPtr e = Make("Say");
       // In both attribute values and text, & becomes &amp;, < &lt;, > &gt; and " &quot;.
       e->AddAttribute("q", "\"a\" & <b>");
       e->SetText("x < y && y > z \"ok\"");
       return e;
     },
     "", "<Say q=\"&quot;a&quot; &amp; &lt;b&gt;\">x &lt; y &amp;&amp; y &gt; z &quot;ok&quot;</Say>"},
};

class XMLPrintTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(XMLPrintTest, PrintsIndentedXml) {
  const PrintCase& c = GetParam();
  EXPECT_EQ(c.build()->ToString(c.indentation), c.xml);
}

// Printing only the case name keeps failure messages readable, since the function pointer says
// nothing.
void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

// Each instance is named after its case, so case names must stay unique and use only letters.
INSTANTIATE_TEST_SUITE_P(Cases, XMLPrintTest, ::testing::ValuesIn(kPrintCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XMLDocumentTest, AttributeObjectsAreFoundByName) {
  ElementPtr e = Make("E");
  e->AddAttribute("a", "1");
  e->AddAttribute(XMLDocument::AttributePtr(new XMLDocument::XMLAttribute("b", "2")));
  // A second attribute named "a" is kept as well, with no check for repeats.
  e->AddAttribute("a", "3");
  ASSERT_TRUE(e->GetAttribute("a"));
  // GetAttribute returns the first attribute of that name.
  EXPECT_EQ(e->GetAttribute("a")->GetText(), "1");  // the first of that name
  EXPECT_TRUE(e->HasAttribute("b"));
  EXPECT_FALSE(e->HasAttribute("c"));
  // Names match with letter case, so "A" does not find "a".
  EXPECT_FALSE(e->GetAttribute("A"));
  EXPECT_EQ(e->GetAttributes().size(), 3u);
  EXPECT_EQ(e->GetAttributes()[1]->ToString(), "b=\"2\"");
}

TEST(XMLDocumentTest, LoadsTheRootsChildrenInFileOrder) {
  // The file also holds a declaration and a comment before the root, and its last child has a
  // single-quoted attribute with blanks around the "=".
  const std::string path = testsupport::WriteTempFile(
      "Screens/LoadScreen.xml",
      "<?xml version=\"1.0\"?>\n<!-- resources -->\n<LoadScreen kind=\"main\">\n"
      "  <ResourceToCache>Star</ResourceToCache>\n"
      "  <ResourceToCache>Gem</ResourceToCache>\n"
      "  <ResourceToCache  id = '3' >Ball\xE9</ResourceToCache>\n"
      "</LoadScreen>\n");
  XMLDocument document("Empty");
  // The folder and file names differ in letter case and the separator is a backslash, yet the file
  // is found.
  ASSERT_TRUE(document.Load(testsupport::TempDir() + "screens\\loadscreen.XML"));
  const ElementPtr& root = document.GetRoot();
  EXPECT_EQ(root->GetName(), "LoadScreen");
  // Whitespace between the child elements does not count as the root's text.
  EXPECT_EQ(root->GetText(), "");
  ASSERT_EQ(root->GetAttributes().size(), 1u);
  EXPECT_EQ(root->GetAttributes()[0]->GetName(), "kind");
  EXPECT_EQ(root->GetAttributes()[0]->GetText(), "main");
  ASSERT_EQ(root->GetChildren().size(), 3u);
  // A byte above 127 in a text is kept exactly as it appears in the file.
  const char* texts[] = {"Star", "Gem", "Ball\xE9"};  // bytes as in the file
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(root->GetChildren()[i]->GetName(), "ResourceToCache");
    EXPECT_EQ(root->GetChildren()[i]->GetText(), texts[i]);
  }
  EXPECT_EQ(root->GetChildren()[2]->GetAttributes()[0]->GetText(), "3");
}

TEST(XMLDocumentTest, AFailedLoadKeepsTheOldTree) {
  XMLDocument document("Old");
  document.GetRoot()->AddChild(Make("Kept"));
  // An unclosed element, an empty file, text with no element and a declaration alone must each
  // fail to load.
  const char* bad[] = {"<Root><Open></Root>", "", "just text", "<?xml version=\"1.0\"?>"};
  for (const char* text : bad) {
    const std::string path = testsupport::WriteTempFile("bad.xml", text);
    EXPECT_FALSE(document.Load(path)) << text;
    // After each failure the old root and its single child are still in place.
    EXPECT_EQ(document.GetRoot()->GetName(), "Old");
    ASSERT_EQ(document.GetRoot()->GetChildren().size(), 1u);
  }
  EXPECT_FALSE(document.Load(testsupport::TempDir() + "missing.xml"));
  EXPECT_EQ(document.GetRoot()->GetName(), "Old");
}

TEST(XMLDocumentTest, ASavedDocumentLoadsBackTheSame) {
  XMLDocument document("Root");
  const ElementPtr& root = document.GetRoot();
  root->AddAttribute("title", "Fish & \"Chips\" <3");
  ElementPtr child = Make("Child");
  child->SetText("a < b & c");
  child->AddAttribute("n", "1");
  root->AddChild(child);
  ElementPtr leaf = Make("Leaf");
  leaf->AddChild(Make("Deep"));
  root->AddChild(leaf);

  const std::string path = testsupport::TempDir() + "out/sub/doc.xml";
  // Save creates the missing out/sub folders before writing.
  ASSERT_TRUE(document.Save(path));  // folders are made
  const std::string saved = testsupport::ReadFile(path);
  EXPECT_EQ(saved, root->ToString(""));
  // The saved text uses only "\n" line feeds.
  EXPECT_EQ(saved.find('\r'), std::string::npos);

  XMLDocument loaded("Other");
  ASSERT_TRUE(loaded.Load(path));
  // Loading undoes the escaping, so printing the loaded tree gives back the saved text and the
  // values come back as set.
  EXPECT_EQ(loaded.GetRoot()->ToString(""), saved);
  EXPECT_EQ(loaded.GetRoot()->GetAttributes()[0]->GetText(), "Fish & \"Chips\" <3");
  EXPECT_EQ(loaded.GetRoot()->GetChildren()[0]->GetText(), "a < b & c");
}

}  // namespace
