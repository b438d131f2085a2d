// The start of the game with real input: the real executable on an X
// server of its own (Xvfb), driven by xdotool's synthesized device
// events, which reach the program through the X server as a player's
// keyboard and mouse do, not through the program's event queue. The
// player types a name into the first start's dialog, clicks "Play" on the
// main menu, waits for the level's play field and clicks the apple, whose
// place is read from the level's scene file.
//
// The test starts itself again inside Xvfb; the run inside the server
// is the one that plays. Without Xvfb or xdotool it is skipped. The
// program runs at its own pace here, so each stage waits for the row of
// the log that shows it was reached, with a generous limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "platform/Paths.h"
#include "support/LuaTestSupport.h"
#include "support/XServer.h"
#include "support/test_support.h"

#ifdef KES_GAME_EXE

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kInside[] = "KES_REAL_INPUT_INSIDE";

using testsupport::HasCommand;
using testsupport::Shell;

std::string RealInputSaveFolder() { return plat::UserDataFolder() + "Tavik Works/Nela Tarrow/"; }

bool LogHas(const std::string& text) {
  return testsupport::ReadFile(RealInputSaveFolder() + "Log.html").find(text) != std::string::npos;
}

// The place of an object of Level1's scene table: {"Name", "picture", x, y, ...}.
bool ObjectPlace(const std::string& name, int& x, int& y) {
  const std::string scene = testsupport::ReadFile(testsupport::SourceDir() + "data/Scripts/Levels/Level1.lua");
  std::smatch m;
  const std::regex entry("\\{\\s*\"" + name + "\"\\s*,\\s*\"[^\"]*\"\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)");
  if (!std::regex_search(scene, m, entry)) return false;
  x = std::stoi(m[1]);
  y = std::stoi(m[2]);
  return true;
}

// The program under test: this build's, or another build's named by
// KES_REAL_INPUT_PROGRAM (an optimised one, or one with other content).
const char* Program() {
  const char* other = getenv("KES_REAL_INPUT_PROGRAM");
  return other && *other ? other : KES_GAME_EXE;
}

class Game {
 public:
  ~Game() { Stop(); }

  // `errors`: a file for the program's standard error (none: the test's).
  bool Start(const std::string& errors = "") {
    m_pid = fork();
    if (m_pid == 0) {
      if (!errors.empty() && !freopen(errors.c_str(), "w", stderr)) _exit(126);
      setenv("SDL_VIDEODRIVER", "x11", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      execl(Program(), Program(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return m_pid > 0;
  }

  bool Running() {
    if (m_pid <= 0) return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      m_endStatus = status;
      return false;
    }
    return true;
  }

  // How the program ended, for a failure's message: its wait status, or
  // that it still runs.
  std::string EndText() const {
    return m_pid > 0 ? "still running" : "ended with wait status " + std::to_string(m_endStatus);
  }

  void Stop() {
    if (!Running()) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
  }

  pid_t Pid() const { return m_pid; }

  // Waits up to `seconds` for the program to end by itself: its wait
  // status, or -1 when it still ran (it is stopped then).
  int WaitForEnd(int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (m_pid > 0 && Clock::now() < deadline) {
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    Stop();
    return -1;
  }

 private:
  pid_t m_pid = -1;
  int m_endStatus = -1;
};

// Repeats `step` (which may be empty) every half second until `done`
// holds, the game ends or `seconds` have gone.
template <class Done, class Step>
bool WaitFor(Game& game, Done done, Step step, int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < deadline) {
    if (done()) return true;
    if (!game.Running()) return false;
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  return done();
}

// Inside the X server: a new player at the keyboard and the mouse, from
// the start of the game to the first level's play field. `window` is the
// program's window.
// `errors`: the file that holds the program's standard error, if any.
void ReachTheFirstLevel(Game& game, std::string& window, const std::string& errors = "") {
  ASSERT_TRUE(WaitFor(
      game, [&] { return !window.empty(); },
      [&] { Shell("xdotool search --onlyvisible --pid " + std::to_string(game.Pid()) + " | head -1", &window); }, 120))
      << "the program's window did not appear; the program " << game.EndText()
      << (errors.empty() ? "" : "; standard error:\n" + testsupport::ReadFile(errors))
      << "\napp.log:\n" << testsupport::ReadFile(RealInputSaveFolder() + "app.log");
  // Without a window manager the keyboard follows the pointer: the pointer
  // goes into the window, and every position is the window's own.
  const auto move = [&](int x, int y) {
    return Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
  };
  const auto click = [&](int x, int y) { return move(x, y) && Shell("xdotool click 1"); };
  ASSERT_TRUE(move(1000, 60));

  // Through the logos, the loading screen and the intro by keys and
  // clicks, as an impatient player does, until the name is asked for.
  ASSERT_TRUE(WaitFor(
      game, [] { return LogHas("InputDialog.lua: OnSetQuestionText"); },
      [&] {
        Shell("xdotool key space");
        click(1000, 60);
      },
      180))
      << "the first start's name dialog did not open";
  // The name is typed as fast as xdotool types, faster than the frames
  // of this build: the dialog takes every letter that came within a frame.
  // A letter lost all the same (the server busy starting) is made good by
  // typing the name anew.
  ASSERT_TRUE(WaitFor(
      game, [] { return LogHas("InputDialog.lua: OnSetValue [Nela|]"); },
      [] { Shell("xdotool key --delay 100 BackSpace BackSpace BackSpace BackSpace BackSpace && xdotool type --delay 0 Nela"); },
      60))
      << "the typed name did not reach the dialog (DISPLAY=" << (getenv("DISPLAY") ? getenv("DISPLAY") : "")
      << "); the log: " << RealInputSaveFolder() << "Log.html";
  ASSERT_TRUE(Shell("xdotool key Return"));
  ASSERT_TRUE(WaitFor(
      game, [] { return LogHas("OnUpdateCurrentProfileName [Nela]"); },
      [&] { click(402, 484); }, 60))
      << "the name was not taken";

  ASSERT_TRUE(WaitFor(
      game, [] { return LogHas("Play field loaded - data/Scripts/Levels/Level1.lua"); },
      [&] { click(512, 290); }, 120))
      << "\"Play\" did not load the first level";
}

bool ClickInWindow(const std::string& window, int x, int y) {
  return Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y)) &&
         Shell("xdotool click 1");
}

void Play() {
  int appleX = 0, appleY = 0;
  ASSERT_TRUE(ObjectPlace("Apple", appleX, appleY)) << "the apple is not in Level1.lua's table";

  Game game;
  ASSERT_TRUE(game.Start());
  std::string window;
  ReachTheFirstLevel(game, window);
  if (::testing::Test::HasFatalFailure()) return;
  const auto click = [&](int x, int y) { return ClickInWindow(window, x, y); };

  // The level may open with its comic or a hint first: the apple is
  // clicked until the scene reports it found.
  ASSERT_TRUE(WaitFor(
      game, [] { return LogHas("Level1.lua: OnObjectFound Apple"); },
      [&] { click(appleX, appleY); }, 120))
      << "the apple at " << appleX << "," << appleY << " was not found";
  EXPECT_TRUE(LogHas("Level1.lua: OnObjectMouseDown Apple"));
  game.Stop();
  for (const luatest::LogRow& row : luatest::ReadLogRows(RealInputSaveFolder() + "Log.html"))
    if (row.level == "Error") ADD_FAILURE() << "Error row: " << row.text;
}

// Runs this test program again inside an X server of its own, with only
// `test` selected; the run inside does the work.
void RunInsideAnXServer(const std::string& test) {
  if (!HasCommand("xdotool")) GTEST_SKIP() << "xdotool is not installed (tools/setup.sh installs it)";
  testsupport::RunSelfInsideAnXServer(test, kInside, "1280x1024x24");
}

TEST(RealInputTest, ANewPlayerReachesTheFirstLevelAndFindsTheApple) {
  if (getenv(kInside)) {
    Play();
    return;
  }
  RunInsideAnXServer("RealInputTest.ANewPlayerReachesTheFirstLevelAndFindsTheApple");
}

// The game window goes away under the program right after a click in the
// level: its connection to the X server is killed (a window manager's
// "kill"), or another client destroys the window. Either is a close
// request: the program saves the player's level as it stands and ends by
// itself with status 0, without a sanitizer report, a fault or a crash
// snapshot.
void LoseTheDisplay() {
  int appleX = 0, appleY = 0;
  ASSERT_TRUE(ObjectPlace("Apple", appleX, appleY)) << "the apple is not in Level1.lua's table";
  for (const char* how : {"windowkill", "windowclose"}) {
    SCOPED_TRACE(how);
    // A new player each time, in a save folder of its own.
    const std::string data = testsupport::TempDir() + how + "/";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string errors = testsupport::TempDir() + how + "-stderr.txt";
    Game game;
    ASSERT_TRUE(game.Start(errors));
    std::string window;
    ReachTheFirstLevel(game, window, errors);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(WaitFor(
        game, [] { return LogHas("Level1.lua: OnObjectFound Apple"); }, [&] { ClickInWindow(window, appleX, appleY); },
        120))
        << "the apple was not found";
    // The apple goes to the panel in a flight of its own; the window goes
    // at once, in the middle of it.
    const std::string before = testsupport::ReadFile(RealInputSaveFolder() + "profiles.lua");
    ASSERT_TRUE(ClickInWindow(window, 20, 20));
    ASSERT_TRUE(Shell(std::string("xdotool ") + how + " " + window));
    const int status = game.WaitForEnd(60);
    const std::string stderrText = testsupport::ReadFile(errors);
    ASSERT_NE(status, -1) << "the program did not end; standard error:\n" << stderrText;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "wait status " << status << "; standard error:\n" << stderrText;
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error", "X connection to"})
      EXPECT_EQ(stderrText.find(report), std::string::npos) << report << " in:\n" << stderrText;
    EXPECT_NE(stderrText.find("The display is gone"), std::string::npos) << stderrText;
    EXPECT_NE(testsupport::ReadFile(RealInputSaveFolder() + "app.log").find("The display is gone: closing."),
              std::string::npos);
    // The level as it stood was saved: the found apple is in the profile.
    const std::string after = testsupport::ReadFile(RealInputSaveFolder() + "profiles.lua");
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("Apple"), std::string::npos) << after;
    std::string snapshots;
    Shell("ls '" + RealInputSaveFolder() + "' | grep -i '\\.zip$'", &snapshots);
    EXPECT_EQ(snapshots, "") << "a crash snapshot was written";
  }
}

TEST(RealInputTest, LosingTheDisplayInALevelSavesAndCloses) {
  if (getenv(kInside)) {
    LoseTheDisplay();
    return;
  }
  RunInsideAnXServer("RealInputTest.LosingTheDisplayInALevelSavesAndCloses");
}

}  // namespace

#endif
