// Test main: gives every test a fresh temporary folder and points the XDG
// folders into it, so no test sees another's files or the user's own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Paths.h"

namespace testsupport {
extern std::string g_tempDir;
}

namespace {

void RemoveTree(const std::string& dir) {
  if (dir.rfind("/tmp/kes-test-", 0) != 0) return;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

class FreshFolders : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    char templ[] = "/tmp/kes-test-XXXXXX";
    const char* dir = mkdtemp(templ);
    ASSERT_NE(dir, nullptr);
    testsupport::g_tempDir = std::string(dir) + "/";
    const std::string& t = testsupport::g_tempDir;
    setenv("XDG_DATA_HOME", (t + "xdg-data").c_str(), 1);
    setenv("XDG_STATE_HOME", (t + "xdg-state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (t + "xdg-config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (t + "xdg-cache").c_str(), 1);
    setenv("XDG_DATA_DIRS", (t + "xdg-common").c_str(), 1);
    plat::ClearPathCache();
  }
  void OnTestEnd(const testing::TestInfo& info) override {
    // Keep the folder of a failed test for inspection.
    if (info.result() && !info.result()->Failed()) RemoveTree(testsupport::g_tempDir);
    plat::ClearPathCache();
  }
};

}  // namespace

// Under AddressSanitizer: the sanitizer's tracking of dynamic TLS blocks
// does not follow this glibc's layout for the libraries the OpenGL driver
// loads, and the leak check at exit then reads a bogus block and crashes.
// Without the tracking, memory referenced only from such blocks could only
// show as a leak, never hide one.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshFolders);
  return RUN_ALL_TESTS();
}
