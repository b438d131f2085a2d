// File helpers: reading through the resolver, copy-once, atomic replace,
// write probe and folder listing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "support/test_support.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteTempFile;

TEST(Files, ReadAndTestExistenceThroughTheResolver) {
  const std::string bytes("a\0b\r\n\xFF", 6);
  WriteTempFile("Data/Blob.bin", bytes);
  std::string out = "stale";
  ASSERT_TRUE(plat::ReadWholeFile(TempDir() + "data\\blob.BIN", out));
  EXPECT_EQ(out, bytes);

  EXPECT_TRUE(plat::FileExists(TempDir() + "DATA/blob.bin"));
  EXPECT_FALSE(plat::FileExists(TempDir() + "data"));
  EXPECT_TRUE(plat::FolderExists(TempDir() + "data\\"));
  EXPECT_FALSE(plat::FolderExists(TempDir() + "data/blob.bin"));

  EXPECT_FALSE(plat::ReadWholeFile(TempDir() + "data/missing.bin", out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(plat::ReadWholeFile(TempDir() + "data", out));  // a folder
  EXPECT_FALSE(plat::FileExists(""));
}

// A file larger than the reader's bound is not read: its size is looked
// at first, and a file that says it is empty (as the system's own files
// do) is read only up to the bound.
TEST(Files, AReadUpToABoundRefusesALargerFileAndKeepsNothingOfIt) {
  const std::string path = WriteTempFile("bounded.bin", std::string(1000, 'x'));
  const struct {
    const char* what;
    std::string path;
    size_t most;
    plat::ReadResult result;
    size_t read;
  } cases[] = {
      {"a file of the bound", path, 1000, plat::ReadResult::kRead, 1000},
      {"a file one byte past it", path, 999, plat::ReadResult::kTooLarge, 0},
      {"a file whose size says nothing", "/proc/self/status", 10, plat::ReadResult::kTooLarge, 0},
      {"no file", TempDir() + "missing.bin", 10, plat::ReadResult::kUnreadable, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = "stale";
    EXPECT_EQ(plat::ReadWholeFileUpTo(c.path, c.most, out), c.result);
    EXPECT_EQ(out.size(), c.read);
  }
}

TEST(Files, CreateFoldersMakesEveryLevel) {
  const std::string deep = TempDir() + "a\\b/c\\d";
  EXPECT_TRUE(plat::CreateFolders(deep));
  EXPECT_TRUE(plat::FolderExists(TempDir() + "a/b/c/d"));
  EXPECT_TRUE(plat::CreateFolders(deep + "/"));  // already there
  WriteTempFile("plain", "x");
  EXPECT_FALSE(plat::CreateFolders(TempDir() + "plain/sub"));
}

TEST(Files, CopyOnceNeverTouchesAnExistingTarget) {
  const std::string source = WriteTempFile("src/app.ini", "[new]\nvalue=1\n");
  const std::string target = TempDir() + "save/app.ini";
  ASSERT_TRUE(plat::CreateFolders(TempDir() + "save"));

  ASSERT_TRUE(plat::CopyFileOnce(source, target));
  EXPECT_EQ(ReadFile(target), "[new]\nvalue=1\n");

  // The user's own copy stays exactly as it is, even when it is shorter.
  WriteTempFile("save/app.ini", "mine");
  EXPECT_TRUE(plat::CopyFileOnce(source, target));
  EXPECT_EQ(ReadFile(target), "mine");

  // An empty existing target is not refilled either.
  WriteTempFile("save/empty.ini", "");
  EXPECT_TRUE(plat::CopyFileOnce(source, TempDir() + "save/empty.ini"));
  EXPECT_EQ(ReadFile(TempDir() + "save/empty.ini"), "");

  // A missing source creates nothing.
  EXPECT_FALSE(plat::CopyFileOnce(TempDir() + "src/none.ini", TempDir() + "save/none.ini"));
  EXPECT_FALSE(plat::FileExists(TempDir() + "save/none.ini"));
  // A target in a missing folder fails.
  EXPECT_FALSE(plat::CopyFileOnce(source, TempDir() + "nofolder/app.ini"));
}

TEST(Files, ReplaceFileWritesNewContent) {
  const std::string path = TempDir() + "save/profile.dat";
  ASSERT_TRUE(plat::CreateFolders(TempDir() + "save"));
  ASSERT_TRUE(plat::ReplaceFile(path, "first"));  // no old file
  EXPECT_EQ(ReadFile(path), "first");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(plat::ReplaceFile(path, std::string(100000, 'z')));
  EXPECT_EQ(ReadFile(path), std::string(100000, 'z'));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // permissions of the replaced file kept
  EXPECT_EQ(plat::ListFolder(TempDir() + "save"), std::vector<std::string>{"profile.dat"});
}

TEST(Files, ReplaceFileKeepsTheOldFileWhenWritingFails) {
  const std::string path = WriteTempFile("save/profile.dat", "old contents");

  // A file-size limit makes the writes of the temporary file fail part way.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool replaced = plat::ReplaceFile(path, std::string(5000, 'n'));
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_FALSE(replaced);
  EXPECT_EQ(ReadFile(path), "old contents");
  EXPECT_EQ(plat::ListFolder(TempDir() + "save"), std::vector<std::string>{"profile.dat"});  // no leftovers
}

TEST(Files, ReplaceFileFailsCleanlyOnUnusableTargets) {
  ASSERT_TRUE(plat::CreateFolders(TempDir() + "save/folder"));
  WriteTempFile("save/folder/inside", "kept");
  EXPECT_FALSE(plat::ReplaceFile(TempDir() + "save/folder", "data"));  // a folder is in the way
  EXPECT_EQ(ReadFile(TempDir() + "save/folder/inside"), "kept");
  EXPECT_EQ(plat::ListFolder(TempDir() + "save"), std::vector<std::string>{"folder"});
  EXPECT_FALSE(plat::ReplaceFile(TempDir() + "nofolder/file", "data"));
  EXPECT_FALSE(plat::ReplaceFile("", "data"));
}

// The id of a process that has ended (and been reaped).
pid_t DeadProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

TEST(Files, StaleReplaceFilesOfEndedProcessesAreRemoved) {
  const std::string dead = std::to_string(DeadProcessId());
  const std::string self = std::to_string(getpid());
  const std::string parent = std::to_string(getppid());
  ASSERT_TRUE(plat::CreateFolders(TempDir() + "save/profile.dat.tmp" + dead + "-2"));  // a folder
  const struct {
    std::string name;
    bool removed;
  } cases[] = {
      {"profile.dat.tmp" + dead + "-0", true},
      {"profile.dat.tmp" + dead + "-117", true},
      {"profile.dat.tmp" + self + "-0", false},  // running processes
      {"profile.dat.tmp" + parent + "-5", false},
      {"profile.dat.tmp" + dead, false},  // not a name ReplaceFile makes
      {"profile.dat.tmp" + dead + "-", false},
      {"profile.dat.tmp-" + dead + "-1", false},
      {"profile.dat.tmpx-1", false},
      {"profile.dat.tmp" + dead + "-1.bak", false},
      {"other.dat.tmp" + dead + "-0", false},  // another file's
      {"profile.dat", false},
  };
  for (const auto& c : cases) WriteTempFile("save/" + c.name, "partial");
  EXPECT_EQ(plat::RemoveStaleReplaceFiles(TempDir() + "save/profile.dat"), 2);
  std::vector<std::string> expected{"profile.dat.tmp" + dead + "-2"};
  for (const auto& c : cases)
    if (!c.removed) expected.push_back(c.name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(plat::ListFolder(TempDir() + "save"), expected);
  EXPECT_EQ(plat::RemoveStaleReplaceFiles(TempDir() + "nofolder/profile.dat"), 0);
  EXPECT_EQ(plat::RemoveStaleReplaceFiles(""), 0);
}

TEST(Files, WriteProbe) {
  ASSERT_TRUE(plat::CreateFolders(TempDir() + "save"));
  EXPECT_TRUE(plat::CanWriteFile(TempDir() + "save", "probe.tmp"));
  EXPECT_TRUE(plat::ListFolder(TempDir() + "save").empty());  // the probe is removed again
  EXPECT_FALSE(plat::CanWriteFile(TempDir() + "missing", "probe.tmp"));
  WriteTempFile("plain", "x");
  EXPECT_FALSE(plat::CanWriteFile(TempDir() + "plain", "probe.tmp"));
}

TEST(Files, ListFolderNamesEntriesOnly) {
  WriteTempFile("Dir/b.txt", "");
  WriteTempFile("Dir/A.txt", "");
  ASSERT_TRUE(plat::CreateFolders(TempDir() + "Dir/Sub"));
  EXPECT_EQ(plat::ListFolder(TempDir() + "dir"), (std::vector<std::string>{"A.txt", "Sub", "b.txt"}));
  EXPECT_TRUE(plat::ListFolder(TempDir() + "nothing").empty());
}

}  // namespace
