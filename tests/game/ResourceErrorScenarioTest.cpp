// A damaged resource script in the whole program: what failed is an Error
// row in Log.html (where the script says it, and what) as well as a line of
// app.log, and the run's first resource error is one line on the standard
// error stream that says where the others are.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "support/ProgramHarness.h"
#include "support/test_support.h"

using programtest::Result;
using programtest::Scenario;

namespace {

const char kScript[] = "data\\Resource\\main.res";

// The lines the program writes to the standard error stream while the
// step runs.
class StandardErrorCapture {
 public:
  StandardErrorCapture() : m_path(testsupport::TempDir() + "stderr.txt") {
    std::fflush(stderr);
    m_saved = dup(STDERR_FILENO);
    std::FILE* file = std::fopen(m_path.c_str(), "w");
    if (file) {
      dup2(fileno(file), STDERR_FILENO);
      std::fclose(file);
    }
  }
  ~StandardErrorCapture() { Restore(); }
  std::vector<std::string> Lines() {
    Restore();
    std::vector<std::string> lines;
    std::string line;
    for (char c : testsupport::ReadFile(m_path)) {
      if (c != '\n') {
        line += c;
        continue;
      }
      lines.push_back(line);
      line.clear();
    }
    return lines;
  }

 private:
  void Restore() {
    if (m_saved < 0) return;
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
    m_saved = -1;
  }
  std::string m_path;
  int m_saved = -1;
};

std::vector<std::string> StartingWith(const std::vector<std::string>& lines, const std::string& start) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.rfind(start, 0) == 0) found.push_back(line);
  return found;
}

struct TruncationCase {
  const char* name;
  // Where the shipped script is cut, found in its text.
  std::string (*cut)(const std::string& script);
  // The Error rows expected among the resource errors (each once).
  std::vector<std::string> (*rows)(const std::string& cutScript);
};
void PrintTo(const TruncationCase& c, std::ostream* out) { *out << c.name; }

// The number of the script's last line.
int LastLine(const std::string& text) {
  int line = 1;
  for (char c : text) line += c == '\n';
  return line;
}

const TruncationCase kCases[] = {
    // As a copy cut short leaves it: the first 3000 bytes, where the cut
    // falls in a comment, so that all that is missing is what came after.
    {"TheFirstThreeThousandBytes", [](const std::string& script) { return script.substr(0, 3000); },
     [](const std::string&) {
       return std::vector<std::string>{
           std::string("Resource error: Sprite 'DistributorLogo' is not defined in ") + kScript + "."};
     }},
    // Cut inside a definition: the script itself is broken.
    {"InsideTheCursorsDefinition",
     [](const std::string& script) {
       const size_t at = script.find("Animation \"CursorArrow\"");
       return script.substr(0, script.find("rect", at) + 2);
     },
     [](const std::string& cutScript) {
       return std::vector<std::string>{
           std::string("Resource error: ") + kScript + ", line " + std::to_string(LastLine(cutScript)) +
               ": '}' missed, '<EOF>' encountered.",
           std::string("Resource error: Sprite 'DistributorLogo' is not defined in ") + kScript + "."};
     }},
};

class TruncatedResourceScript : public testing::TestWithParam<TruncationCase> {};

TEST_P(TruncatedResourceScript, IsReportedInBothLogsAndOnceOnTheStandardErrorStream) {
  const std::string shipped = testsupport::ReadFile(testsupport::SourceDir() + "data/Resource/main.res");
  ASSERT_GT(shipped.size(), 3000u);
  const std::string cut = GetParam().cut(shipped);
  Scenario s;
  s.WriteFile("data/Resource/main.res", cut).FrameMs(20).FrameLimit(10);
  StandardErrorCapture capture;
  const Result r = s.Run();
  const std::vector<std::string> standardError = capture.Lines();

  EXPECT_EQ(r.exitCode, 0) << "the game goes on";
  const std::vector<std::string> errors = StartingWith(r.Rows("Error"), "Resource error: ");
  for (const std::string& row : GetParam().rows(cut)) {
    int count = 0;
    for (const std::string& error : errors) count += error == row;
    EXPECT_EQ(count, 1) << row;
    // The same line in the engine log.
    EXPECT_GE(r.LogIndex(row.substr(std::string("Resource error: ").size())), 0) << row;
  }
  // The first of them, and where the rest are: one line.
  ASSERT_FALSE(errors.empty());
  const std::vector<std::string> shown = StartingWith(standardError, "Resource error: ");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], errors[0] + " (every resource error is listed in " + r.saveFolder + "Log.html)");
}

INSTANTIATE_TEST_SUITE_P(MainScript, TruncatedResourceScript, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TruncationCase>& info) { return info.param.name; });

TEST(ResourceErrorScenarioTest, TheShippedDataHasNoResourceError) {
  Scenario s;
  s.FrameMs(20).FrameLimit(10);
  StandardErrorCapture capture;
  const Result r = s.Run();
  const std::vector<std::string> standardError = capture.Lines();
  EXPECT_TRUE(StartingWith(r.Rows("Error"), "Resource error: ").empty());
  EXPECT_TRUE(StartingWith(standardError, "Resource error: ").empty());
}

}  // namespace
