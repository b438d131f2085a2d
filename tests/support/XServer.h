// An X server of a test's own, for the few tests that need a real display.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// Starts Xvfb on a display number the server picks itself (-displayfd), so
// that any number of tests may start servers at the same time without two
// of them taking one number; stops it when it goes. Display() is empty when
// Xvfb is not installed or did not start.
class XServer {
 public:
  explicit XServer(const std::string& screen = "800x600x24", const std::vector<std::string>& extra = {});
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // The display's name, ":N".
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Runs this test program again with only `test` selected, inside an X
// server of its own of the given screen, with `insideVariable` set to 1 so
// that the run inside does the work. Fails the calling test when the run
// inside fails; skips it when Xvfb is not installed.
void RunSelfInsideAnXServer(const std::string& test, const char* insideVariable, const std::string& screen);

}  // namespace testsupport
