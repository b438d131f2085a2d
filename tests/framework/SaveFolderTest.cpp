// The save-folder search: folders made level by level below the user's
// data folders, the write probe, and the order in which the three base
// folders are tried.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/SaveFolder.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "support/LuaTestSupport.h"
#include "support/test_support.h"

namespace {

using OrvexFramework::FindWritableSaveFolder;
using OrvexFramework::IsFolderWritable;
using OrvexFramework::MakeSaveFolderPath;
using OrvexFramework::SaveFolderBase;

// One parameterised case: the base folder to create under and the sub path as given, with either
// separator and with or without a trailing one.
struct MakeCase {
  const char* name;
  SaveFolderBase base;
  const char* subPath;
};
void PrintTo(const MakeCase& c, std::ostream* out) { *out << c.name; }

class MakeSaveFolder : public ::testing::TestWithParam<MakeCase> {};

// The expected base mirrors the enum. Backslashes or slashes, with or without a trailing
// separator, must all yield the same forward-slash path ending in a separator.
TEST_P(MakeSaveFolder, CreatesEveryLevelAndEndsInASeparator) {
  const std::string base = GetParam().base == SaveFolderBase::kUserData     ? plat::UserDataFolder()
                           : GetParam().base == SaveFolderBase::kCommonData ? plat::CommonDataFolder()
                                                                            : plat::LocalDataFolder();
  const std::string folder = MakeSaveFolderPath(GetParam().base, GetParam().subPath);
  EXPECT_EQ(folder, base + "Tavik Works/Wayloft/");
  EXPECT_TRUE(plat::FolderExists(folder));
  // Made again: existing levels are no error.
  EXPECT_EQ(MakeSaveFolderPath(GetParam().base, GetParam().subPath), folder);
}

INSTANTIATE_TEST_SUITE_P(
    SaveFolder, MakeSaveFolder,
    ::testing::Values(MakeCase{"UserFolderWithBackslashes", SaveFolderBase::kUserData, "Tavik Works\\Wayloft\\"},
                      MakeCase{"CommonFolderWithoutTrailingSeparator", SaveFolderBase::kCommonData,
                               "Tavik Works\\Wayloft"},
                      MakeCase{"LocalFolderWithSlashes", SaveFolderBase::kLocalData, "Tavik Works/Wayloft/"}),
    [](const ::testing::TestParamInfo<MakeCase>& info) { return std::string(info.param.name); });

// The probe must leave the folder empty afterwards. A folder that does not exist is reported as
// not writable.
TEST(SaveFolder, TheProbeAcceptsAWritableFolderAndLeavesNothingBehind) {
  const std::string folder = testsupport::TempDir() + "save/";
  ASSERT_TRUE(plat::CreateFolders(folder));
  EXPECT_TRUE(IsFolderWritable(folder));
  EXPECT_TRUE(plat::ListFolder(folder).empty());
  EXPECT_FALSE(IsFolderWritable(testsupport::TempDir() + "missing/"));
}

// Which base folders are blocked (made impossible by a regular file above
// them), and which folder the search answers.
struct SearchCase {
  const char* name;
  // True makes that base point below a regular file, where no folder can be created.
  bool userBlocked, commonBlocked, localBlocked;
  const char* answer;  // "user", "common", "local" or "fallback"
};
void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

class WritableSearch : public ::testing::TestWithParam<SearchCase> {};

// Each base is one temp folder, or the blocker path below a regular file. The three bases are set
// through XDG_DATA_HOME, XDG_DATA_DIRS and XDG_STATE_HOME for this test only.
TEST_P(WritableSearch, AnswersTheFirstWritableFolderInOrder) {
  luatest::OpenTestLog();
  const std::string t = testsupport::TempDir();
  const std::string blocker = testsupport::WriteTempFile("blocker", "x") + "/below";
  const std::string user = GetParam().userBlocked ? blocker : t + "user";
  const std::string common = GetParam().commonBlocked ? blocker : t + "common";
  const std::string local = GetParam().localBlocked ? blocker : t + "local";
  testsupport::EnvScope userScope("XDG_DATA_HOME", user.c_str());
  testsupport::EnvScope commonScope("XDG_DATA_DIRS", common.c_str());
  testsupport::EnvScope localScope("XDG_STATE_HOME", local.c_str());

  // The fallback "." comes back exactly as given, with no sub path appended. The other answers get
  // the sub path under their base.
  const std::string answer = FindWritableSaveFolder("Tavik Works\\Wayloft\\", ".");
  const std::string expected = std::string(GetParam().answer) == "fallback"
                                   ? "."
                                   : t + GetParam().answer + "/Tavik Works/Wayloft/";
  EXPECT_EQ(answer, expected);
  // Only the fallback writes the warning, and it writes exactly one. A folder found in any base
  // writes none.
  const std::vector<std::string> warnings = luatest::LogTexts("Warning");
  if (std::string(GetParam().answer) == "fallback")
    EXPECT_EQ(warnings, std::vector<std::string>{"Unable to find suitable folder to save data."});
  else
    EXPECT_TRUE(warnings.empty());
  luatest::CloseTestLog();
}

INSTANTIATE_TEST_SUITE_P(
    SaveFolder, WritableSearch,
    ::testing::Values(SearchCase{"TheUserFolderFirst", false, false, false, "user"},
                      SearchCase{"TheCommonFolderWhenTheUserOneFails", true, false, false, "common"},
                      SearchCase{"TheLocalFolderLast", true, true, false, "local"},
                      SearchCase{"TheFallbackWhenNoneIsWritable", true, true, true, "fallback"}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

}  // namespace
