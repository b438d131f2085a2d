// The program itself, started as a player starts it: on a machine without a
// reachable display it must not run invisibly but fail at once, saying why
// on standard error and in its log, with exit status 1.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "support/test_support.h"

namespace {

struct Outcome {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string err;
};

// Runs the program with the given variables removed from its environment.
Outcome RunProgram(const std::vector<const char*>& unset) {
  Outcome out;
  int fds[2];
  if (pipe(fds) != 0) return out;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 2);
    for (const char* name : unset) unsetenv(name);
    execl(KES_GAME_PROGRAM, KES_GAME_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.err.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) out.status = WEXITSTATUS(status);
  return out;
}

TEST(ProgramStart, WithoutADisplayItFailsWithTheMessageAndStatusOne) {
  const Outcome out = RunProgram({"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(out.status, 1) << out.err;
  EXPECT_NE(out.err.find("Can't register window class\nWindow system: no display reachable"),
            std::string::npos)
      << out.err;
  // The program writes its engine log in its save folder.
  const std::string log = testsupport::ReadFile(plat::UserDataFolder() + "Tavik Works/Nela Tarrow/app.log");
  EXPECT_NE(log.find("Can't register window class\nWindow system: no display reachable"), std::string::npos)
      << log;
}

}  // namespace
