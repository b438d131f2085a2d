/*
 * Starts a private Xvfb server in a child process, learns the display number it picked through a
 * pipe, and stops and reaps it when the XServer object is destroyed. RunSelfInsideAnXServer builds
 * on this: it starts a server, then runs this same test program again with that display and a
 * marker variable set, and judges the result from the inner run's output.
 */
#include "XServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support.h"

namespace testsupport {

namespace {
constexpr char kXvfb[] = "/usr/bin/Xvfb";
}

XServer::XServer(const std::string& screen, const std::vector<std::string>& extra) {
  // Without the binary nothing starts: pid_ stays -1 and display_ stays empty, so Display()
  // reports the failure and the destructor does nothing.
  if (access(kXvfb, X_OK) != 0) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    // The server is told the write end's descriptor number; it stays open across execv because
    // pipe() does not set close-on-exec.
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                     "-nolisten", "tcp"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(kXvfb, argv.data());
    // Reached only when execv fails; status 127 ends the child without running the parent's exit
    // handlers.
    _exit(127);
  }
  // The parent must drop its own write end, or the read below would never see end of file when the
  // server dies without writing a number.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return;
  }
  // The server writes its number once it takes connections; the pipe
  // closes without one when it fails to start.
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // For example, the digits "7" give ":7".
  if (!number.empty()) display_ = ":" + number;
}

XServer::~XServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

void RunSelfInsideAnXServer(const std::string& test, const char* insideVariable, const std::string& screen) {
  XServer x(screen);
  if (x.Display().empty()) GTEST_SKIP() << "Xvfb is not installed or did not start (tools/setup.sh installs it)";
  char self[4096];
  // readlink does not terminate the name, so one byte is kept free for the terminator.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  self[length] = '\0';
  const std::string command = std::string("env -u XAUTHORITY DISPLAY=") + x.Display() + " " + insideVariable + "=1 '" +
                              self + "' --gtest_filter=" + test + " 2>&1";
  std::string output;
  const bool passed = Shell(command, &output);
  EXPECT_TRUE(passed) << output;
  // Both checks are needed: a filter that selects no test exits with 0 but prints no "1 test"
  // passed line.
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}  // namespace testsupport
