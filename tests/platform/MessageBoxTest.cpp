// Message boxes never block: headless they answer at once, and every box
// leaves its line on standard error. On a real display (an X server of the
// test's own) a box closes on a close signal and never outlives the program
// that showed it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/CloseSignals.h"
#include "platform/MessageBox.h"
#include "support/XServer.h"
#include "support/test_support.h"

namespace {

// Sends standard error to a file while it lives; Text() reads what came.
class StderrCapture {
 public:
  StderrCapture() : path_(testsupport::TempDir() + "stderr.txt") {
    std::fflush(stderr);
    saved_ = dup(2);
    int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  ~StderrCapture() { Restore(); }
  std::string Text() {
    Restore();
    return testsupport::ReadFile(path_);
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  std::string path_;
  int saved_ = -1;
};

TEST(MessageBox, HeadlessBoxAnswersAtOnceAndPrintsItsLine) {
  ASSERT_TRUE(plat::IsHeadless());  // the test main selects the offscreen driver
  struct Case {
    int flags;
    int answer;
  } cases[] = {
      {plat::kMbOk | plat::kMbIconError, plat::kIdOk},
      {plat::kMbOkCancel | plat::kMbIconWarning, plat::kIdOk},
      {plat::kMbYesNo | plat::kMbIconInfo, plat::kIdYes},
  };
  for (const Case& c : cases) {
    StderrCapture capture;
    EXPECT_EQ(plat::ShowMessageBox("Game", "Could not load data\\scene.xml", c.flags), c.answer);
    EXPECT_EQ(capture.Text(), "MessageBox: Game: Could not load data\\scene.xml\n") << c.flags;
  }
}

TEST(MessageBox, LineIsOneUtf8LineEvenForMultiLineText) {
  StderrCapture capture;
  plat::ShowMessageBox("Caf\xE9", "First line\r\nsecond\nthird \x80", plat::kMbOk);
  EXPECT_EQ(capture.Text(), "MessageBox: Caf\xC3\xA9: First line second third \xE2\x82\xAC\n");
}

TEST(MessageBox, OverrideSeesTheBoxAndPicksTheAnswer) {
  std::string seen;
  plat::SetMessageBoxOverride([&](const std::string& caption, const std::string& text, int flags) {
    seen = caption + "|" + text + "|" + std::to_string(flags);
    return plat::kIdNo;
  });
  StderrCapture capture;
  const int answer = plat::ShowMessageBox("Quit", "Really?", plat::kMbYesNo);
  plat::SetMessageBoxOverride(nullptr);
  EXPECT_EQ(answer, plat::kIdNo);
  EXPECT_EQ(seen, "Quit|Really?|4");
  EXPECT_EQ(capture.Text(), "MessageBox: Quit: Really?\n");
}

// Once a close signal has been noted, even when the frame loop has taken
// it, the program is closing on it: no box is shown (a test's override
// sees none either), each answers as a box closed without a button, and
// its line says it was not shown. The engine's run that ends takes the
// state back.
TEST(MessageBox, NoBoxIsShownWhileTheProgramClosesOnASignal) {
  int shown = 0;
  plat::SetMessageBoxOverride([&](const std::string&, const std::string&, int) {
    ++shown;
    return plat::kIdOk;
  });
  plat::InstallHangupHandler();
  raise(SIGHUP);
  EXPECT_TRUE(plat::TakeCloseSignal());
  const struct {
    int flags;
    int answer;
  } cases[] = {
      {plat::kMbOk | plat::kMbIconWarning, plat::kIdOk},
      {plat::kMbOkCancel, plat::kIdCancel},
      {plat::kMbYesNo, plat::kIdNo},
  };
  for (const auto& c : cases) {
    StderrCapture capture;
    EXPECT_EQ(plat::ShowMessageBox("Saved game", "Not saved.", c.flags), c.answer) << c.flags;
    EXPECT_EQ(capture.Text(),
              "MessageBox not shown (the program closes on a signal): Saved game: Not saved.\n");
  }
  EXPECT_EQ(shown, 0);
  plat::RemoveHangupHandler();
  {
    StderrCapture capture;
    EXPECT_EQ(plat::ShowMessageBox("Saved game", "Not saved.", plat::kMbOk), plat::kIdOk);
  }
  plat::SetMessageBoxOverride(nullptr);
  EXPECT_EQ(shown, 1) << "a box after the run that closed is shown again";
}

TEST(MessageBox, HeadlessDetection) {
  struct Case {
    const char* driver;
    const char* display;
    const char* wayland;
    bool headless;
  } cases[] = {
      {"offscreen", ":0", nullptr, true}, {"DUMMY", ":0", "wayland-0", true},
      {nullptr, nullptr, nullptr, true},  {"x11", "", "", true},
      {"x11", ":0", nullptr, false},      {nullptr, nullptr, "wayland-0", false},
  };
  for (const Case& c : cases) {
    testsupport::EnvScope driver("SDL_VIDEODRIVER", c.driver);
    testsupport::EnvScope display("DISPLAY", c.display);
    testsupport::EnvScope wayland("WAYLAND_DISPLAY", c.wayland);
    // Only the detection is asked here: no box is shown.
    EXPECT_EQ(plat::IsHeadless(), c.headless)
        << (c.driver ? c.driver : "-") << " " << (c.display ? c.display : "-") << " "
        << (c.wayland ? c.wayland : "-");
  }
}

// ---- On a real display ----

constexpr char kInside[] = "KES_MESSAGE_BOX_INSIDE";

using testsupport::HasCommand;
using testsupport::Shell;

// Whether a window with this title is on the screen (the box names itself
// in a way that xdotool's search does not see).
bool BoxShown(const std::string& title) {
  std::string tree;
  return Shell("xwininfo -root -tree", &tree) && tree.find("\"" + title + "\"") != std::string::npos;
}

template <class Done>
bool WaitUntil(Done done, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

// A program that notes close signals as the game does and shows one box;
// its exit status tells the answer (10 + the button) and whether a close
// signal was left noted for the frame loop (+ 100).
pid_t StartProgramWithBox(const std::string& title, int flags) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    plat::CatchCloseSignals();
    const int answer = plat::ShowMessageBox(title, "The box of a test.", flags);
    _exit(10 + answer + (plat::TakeCloseSignal() ? 100 : 0));
  }
  return pid;
}

// The exit status of `pid` once it ends within `seconds`; -1 when it was
// still running (it is killed then), -2 when a signal ended it.
int WaitForExit(pid_t pid, int seconds) {
  int status = 0;
  const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

void BoxesOnTheDisplay() {
  struct Case {
    const char* title;
    int signal;
    int flags;
    int status;  // of the program; 0: the program is killed
  } cases[] = {
      {"Box closed by SIGTERM", SIGTERM, plat::kMbOk | plat::kMbIconWarning, 100 + 10 + plat::kIdOk},
      {"Box closed by SIGINT", SIGINT, plat::kMbYesNo, 100 + 10 + plat::kIdNo},
      {"Box closed by SIGHUP", SIGHUP, plat::kMbOkCancel, 100 + 10 + plat::kIdCancel},
      {"Box of a killed program", SIGKILL, plat::kMbOk, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A window system that cannot show a box (the program then writes why
    // on standard error and goes on with the box's first button, as it
    // must) is not what is tested here: the program is started again.
    pid_t program = -1;
    std::string ended;
    for (int attempt = 0; attempt < 3 && program < 0; ++attempt) {
      const pid_t started = StartProgramWithBox(c.title, c.flags);
      ASSERT_GT(started, 0);
      int status = 0;
      bool gone = false;
      const bool seen = WaitUntil(
          [&] {
            gone = waitpid(started, &status, WNOHANG) == started;
            return gone || BoxShown(c.title);
          },
          60);
      if (gone) {
        ended += " ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                 " before its box appeared;";
        continue;
      }
      if (!seen) {
        kill(started, SIGKILL);
        waitpid(started, nullptr, 0);
        FAIL() << "the box did not appear, and the program still waited for it";
      }
      program = started;
    }
    if (program < 0) FAIL() << "the program" << ended;
    kill(program, c.signal);
    EXPECT_EQ(WaitForExit(program, 20), c.status) << "the program did not end as a close request asks";
    EXPECT_TRUE(WaitUntil([&] { return !BoxShown(c.title); }, 20)) << "the box outlived the signal";
  }
}

TEST(MessageBox, ClosesOnACloseSignalAndEndsWithItsProgram) {
  if (getenv(kInside)) {
    BoxesOnTheDisplay();
    return;
  }
  // The boxes draw with the X server's core fonts (xfonts-base).
  if (!HasCommand("xwininfo") || !Shell("test -f /usr/share/fonts/X11/misc/fonts.dir"))
    GTEST_SKIP() << "xwininfo or the X core fonts are not installed (tools/setup.sh installs them)";
  testsupport::RunSelfInsideAnXServer("MessageBox.ClosesOnACloseSignalAndEndsWithItsProgram", kInside, "1024x768x24");
}

}  // namespace
