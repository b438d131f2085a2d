// Message boxes never block: headless they answer at once, and every box
// leaves its line on standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/MessageBox.h"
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

}  // namespace
