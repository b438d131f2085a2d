// The snapshot ZIP of a crash report, written outside a fault.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <string>

#include "platform/CrashReport.h"
#include "support/ZipReader.h"
#include "support/test_support.h"

namespace {

// The snapshot is written with no fault in progress, and SIGSEGV is passed only as the signal the
// report should name. The report is checked by substrings, while each log file is expected back
// byte for byte under its base name alone.
TEST(CrashReportTest, ASnapshotIsAValidZipWithTheReportAndTheLogsThatExist) {
  const std::string appLog = testsupport::WriteTempFile("save/app.log", "----HINT: KES is created.\n");
  const std::string html = testsupport::WriteTempFile("save/Log.html", std::string(20000, 'h'));
  plat::BT_SetAppName("Crash test");
  plat::BT_AddLogFile(appLog);
  plat::BT_AddLogFile(html);
  // A log file that does not exist is registered as well. The assertions below expect the snapshot
  // still to succeed and simply to leave that entry out.
  plat::BT_AddLogFile(testsupport::TempDir() + "save/missing.log");
  const std::string zip = testsupport::TempDir() + "save/memory.dmp0.zip";

  ASSERT_TRUE(plat::WriteCrashSnapshot(zip.c_str(), SIGSEGV));
  std::map<std::string, std::string> entries;
  ASSERT_TRUE(testsupport::ReadZip(zip, &entries));
  ASSERT_EQ(entries.count("report.txt"), 1u);
  EXPECT_NE(entries["report.txt"].find("Application: Crash test"), std::string::npos);
  EXPECT_NE(entries["report.txt"].find("SIGSEGV"), std::string::npos);
  EXPECT_NE(entries["report.txt"].find("Backtrace:"), std::string::npos);
  EXPECT_EQ(entries["app.log"], "----HINT: KES is created.\n");
  EXPECT_EQ(entries["Log.html"], std::string(20000, 'h'));
  EXPECT_EQ(entries.count("missing.log"), 0u);
  // ReadFile giving back an empty string is taken here as proof that zip + ".txt" is no longer on
  // disk once the snapshot returns.
  EXPECT_FALSE(testsupport::ReadFile(zip + ".txt").size()) << "the report's temporary file is gone";
}

// A missing target folder makes WriteCrashSnapshot return false rather than create the folders for
// it.
TEST(CrashReportTest, ASnapshotIntoAFolderThatDoesNotExistFails) {
  EXPECT_FALSE(plat::WriteCrashSnapshot((testsupport::TempDir() + "no/such/folder/memory.dmp0.zip").c_str(), SIGABRT));
}

}  // namespace
