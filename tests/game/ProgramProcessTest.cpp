// The real executable in a child process: signals that close it (a save
// that fails at that close among them), and a fault that leaves a
// snapshot.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "support/ProgramFolder.h"
#include "support/ZipReader.h"
#include "support/test_support.h"

#ifdef KES_GAME_EXE

namespace {

using Clock = std::chrono::steady_clock;

std::string ProcessSaveFolder() { return plat::UserDataFolder() + "Tavik Works/Nela Tarrow/"; }

pid_t StartGame() {
  const pid_t pid = fork();
  if (pid == 0) {
    execl(KES_GAME_EXE, KES_GAME_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Starts the program with `ignored` set to be ignored, as a script that
// starts it in the background leaves SIGINT.
pid_t StartGameIgnoring(int ignored) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(ignored, SIG_IGN);
    execl(KES_GAME_EXE, KES_GAME_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Starts the program and sends it `sig` at once. The signal is blocked
// across the fork, so that it waits in the new process whatever instant it
// lands: the earliest moment the program can see it is its own first line.
pid_t StartGameAndSignalAtOnce(int sig) {
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, sig);
  sigprocmask(SIG_BLOCK, &block, &old);
  const pid_t pid = fork();
  if (pid == 0) {
    execl(KES_GAME_EXE, KES_GAME_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (pid > 0) kill(pid, sig);
  return pid;
}

// Waits until the program's run loop is running: the start-up script logs
// a row once its global timer has run for a second of game time, which
// only frames of the run loop advance.
bool WaitForStart(pid_t pid) {
  const auto deadline = Clock::now() + std::chrono::seconds(90);
  while (Clock::now() < deadline) {
    if (testsupport::ReadFile(ProcessSaveFolder() + "Log.html").find("GameInit.lua: the global timer runs") !=
        std::string::npos)
      return true;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The wait status, or -1 when the process did not end in time (it is killed).
int WaitForEnd(pid_t pid) {
  const auto deadline = Clock::now() + std::chrono::seconds(90);
  while (Clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

std::string LastLine(const std::string& text) {
  std::string t = text;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  return t.substr(t.rfind('\n') == std::string::npos ? 0 : t.rfind('\n') + 1);
}

class SignalCloseTest : public testing::TestWithParam<int> {};

TEST_P(SignalCloseTest, EndsTheProgramWithStatusZeroAfterAnOrderlyShutDown) {
  const pid_t pid = StartGame();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForStart(pid)) << testsupport::ReadFile(ProcessSaveFolder() + "app.log");
  kill(pid, GetParam());
  const int status = WaitForEnd(pid);
  ASSERT_NE(status, -1) << "the program did not end";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string log = testsupport::ReadFile(ProcessSaveFolder() + "app.log");
  EXPECT_EQ(LastLine(log), "----HINT: KES is destroyed.");
  // The program is still showing its first logo, where a close request
  // ends the run without saving.
  EXPECT_EQ(testsupport::ReadFile(ProcessSaveFolder() + "app.ini").find("Windowed=0"), std::string::npos)
      << "the close request during the logos ended the run without Shutdown";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalCloseTest, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

const char* SignalName(int sig) { return sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "SIGHUP"; }

class SignalAtOnceTest : public testing::TestWithParam<int> {};

TEST_P(SignalAtOnceTest, IsACloseRequestAnsweredOnceTheLoopRuns) {
  const pid_t pid = StartGameAndSignalAtOnce(GetParam());
  ASSERT_GT(pid, 0);
  const int status = WaitForEnd(pid);
  ASSERT_NE(status, -1) << "the program did not end";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The logs are whole: the engine went down in order.
  EXPECT_EQ(LastLine(testsupport::ReadFile(ProcessSaveFolder() + "app.log")), "----HINT: KES is destroyed.");
  const std::string html = testsupport::ReadFile(ProcessSaveFolder() + "Log.html");
  EXPECT_NE(html.find("KES is destroyed."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAtOnceTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) { return std::string(SignalName(info.param)); });

TEST(ProgramProcessTest, SigintIgnoredByTheParentStillClosesTheProgram) {
  const pid_t pid = StartGameIgnoring(SIGINT);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForStart(pid)) << testsupport::ReadFile(ProcessSaveFolder() + "app.log");
  kill(pid, SIGINT);
  const int status = WaitForEnd(pid);
  ASSERT_NE(status, -1) << "the program ignored SIGINT";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(LastLine(testsupport::ReadFile(ProcessSaveFolder() + "app.log")), "----HINT: KES is destroyed.");
}

// Runs the program to its end (killed when it does not end in time);
// answers its wait status and standard error.
int RunGameToEnd(std::string* err) {
  const std::string errFile = testsupport::TempDir() + "second-copy-stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 2);
    execl(KES_GAME_EXE, KES_GAME_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  const int status = WaitForEnd(pid);
  *err = testsupport::ReadFile(errFile);
  return status;
}

// Every file of the save folder with its contents.
std::map<std::string, std::string> SaveFolderFiles() {
  std::map<std::string, std::string> files;
  for (const std::string& name : plat::ListFolder(ProcessSaveFolder()))
    files[name] = testsupport::ReadFile(ProcessSaveFolder() + name);
  return files;
}

TEST(ProgramProcessTest, ASecondCopyOnTheSameSaveFolderSaysSoAndTouchesNoFile) {
  const pid_t first = StartGame();
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitForStart(first)) << testsupport::ReadFile(ProcessSaveFolder() + "app.log");
  // The first copy holds still while the second runs: any change to the
  // folder is the second copy's.
  kill(first, SIGSTOP);
  const std::map<std::string, std::string> before = SaveFolderFiles();
  std::string err;
  const int second = RunGameToEnd(&err);
  const std::map<std::string, std::string> after = SaveFolderFiles();
  kill(first, SIGCONT);

  ASSERT_NE(second, -1) << "the second copy did not end";
  ASSERT_TRUE(WIFEXITED(second));
  EXPECT_EQ(WEXITSTATUS(second), 1);
  EXPECT_NE(err.find("MessageBox: Nela Tarrow and The Sunken Vale: The game is already running.\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(before.count("app.lock"), 1u);
  EXPECT_TRUE(before == after) << "the second copy changed the save folder";

  // The first copy runs on undisturbed and ends in order.
  kill(first, SIGTERM);
  const int status = WaitForEnd(first);
  ASSERT_NE(status, -1);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string log = testsupport::ReadFile(ProcessSaveFolder() + "app.log");
  EXPECT_EQ(LastLine(log), "----HINT: KES is destroyed.");
  EXPECT_EQ(log.find("KES Started"), log.rfind("KES Started")) << "one copy wrote the log";
}

// Appended to the start-up script: a player plays the kitchen at once (no
// logos), goes back to the main menu, where a close is a quit that saves,
// and a row says when the level has gone (its going saves once more).
const char kToTheMenu[] = R"lua(

function ProcessTestStart()
  local pm = GetGameManager():GetProfileManager()
  pm:AddNewProfile('Nela')
  pm:SetCurrentProfile('Nela')
  local logo = GetGameManager():GetCurrentScreen()
  if logo then logo:ScreenDestroy() end
  load_level('data/Scripts/Levels/Level2.lua', false)
  GTimerDoString('playField:GetLevelScreen():ExitToMenu()', 0.2)
  GTimerDoString("Log('ProcessTest: at the menu')", 2.0)
end

GTimerDoString('ProcessTestStart()', 0.05)
)lua";

// SIGTERM at the main menu asks for the quit's save; the save cannot be
// written (a folder has taken the file's name). With nobody there to press
// OK, no box may hold the exit: the failure is told in the log only, and
// the program ends in order.
TEST(ProgramProcessTest, ASaveThatFailsAtACloseBySignalIsToldInTheLogOnly) {
  const std::string program = testsupport::MakeProgramFolder(KES_GAME_EXE, "program", kToTheMenu);
  const std::string errFile = testsupport::TempDir() + "stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 2);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  const auto deadline = Clock::now() + std::chrono::seconds(90);
  bool atMenu = false;
  while (!atMenu && Clock::now() < deadline && waitpid(pid, nullptr, WNOHANG) == 0) {
    atMenu = testsupport::ReadFile(ProcessSaveFolder() + "Log.html").find("ProcessTest: at the menu") !=
             std::string::npos;
    if (!atMenu) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!atMenu) kill(pid, SIGKILL);
  ASSERT_TRUE(atMenu) << testsupport::ReadFile(ProcessSaveFolder() + "app.log");
  const std::string profiles = ProcessSaveFolder() + "profiles.lua";
  ASSERT_EQ(unlink(profiles.c_str()), 0);
  ASSERT_TRUE(plat::CreateFolders(profiles));

  const auto signalled = Clock::now();
  kill(pid, SIGTERM);
  const int status = WaitForEnd(pid);
  const double seconds = std::chrono::duration<double>(Clock::now() - signalled).count();
  ASSERT_NE(status, -1) << "the program did not end";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  RecordProperty("SecondsToEndAfterSigterm", std::to_string(seconds));
  const std::string err = testsupport::ReadFile(errFile);
  // (A box about the desktop's size may come at the start.)
  EXPECT_EQ(err.find("Saved game"), std::string::npos) << err;
  const std::string html = testsupport::ReadFile(ProcessSaveFolder() + "Log.html");
  EXPECT_NE(html.find("CProfileManager::SaveProfiles : The profile file could not be written"),
            std::string::npos);
  EXPECT_NE(
      html.find(
          "CProfileManager::SaveProfiles : The game closes on a signal: no message box tells the player"),
      std::string::npos);
  EXPECT_EQ(LastLine(testsupport::ReadFile(ProcessSaveFolder() + "app.log")), "----HINT: KES is destroyed.");
}

TEST(ProgramProcessTest, ASegmentationFaultLeavesAValidSnapshot) {
  const pid_t pid = StartGame();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForStart(pid));
  kill(pid, SIGSEGV);
  const int status = WaitForEnd(pid);
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFSIGNALED(status));
  std::map<std::string, std::string> entries;
  ASSERT_TRUE(testsupport::ReadZip(ProcessSaveFolder() + "memory.dmp0.zip", &entries));
  ASSERT_EQ(entries.count("report.txt"), 1u);
  EXPECT_NE(entries["report.txt"].find("Nela Tarrow and The Sunken Vale"), std::string::npos);
  EXPECT_NE(entries["report.txt"].find("SIGSEGV"), std::string::npos);
  EXPECT_NE(entries["app.log"].find("----HINT: StringManager is created."), std::string::npos);
  EXPECT_EQ(entries.count("Log.html"), 1u);
}

}  // namespace

#endif
