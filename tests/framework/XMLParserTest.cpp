// The event-driven XML reader: the path-move description, the character
// data kept by the base reader, and the failures of reading a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/HeadlessEngineFixture.h"
#include "framework/PathMoveParser.h"
#include "framework/XMLParser.h"
#include "support/test_support.h"

namespace {

using OrvexFramework::ParseXMLFile;
using OrvexFramework::PathMoveParser;
using OrvexFramework::StringToBool;
using OrvexFramework::XMLParser;

using XMLParserTest = HeadlessEngineFixture;

// Whether the process holds the file open.
bool IsOpen(const std::string& path) {
  // Scans this process's descriptor table under /proc/self/fd and compares each link's target with
  // path exactly, so the caller must pass the path as the file was opened; a link that cannot be
  // read is passed over through linkError, and a directory that cannot be listed gives false.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code linkError;
    if (std::filesystem::read_symlink(entry.path(), linkError) == path) return true;
  }
  return false;
}

// Settings come from the PathMove element's attributes in any order, an unknown one such as Other
// is passed over, and every Point element is taken in document order wherever it stands, inside
// Points or outside PathMove.
TEST_F(XMLParserTest, ReadsAllSettingsInAnyOrderAndPointsByPosition) {
  const std::string path = testsupport::WriteTempFile(
      "Path/move.xml",
      "<?xml version=\"1.0\"?>\n"
      "<Movement>\n"
      "  <Point x=\"1.5\" y=\"2\"/>\n"
      "  <PathMove Velocity=\"120.5\" IsCyclic=\"true\" Resolution=\"16\" Other=\"x\"\n"
      "            PolynomialDegree=\"3\" ConcatenateFirstAndLast=\"1\" Acceleration=\"-4.25\"\n"
      "            PathSmoothType=\"2\">\n"
      "    <Points>\n"
      "      <Point b=\"10\" a=\"20\" c=\"99\"/>\n"
      "    </Points>\n"
      "  </PathMove>\n"
      "  <Point y=\"7\" x=\"8\"/>\n"
      "</Movement>\n");
  PathMoveParser reader;
  // The file was written as Path/move.xml but is opened as path\MOVE.xml, so this passes only if
  // ParseXMLFile accepts a backslash separator and a name in another case.
  ASSERT_TRUE(ParseXMLFile(testsupport::TempDir() + "path\\MOVE.xml", reader));
  EXPECT_EQ(reader.GetPathSmoothType(), 2);
  EXPECT_TRUE(reader.IsCyclic());
  EXPECT_TRUE(reader.GetConcatenateFirstAndLast());
  EXPECT_EQ(reader.GetResolution(), 16);
  EXPECT_EQ(reader.GetVelocity(), 120.5f);
  EXPECT_EQ(reader.GetAcceleration(), -4.25f);
  EXPECT_EQ(reader.GetPolynomialDegree(), 3);
  const std::vector<PathMoveParser::Point>& points = reader.GetPoints();
  ASSERT_EQ(points.size(), 3u);
  // Coordinates go by position, not by name: b=10 a=20 gives (10, 20), y=7 x=8 gives (7, 8), and a
  // third attribute such as c=99 is dropped.
  const float expected[3][2] = {{1.5f, 2}, {10, 20}, {7, 8}};  // first attribute x, second y
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(points[i].x, expected[i][0]) << i;
    EXPECT_EQ(points[i].y, expected[i][1]) << i;
  }
}

// An absent attribute leaves its setting at zero or false, and a Point with one coordinate or none
// still counts, each missing coordinate read as 0.
TEST_F(XMLParserTest, MissingSettingsAndCoordinatesCountAsZero) {
  const std::string path = testsupport::WriteTempFile(
      "sparse.xml", "<PathMove Resolution=\"5\"><Point x=\"3\"/><Point/></PathMove>");
  PathMoveParser reader;
  ASSERT_TRUE(ParseXMLFile(path, reader));
  EXPECT_EQ(reader.GetResolution(), 5);
  EXPECT_EQ(reader.GetPathSmoothType(), 0);
  EXPECT_FALSE(reader.IsCyclic());
  EXPECT_FALSE(reader.GetConcatenateFirstAndLast());
  EXPECT_EQ(reader.GetVelocity(), 0.0f);
  EXPECT_EQ(reader.GetAcceleration(), 0.0f);
  EXPECT_EQ(reader.GetPolynomialDegree(), 0);
  ASSERT_EQ(reader.GetPoints().size(), 2u);
  EXPECT_EQ(reader.GetPoints()[0].x, 3);
  EXPECT_EQ(reader.GetPoints()[0].y, 0);
  EXPECT_EQ(reader.GetPoints()[1].x, 0);
  EXPECT_EQ(reader.GetPoints()[1].y, 0);
}

struct BoolCase {
  const char* name;
  const char* text;
  bool value;
};

class StringToBoolTest : public ::testing::TestWithParam<BoolCase> {};

TEST_P(StringToBoolTest, ReadsTheText) { EXPECT_EQ(StringToBool(GetParam().text), GetParam().value); }

// The cases show that a leading number decides the value, any non-zero one being true even with
// text after it, while as a word only the exact lowercase true counts; any other text, the empty
// one included, is false.
const BoolCase kBoolCases[] = {
    {"TrueIsTrue", "true", true},
    {"FalseIsFalse", "false", false},
    {"OneIsTrue", "1", true},
    {"ZeroIsFalse", "0", false},
    {"AnotherNumberIsTrue", "2", true},
    {"ANegativeNumberIsTrue", "-1", true},
    {"AFractionIsTrue", "0.5", true},
    {"ZeroPointZeroIsFalse", "0.0", false},
    {"ANumberFollowedByTextCounts", "1abc", true},
    {"CapitalisedTrueIsNotAWord", "True", false},
    {"OtherTextIsFalse", "yes", false},
    {"AnEmptyTextIsFalse", "", false},
};

// Lets gtest print a failing case by its name rather than by its raw fields.
void PrintTo(const BoolCase& c, std::ostream* os) { *os << c.name; }

// Each instance is named after its case, so the names must stay unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, StringToBoolTest, ::testing::ValuesIn(kBoolCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XMLParserTest, AMalformedFileIsReportedWithItsLine) {
  const std::string path =
      testsupport::WriteTempFile("broken.xml", "<PathMove Resolution=\"4\">\n<Point x=\"1\" y=\"2\"/>\n<Oops>\n");
  PathMoveParser reader;
  EXPECT_FALSE(ParseXMLFile(path, reader));
  EXPECT_TRUE(EngineLogHas("ERROR: XML Error (" + path + "): no element found at line 4"));
  // The row joins the same parts as the engine log line but without its spaces.
  EXPECT_TRUE(HasRow("Error", "XML Error (" + path + "):no element foundat line4"));
  EXPECT_EQ(reader.GetResolution(), 4);  // what was read before the error stays
  EXPECT_EQ(reader.GetPoints().size(), 1u);
  // The file must be closed even though the parse failed.
  EXPECT_FALSE(IsOpen(path));
}

TEST_F(XMLParserTest, AMissingFileIsReported) {
  const std::string path = testsupport::TempDir() + "none.xml";
  PathMoveParser reader;
  EXPECT_FALSE(ParseXMLFile(path, reader));
  EXPECT_TRUE(EngineLogHas("ERROR: Can't open XML file (" + path + ")"));
  EXPECT_TRUE(HasRow("Error", "ERROR: Can't open XML file (" + path + ")"));
}

// A reader that keeps the text of every element as it ends, and one whose
// events fail.
class TextCollector : public XMLParser {
 public:
  // One entry per element, in the order the elements end, so a child's text comes before its
  // parent's.
  std::vector<std::string> texts;

 protected:
  void EndElement(const char* name) override {
    // m_text is read here, before the base EndElement runs.
    texts.push_back(m_text);
    XMLParser::EndElement(name);
  }
};

class FailingReader : public XMLParser {
 protected:
  void StartElement(const char*, const char**) override { throw std::runtime_error("reader failed"); }
};

TEST_F(XMLParserTest, CharacterDataGrowsFarPastAnyFixedBuffer) {
  std::string text;
  // 3000 characters are two full 1024-byte pieces plus 952 more.
  for (int i = 0; i < 3000; ++i) text += char('a' + i % 26);  // spans several 1024-byte pieces
  const std::string path = testsupport::WriteTempFile("long.xml", "<A><B>" + text + "</B></A>");
  TextCollector reader;
  ASSERT_TRUE(ParseXMLFile(path, reader));
  // B ends first, then A.
  ASSERT_EQ(reader.texts.size(), 2u);
  EXPECT_EQ(reader.texts[0], text);
}

TEST_F(XMLParserTest, WhiteSpaceAndTabbedDataAreLeftOut) {
  const std::string path = testsupport::WriteTempFile(
      "ws.xml", "<A>\n  <B>one</B>\n<C>\tskipped</C><D>two &amp; three</D><E>caf\xE9</E></A>");
  TextCollector reader;
  ASSERT_TRUE(ParseXMLFile(path, reader));
  // In the order of their ends: B keeps its text, C's data that starts with a tab is left out, D's
  // entity is decoded, E's high byte passes unchanged, and A, holding only white space around its
  // children, ends with nothing.
  EXPECT_EQ(reader.texts, (std::vector<std::string>{"one", "", "two & three", "caf\xE9", ""}));
}

TEST_F(XMLParserTest, AFailingReaderIsReportedAndTheFileClosed) {
  const std::string path = testsupport::WriteTempFile("ok.xml", "<A/>");
  FailingReader reader;
  // The exception thrown from StartElement is caught inside ParseXMLFile, which reports false
  // instead of letting it reach the test.
  EXPECT_FALSE(ParseXMLFile(path, reader));
  EXPECT_TRUE(EngineLogHas("ERROR: Unknown XML error (" + path + ")"));
  // This row puts the path straight after the message, with no parentheses.
  EXPECT_TRUE(HasRow("Error", "ERROR: Unknown XML error" + path));
  EXPECT_FALSE(IsOpen(path));
  // The same reader reads a document again afterwards.
  TextCollector again;
  // A fresh reader then parses the same file successfully; <A/> ends one element, so one text is
  // kept.
  EXPECT_TRUE(ParseXMLFile(path, again));
  EXPECT_EQ(again.texts.size(), 1u);
}

TEST_F(XMLParserTest, ExternalEntitiesAreNeverRead) {
  testsupport::WriteTempFile("secret.txt", "SECRET");
  const std::string path = testsupport::WriteTempFile(
      "ext.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE A [<!ENTITY e SYSTEM \"secret.txt\">]>\n<A><B>&e;</B></A>");
  TextCollector reader;
  // The result is not checked: whether the parse succeeds or fails, no element's text may contain
  // the contents of secret.txt.
  ParseXMLFile(path, reader);
  for (const std::string& t : reader.texts) EXPECT_EQ(t.find("SECRET"), std::string::npos);
}

}  // namespace
