// The real program in a child process, saving the player profiles over and
// over (a loop in its start-up script drives the level's own save), killed
// with SIGKILL at several moments: at once, during a save, between two
// saves. Each time the profiles file on disk is whole (its checksum holds,
// its closing line is there), and it is the last save or the one before,
// never older; a last start of the program loads it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "support/ProgramFolder.h"
#include "support/test_support.h"

#ifdef KES_GAME_EXE

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::string SaveFolder() { return plat::UserDataFolder() + "Tavik Works/Nela Tarrow/"; }
std::string ProfilesPath() { return SaveFolder() + "profiles.lua"; }

// Appended to the shipped start-up script. Alice plays the kitchen; Bob's
// level name counts the saves ("Step<n>", carried on from the file the
// program loaded, which the first row names), and his dump carries 64 KB,
// so that a save takes a while. Every 20 ms of game time the level is made
// the current level screen again three times: each time the profile
// manager asks it for its state and writes the file.
const char kSaveLoop[] = R"lua(

KillTest = {}

function KillTest.Start()
  local pm = GetGameManager():GetProfileManager()
  local bob = pm:GetProfile('Bob')
  local step = 0
  if bob ~= nil then step = tonumber(string.match(bob:GetLastLevelName(), '^Step(%d+)$')) or 0 end
  Log('KillTest: loaded step ' .. step .. '.')
  if not pm:HasProfile('Alice') then pm:AddNewProfile('Alice') end
  if bob == nil then pm:AddNewProfile('Bob') end
  pm:SetCurrentProfile('Alice')
  pm:GetCurrentProfile():SetLastLevelName('data/Scripts/Levels/Level2.lua')
  KillTest.step = step
  KillTest.filler = string.rep('0123456789abcdef', 4096)
  load_level('data/Scripts/Levels/Level2.lua', false)
  GTimerDoString('KillTest.Save()', 0.02)
end

function KillTest.Save()
  local pm = GetGameManager():GetProfileManager()
  for i = 1, 3 do
    KillTest.step = KillTest.step + 1
    local bob = pm:GetProfile('Bob')
    bob:SetLastLevelName('Step' .. KillTest.step)
    bob:SetLastLevelStateDump('step = ' .. KillTest.step .. ';', KillTest.filler, '')
    pm:SetCurrentLevelScreen(pm:GetCurrentLevelScreen())
  end
  GTimerDoString('KillTest.Save()', 0.02)
end

GTimerDoString('KillTest.Start()', 0.05)
)lua";

// The program in a folder of its own, its start-up script the shipped one
// plus the loop.
std::string MakeProgramFolder() { return testsupport::MakeProgramFolder(KES_GAME_EXE, "program", kSaveLoop); }

pid_t Start(const std::string& program) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Polls until `ready` holds (true) or the program ended or 90 s passed.
bool WaitFor(pid_t pid, const std::function<bool()>& ready) {
  const auto deadline = Clock::now() + std::chrono::seconds(90);
  while (Clock::now() < deadline) {
    if (ready()) return true;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
  }
  return false;
}

void Kill(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The program of that process id is writing the file now: its temporary
// file is there (those that killed programs left have other ids).
bool SavingNow(pid_t pid) {
  const std::string prefix = "profiles.lua.tmp" + std::to_string(pid) + "-";
  for (const std::string& name : plat::ListFolder(SaveFolder()))
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

// The save count the file on disk holds: Bob's "Step<n>"; -1 when the file
// is missing, -2 when it is not whole (its last byte is not the sum of the
// others without CR and LF, or its closing line is missing).
int SavedStep() {
  std::string text;
  if (!plat::ReadWholeFile(ProfilesPath(), text)) return -1;
  if (text.empty()) return -2;
  unsigned sum = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] != '\r' && text[i] != '\n') sum += static_cast<unsigned char>(text[i]);
  if (static_cast<unsigned char>(text.back()) != (sum & 0xFF)) return -2;
  if (text.find("--\\\\ end of save file") == std::string::npos) return -2;
  const std::string key = "SetLastLevelName('Step";
  const size_t at = text.find(key);
  if (at == std::string::npos) return 0;
  return std::atoi(text.c_str() + at + key.size());
}

TEST(ProfileSaveKillTest, AKillAtAnyMomentLeavesTheLastSaveWhole) {
  const std::string program = MakeProgramFolder();
  struct Moment {
    const char* what;
    // Given the step saved before the start and the program's process id.
    std::function<bool(int, pid_t)> ready;
  };
  const Moment moments[] = {
      {"at once", [](int, pid_t) { return true; }},
      {"during the first save", [](int, pid_t pid) { return SavingNow(pid); }},
      {"between two saves",
       [](int before, pid_t pid) { return SavedStep() > before + 3 && !SavingNow(pid); }},
      {"during a save over an earlier one",
       [](int before, pid_t pid) { return SavedStep() > before && SavingNow(pid); }},
      {"during a later save",
       [](int before, pid_t pid) { return SavedStep() > before + 6 && SavingNow(pid); }},
  };
  int last = -1;
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    const pid_t pid = Start(program);
    ASSERT_GT(pid, 0);
    const bool reached = WaitFor(pid, [&] { return m.ready(last, pid); });
    Kill(pid);
    ASSERT_TRUE(reached) << testsupport::ReadFile(SaveFolder() + "app.log");
    const int step = SavedStep();
    EXPECT_NE(step, -2) << "a torn profiles file";
    if (last >= 0) {
      EXPECT_GE(step, last) << "the file went back behind the last whole save";
    }
    last = std::max(last, step);
    EXPECT_FALSE(fs::exists(ProfilesPath() + ".bad")) << "a file was kept aside as unreadable";
  }
  ASSERT_GT(last, 0) << "no save was made";

  // The program started once more loads the last save whole: the loop
  // counts on from it. (The HTML log keeps the rows of the earlier runs.)
  const std::string kRow = "KillTest: loaded step ";
  auto rows = [&kRow](const std::string& log) {
    int n = 0;
    for (size_t at = log.find(kRow); at != std::string::npos; at = log.find(kRow, at + 1)) ++n;
    return n;
  };
  const int rowsBefore = rows(testsupport::ReadFile(SaveFolder() + "Log.html"));
  const pid_t pid = Start(program);
  ASSERT_GT(pid, 0);
  const bool loaded =
      WaitFor(pid, [&] { return rows(testsupport::ReadFile(SaveFolder() + "Log.html")) > rowsBefore; });
  Kill(pid);
  ASSERT_TRUE(loaded);
  const std::string log = testsupport::ReadFile(SaveFolder() + "Log.html");
  const size_t at = log.rfind(kRow);
  EXPECT_EQ(std::atoi(log.c_str() + at + kRow.size()), last) << log.substr(at, 40);
}

}  // namespace

#endif
