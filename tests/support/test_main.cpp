// Test main: gives every test a fresh temporary folder and points the XDG
// folders into it, so no test sees another's files or the user's own.
//
// Many tests run one after another in one process, in any order. Before
// each test the process is put back as a fresh process would find it:
// the environment and the working folder of the start, the C locale, SDL
// not initialised, no platform overrides, the window focus held, and then
// whatever the libraries linked into the program registered with
// AddProcessReset (the framework's and the game's singletons).
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <locale>
#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "support/test_support.h"

extern char** environ;

namespace testsupport {
extern std::string g_tempDir;

namespace {
std::vector<ProcessReset>& Resets() {
  static std::vector<ProcessReset> resets;
  return resets;
}
}  // namespace

void AddProcessReset(ProcessReset reset) { Resets().push_back(reset); }

}  // namespace testsupport

namespace {

void RemoveTree(const std::string& dir) {
  if (dir.rfind("/tmp/kes-test-", 0) != 0) return;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

std::map<std::string, std::string> Environment() {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const size_t equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return variables;
}

// What the process looked like when main started the tests.
struct StartState {
  std::map<std::string, std::string> environment;
  std::string workingFolder;
};

StartState& Start() {
  static StartState state;
  return state;
}

void RecordStartState() {
  Start().environment = Environment();
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer)) Start().workingFolder = buffer;
}

void RestoreEnvironment() {
  const std::map<std::string, std::string>& wanted = Start().environment;
  for (const auto& variable : Environment())
    if (!wanted.count(variable.first)) unsetenv(variable.first.c_str());
  for (const auto& variable : wanted) {
    const char* now = getenv(variable.first.c_str());
    if (!now || variable.second != now) setenv(variable.first.c_str(), variable.second.c_str(), 1);
  }
}

// The platform layer's process-wide state, as at the start.
void ResetPlatformState() {
  RestoreEnvironment();
  if (!Start().workingFolder.empty() && chdir(Start().workingFolder.c_str()) != 0)
    ADD_FAILURE() << "cannot return to " << Start().workingFolder;
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());
  if (SDL_WasInit(SDL_INIT_EVERYTHING) != 0) SDL_Quit();
  plat::SetAudioWindowFocus(true);
  plat::SetClockOverride(nullptr);
  plat::SetMessageBoxOverride({});
  plat::SetProgramFolderOverride("");
  plat::ClearPathCache();
}

class FreshFolders : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    ResetPlatformState();
    for (testsupport::ProcessReset reset : testsupport::Resets()) reset();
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
//
// The quarantine that holds freed memory back to catch a late use is 16 MB
// instead of 256: the test programs decode and upload pictures of megabytes
// by the hundred, and a large quarantine sends nearly every one of them to
// fresh pages, which made page faults a third of the suite's time. A use
// after free is still caught while the block waits among the last 16 MB
// freed.
//
// Freed memory stays with the sanitizer's allocator instead of going back
// to the system every few seconds: the next picture of the same size would
// only fault the pages in again, and each return cost every core a flush of
// its address cache (the driver's thread runs beside the test's). That was
// a twentieth to a seventh of a scenario's time; it costs a few tens of MB
// more at the peak and catches exactly as much.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1";
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The software OpenGL driver rasterises on one thread of its own beside
  // the test's (still apart from the caller, as on any machine) rather than
  // one per core: the test programs run side by side, one per core, and a
  // thread per core in each of them only made them wait on one another.
  if (!getenv("LP_NUM_THREADS")) setenv("LP_NUM_THREADS", "1", 1);
  // Every test gets a fresh XDG cache folder, where the driver would keep
  // its compiled shaders: one folder for all test programs of this user
  // spares each of them the compilation.
  if (!getenv("MESA_SHADER_CACHE_DIR"))
    setenv("MESA_SHADER_CACHE_DIR", ("/tmp/kes-shader-cache-" + std::to_string(getuid())).c_str(), 1);
  RecordStartState();
  testing::UnitTest::GetInstance()->listeners().Append(new FreshFolders);
  return RUN_ALL_TESTS();
}
