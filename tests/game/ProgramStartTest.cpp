// The program itself, started as a player starts it: on a machine without a
// reachable display it must not run invisibly but fail at once, saying why
// on standard error and in its log, with exit status 1.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/Paths.h"
#include "support/test_support.h"

namespace {

struct Outcome {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string err;
};

// Runs the program with the given variables removed from its environment
// and the others set.
Outcome RunProgram(const std::vector<const char*>& unset,
                   const std::vector<std::pair<const char*, const char*>>& set = {}) {
  Outcome out;
  int fds[2];
  if (pipe(fds) != 0) return out;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 2);
    for (const char* name : unset) unsetenv(name);
    for (const auto& [name, value] : set) setenv(name, value, 1);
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

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

const char kNoDisplayLine[] =
    "Window system: no display reachable; x11: DISPLAY is not set; wayland: WAYLAND_DISPLAY is not set";

TEST(ProgramStart, WithoutADisplayItFailsWithTheMessageAndStatusOne) {
  const Outcome out = RunProgram({"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"});
  EXPECT_EQ(out.status, 1) << out.err;
  EXPECT_EQ(Lines(out.err), std::vector<std::string>{kNoDisplayLine}) << "the one reason, nothing else";
  // The program writes its engine log in its save folder: the engine's
  // line that the window could not be made, then the reason.
  const std::string log = testsupport::ReadFile(plat::UserDataFolder() + "Tavik Works/Nela Tarrow/app.log");
  EXPECT_NE(log.find(std::string("Can't register window class\n") + kNoDisplayLine), std::string::npos) << log;
}

TEST(ProgramStart, WithoutADisplayOrASoundCardTheTerminalGetsTheNoticeOnceAndTheReason) {
  // ALSA asked for a card that does not exist prints its own diagnostics.
  const Outcome out = RunProgram({"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"},
                                 {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "hw:99"}});
  EXPECT_EQ(out.status, 1) << out.err;
  const std::vector<std::string> expected = {
      "MessageBox: Warning!: Sound card not detected. The game will continue without audio.", kNoDisplayLine};
  EXPECT_EQ(Lines(out.err), expected);

  const std::vector<std::string> log =
      Lines(testsupport::ReadFile(plat::UserDataFolder() + "Tavik Works/Nela Tarrow/app.log"));
  int kept = 0;
  for (const std::string& line : log) {
    if (line.rfind("Library diagnostics kept off the terminal: ", 0) == 0) {
      ++kept;
      EXPECT_NE(line.find("ALSA lib"), std::string::npos) << line;
    }
    EXPECT_NE(line.rfind("ALSA lib", 0), 0u) << "kept back, not copied: " << line;
  }
  EXPECT_EQ(kept, 1);
  // After the failed start nothing is drawn: no texture or font is made.
  const auto failed = std::find(log.begin(), log.end(), "ERORR: Error KES creating.");
  ASSERT_NE(failed, log.end());
  for (auto it = failed; it != log.end(); ++it) {
    EXPECT_EQ(it->find("exture"), std::string::npos) << *it;
    EXPECT_EQ(it->find("glyph"), std::string::npos) << *it;
  }
}

}  // namespace
