// The path resolver, folder names and path joining.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/Paths.h"
#include "support/test_support.h"

namespace {

// Makes a folder the current one for the lifetime of the object.
class CurrentFolderScope {
 public:
  explicit CurrentFolderScope(const std::string& folder) {
    char buf[4096];
    old_ = getcwd(buf, sizeof buf) ? buf : "/";
    EXPECT_EQ(chdir(folder.c_str()), 0);
  }
  ~CurrentFolderScope() { (void)chdir(old_.c_str()); }

 private:
  std::string old_;
};

// The temporary folder's own prefix is kept as given, and only the part below it is matched. Each
// component is looked up case-insensitively in its parent folder, and backslashes become slashes.
// "data\Text\English.txt" is found as the on-disk "data/text/english.txt".
TEST(PathResolver, FindsContentNameWrittenForWindows) {
  const std::string dir = testsupport::TempDir();
  testsupport::WriteTempFile("data/text/english.txt", "hello");
  EXPECT_EQ(plat::ResolvePath(dir + "data\\Text\\English.txt"), dir + "data/text/english.txt");
  EXPECT_EQ(testsupport::ReadFile(plat::ResolvePath(dir + "DATA\\TEXT\\ENGLISH.TXT")), "hello");

  // A relative input is resolved against the current folder and stays relative in the answer.
  CurrentFolderScope cwd(dir);
  EXPECT_EQ(plat::ResolvePath("data\\Text\\English.txt"), "data/text/english.txt");
  // "." and ".." are kept as written rather than collapsed. Each named component is still matched
  // in turn: "Data" gives "data", then "text", "..", and "TEXT" gives "text" again.
  EXPECT_EQ(plat::ResolvePath(".\\Data\\text\\..\\TEXT\\english.TXT"), "./data/text/../text/english.txt");
}

// Each component that exists takes its on-disk spelling. Once a component cannot be found, or a
// file would have to serve as a folder, the whole input comes back in its own case with only the
// backslashes turned to slashes. So "lvl/missing/room.xml" keeps "lvl" even though "Lvl" exists.
TEST(PathResolver, Cases) {
  const std::string dir = testsupport::TempDir();
  testsupport::WriteTempFile("Lvl/Scene1/Room.XML", "x");
  testsupport::WriteTempFile("Lvl/readme", "x");
  struct Case {
    const char* input;     // below the temporary folder
    const char* expected;  // below the temporary folder
  } cases[] = {
      {"Lvl/Scene1/Room.XML", "Lvl/Scene1/Room.XML"},    // exact
      {"lvl/scene1/room.xml", "Lvl/Scene1/Room.XML"},    // other case everywhere
      {"LVL\\sCENE1\\rOOM.xml", "Lvl/Scene1/Room.XML"},  // backslashes and case
      {"lvl/Scene1/", "Lvl/Scene1/"},                    // folder, trailing separator
      {"lvl//scene1/room.xml", "Lvl//Scene1/Room.XML"},  // doubled separator kept
      {"lvl/missing/room.xml", "lvl/missing/room.xml"},  // missing folder
      {"LVL\\Scene1\\Gone.xml", "LVL/Scene1/Gone.xml"},  // missing file: input, slashed
      {"lvl/readme/room.xml", "lvl/readme/room.xml"},    // a file used as a folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(plat::ResolvePath(dir + c.input), dir + c.expected);
  }
  // Empty input resolves to an empty path.
  EXPECT_EQ(plat::ResolvePath(""), "");
}

// "v2/../v/foo" gives "V2" because that is the only variant. The exact "v" and "foo" win over "V"
// and "Foo". "V/Foo" gives "v/Foo" because only "Foo" is spelled exactly.
TEST(PathResolver, PrefersTheExactNameAmongCaseVariants) {
  const std::string dir = testsupport::TempDir();
  testsupport::WriteTempFile("v/Foo", "upper");
  testsupport::WriteTempFile("v/foo", "lower");
  testsupport::WriteTempFile("V2/x", "");
  EXPECT_EQ(plat::ResolvePath(dir + "v2/../v/foo"), dir + "V2/../v/foo");
  EXPECT_EQ(plat::ResolvePath(dir + "V/Foo"), dir + "v/Foo");
  // No exact spelling: either variant is acceptable, but the answer is stable.
  const std::string first = plat::ResolvePath(dir + "V/FOO");
  EXPECT_TRUE(first == dir + "v/Foo" || first == dir + "v/foo") << first;
  // The pick among inexact variants must not depend on the cache: after clearing it, the same
  // spelling comes back.
  plat::ClearPathCache();
  EXPECT_EQ(plat::ResolvePath(dir + "V/FOO"), first);
}

// The first lookup fills the cache. Files created or renamed afterwards must still be found, and a
// stale name must not be returned.
TEST(PathResolver, SeesFilesCreatedOrRenamedAfterCaching) {
  const std::string dir = testsupport::TempDir();
  testsupport::WriteTempFile("Cache/Old.txt", "old");
  ASSERT_EQ(plat::ResolvePath(dir + "cache/old.txt"), dir + "Cache/Old.txt");  // fills the cache

  testsupport::WriteTempFile("Cache/New.txt", "new");
  EXPECT_EQ(plat::ResolvePath(dir + "CACHE/NEW.TXT"), dir + "Cache/New.txt");

  ASSERT_EQ(rename((dir + "Cache/Old.txt").c_str(), (dir + "Cache/Renamed.txt").c_str()), 0);
  ASSERT_EQ(rename((dir + "Cache/New.txt").c_str(), (dir + "Cache/Old.TXT").c_str()), 0);
  // "Old.TXT" is now the former New.txt. The answer must name it, not the cached "Old.txt", which
  // no longer exists.
  EXPECT_EQ(plat::ResolvePath(dir + "cache/old.txt"), dir + "Cache/Old.TXT");
  EXPECT_EQ(plat::ResolvePath(dir + "cache/renamed.txt"), dir + "Cache/Renamed.txt");
}

TEST(PathResolver, RepeatedLookupsAreCheap) {
  const std::string dir = testsupport::TempDir();
  for (int i = 0; i < 200; ++i) testsupport::WriteTempFile("Many/File" + std::to_string(i) + ".png", "");
  const std::string query = dir + "many/file123.PNG";
  ASSERT_EQ(plat::ResolvePath(query), dir + "Many/File123.png");
  // Generous bound (sanitizers are on): a fresh folder read per lookup of
  // 200 entries would take far longer than this.
  const auto start = std::chrono::steady_clock::now();
  // Comparing only the lengths is enough because resolving this query changes case, never length.
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(plat::ResolvePath(query).size(), query.size());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 5.0);
}

// The program folder is absolute, ends in a slash, and holds this test binary, so the test's file
// name must stay "platform_tests".
TEST(Folders, ProgramFolderHoldsTheRunningProgram) {
  const std::string folder = plat::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(access((folder + "platform_tests").c_str(), X_OK), 0) << folder;
}

// Each folder gets a trailing slash if it lacks one. CommonDataFolder uses the first entry of
// XDG_DATA_DIRS. Without the variables, the folders fall back to HOME plus ".local/share/" and
// ".local/state/", and CommonDataFolder falls back to "/usr/local/share/".
TEST(Folders, FollowTheXdgVariablesOrFallBackToHome) {
  testsupport::EnvScope home("HOME", "/home/player");
  {
    testsupport::EnvScope data("XDG_DATA_HOME", "/srv/data");
    testsupport::EnvScope state("XDG_STATE_HOME", "/srv/state/");
    testsupport::EnvScope dirs("XDG_DATA_DIRS", "/opt/share:/usr/share");
    EXPECT_EQ(plat::UserDataFolder(), "/srv/data/");
    EXPECT_EQ(plat::LocalDataFolder(), "/srv/state/");
    EXPECT_EQ(plat::CommonDataFolder(), "/opt/share/");
  }
  {
    testsupport::EnvScope data("XDG_DATA_HOME", nullptr);
    testsupport::EnvScope state("XDG_STATE_HOME", nullptr);
    testsupport::EnvScope dirs("XDG_DATA_DIRS", nullptr);
    EXPECT_EQ(plat::UserDataFolder(), "/home/player/.local/share/");
    EXPECT_EQ(plat::LocalDataFolder(), "/home/player/.local/state/");
    EXPECT_EQ(plat::CommonDataFolder(), "/usr/local/share/");
  }
  {
    // Empty and relative values are not valid folders and are ignored.
    testsupport::EnvScope data("XDG_DATA_HOME", "");
    testsupport::EnvScope state("XDG_STATE_HOME", "relative/state");
    // The leading empty entry is skipped, and the first absolute entry is used.
    testsupport::EnvScope dirs("XDG_DATA_DIRS", ":/first/valid");
    EXPECT_EQ(plat::UserDataFolder(), "/home/player/.local/share/");
    EXPECT_EQ(plat::LocalDataFolder(), "/home/player/.local/state/");
    EXPECT_EQ(plat::CommonDataFolder(), "/first/valid/");
  }
}

// Backslashes in both parts become slashes, and exactly one slash joins the parts. An empty folder
// yields the sub-path alone, and an empty sub-path yields the folder unchanged.
TEST(Paths, JoinAndSlashes) {
  struct Case {
    const char* folder;
    const char* sub;
    const char* expected;
  } cases[] = {
      {"/save", "Profiles\\Player.xml", "/save/Profiles/Player.xml"},
      {"/save/", "\\Log.html", "/save/Log.html"},
      {"C:\\Game\\", "a/b", "C:/Game/a/b"},
      {"", "a\\b", "a/b"},
      {"/save/", "", "/save/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::JoinPath(c.folder, c.sub), c.expected) << c.folder << " + " << c.sub;
  }
  // Doubled separators are converted one for one, not collapsed.
  EXPECT_EQ(plat::ToSlashes("a\\b\\\\c/d"), "a/b//c/d");
}

}  // namespace
