// The names and the rotation of the crash snapshots.
#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "game/application/GameApp.h"
#include "support/test_support.h"

using OrvexFramework::GameApp;

namespace {

// One row of the parameterised table: the name labels the instance through PrintTo and the name
// generator below, the folder goes to MakeDumpBase, and expected is the full path, with a leading
// "@" filled in at run time.
struct DumpBaseCase {
  const char* name;
  std::string folder;
  std::string expected;  // "@" stands for the program folder
};

class DumpBaseTest : public testing::TestWithParam<DumpBaseCase> {};

TEST_P(DumpBaseTest, AddsOneSeparatorOnlyWhenTheFolderLacksOne) {
  std::string expected = GetParam().expected;
  // The program folder is known only at run time, so a leading "@" is swapped for it here;
  // "@memory.dmp" becomes ProgramFolder() + "memory.dmp".
  if (!expected.empty() && expected[0] == '@') expected = plat::ProgramFolder() + expected.substr(1);
  EXPECT_EQ(GameApp::MakeDumpBase(GetParam().folder), expected);
}

// Makes failure output show the case's name instead of its raw bytes.
void PrintTo(const DumpBaseCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Folders, DumpBaseTest,
    testing::Values(DumpBaseCase{"a_folder_ending_in_a_slash", "/save/", "/save/memory.dmp"},
                    DumpBaseCase{"a_folder_without_a_separator", "/save", "/save/memory.dmp"},
                    DumpBaseCase{"a_folder_ending_in_a_backslash", "save\\", "save\\memory.dmp"},
                    DumpBaseCase{"no_folder_means_the_program_folder", "", "@memory.dmp"}),
    [](const testing::TestParamInfo<DumpBaseCase>& info) { return std::string(info.param.name); });

// Files 0 to 5 hold "report 0" to "report 5"; after one rotation, n.zip holds report n-1, report 5
// is dropped, and name 0 is left free for the next snapshot.
TEST(CrashSnapshotTest, RotationKeepsTheSixNewestAndFreesTheFirstName) {
  const std::string base = testsupport::TempDir() + "memory.dmp";
  // The checks below read these files back through base, so these names must land in TempDir().
  for (int n = 0; n <= 5; ++n) testsupport::WriteTempFile("memory.dmp" + std::to_string(n) + ".zip", "report " + std::to_string(n));
  GameApp::RotateCrashSnapshots(base);
  EXPECT_FALSE(plat::FileExists(base + "0.zip"));
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(testsupport::ReadFile(base + std::to_string(n) + ".zip"), "report " + std::to_string(n - 1)) << n;
  EXPECT_FALSE(plat::FileExists(base + "6.zip"));
}

// With 0 and 2 present and 1 missing, 0 moves to 1 and 2 moves to 3; name 2 ends up empty because
// nothing was at 1 to move into it.
TEST(CrashSnapshotTest, RotationOverAGapMovesOnlyWhatExists) {
  const std::string base = testsupport::TempDir() + "memory.dmp";
  testsupport::WriteTempFile("memory.dmp0.zip", "newest");
  testsupport::WriteTempFile("memory.dmp2.zip", "older");
  GameApp::RotateCrashSnapshots(base);
  EXPECT_FALSE(plat::FileExists(base + "0.zip"));
  EXPECT_EQ(testsupport::ReadFile(base + "1.zip"), "newest");
  EXPECT_FALSE(plat::FileExists(base + "2.zip"));
  EXPECT_EQ(testsupport::ReadFile(base + "3.zip"), "older");
}

}  // namespace
