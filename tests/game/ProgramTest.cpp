// Whole-program scenarios: the real program on a fresh program folder, run
// headless with a fixed frame time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kes.h"
#include "framework/Engine.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "src/Base/GameApp.h"
#include "support/ProgramHarness.h"
#include "support/test_support.h"

using programtest::Box;
using programtest::Result;
using programtest::Scenario;

namespace {

const char kQuitAtFrame3[] = "GetGameApp():Shutdown(true)";

std::string SaveFolder() { return plat::UserDataFolder() + "Tavik Works/Nela Tarrow/"; }

// The lines of app.log that the framework writes, in order.
std::vector<std::string> FrameworkLines(const Result& r) {
  std::vector<std::string> lines;
  for (const std::string& line : r.appLog)
    if (line.rfind("----HINT: ", 0) == 0 || line.rfind("-WARNING: ", 0) == 0 || line.rfind("ERORR: ", 0) == 0 ||
        line.rfind("Production name: ", 0) == 0)
      lines.push_back(line);
  return lines;
}

std::string IniValue(const std::string& ini, const std::string& key) {
  const size_t at = ini.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const size_t start = at + key.size() + 2;
  size_t end = ini.find_first_of("\r\n", start);
  return ini.substr(start, end - start);
}

TEST(ProgramTest, ACleanStartAndQuitLogsEveryStepInOrderAndLeavesTheSaveFolderTidy) {
  Scenario s;
  s.Lua(3, kQuitAtFrame3);
  const Result r = s.Run();

  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.framesRendered, 4) << "the frame that sets the quit flag still renders";
  ASSERT_FALSE(r.appLog.empty());
  const std::vector<std::string> lines = FrameworkLines(r);
  const std::vector<std::string> tail = {
      "----HINT: KES is created.",
      "----HINT: AudioManager is created.",
      "----HINT: Audio device is created.",
      "----HINT: ResourceManager is created. Resource file: data\\Resource\\main.res",
      "----HINT: Init resource group is loaded.",
      "----HINT: EntityManager is created.",
      "----HINT: StringManager is created.",
      "----HINT: StringManager is destroyed.",
      "----HINT: EntityManager is destroyed (0).",
      "----HINT: AudioManager is destroyed (0).",
      "----HINT: ResourceManager is destroyed.",
      "----HINT: KES is destroyed.",
  };
  ASSERT_EQ(lines.size(), tail.size() + 1) << testing::PrintToString(lines);
  EXPECT_EQ(lines[0].rfind("Production name: Nela Tarrow and The Sunken Vale ( version: ", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), tail);
  EXPECT_EQ(r.appLog.back(), "----HINT: KES is destroyed.") << "nothing is logged after the engine goes";

  const std::vector<std::string> infos = r.Rows("Info");
  const std::vector<std::string> expectedInfos = {
      "KES is created.",
      "AudioManager is created.",
      "Audio device is created.",
      "ResourceManager is created. Resource file: data\\Resource\\main.res",
      "Init resource group is loaded.",
      "EntityManager is created.",
      "StringManager is created.",
      "StringManager is destroyed.",
      "EntityManager is destroyed: 0",
      "AudioManager is destroyed: 0",
      "ResourceManager is destroyed.",
      "KES is destroyed.",
  };
  ASSERT_GE(infos.size(), expectedInfos.size() + 1);
  EXPECT_EQ(infos[0].rfind("Production name: ", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(infos.end() - long(expectedInfos.size()), infos.end()), expectedInfos);
  EXPECT_TRUE(r.Rows("Error").empty()) << testing::PrintToString(r.Rows("Error"));

  EXPECT_EQ(r.saveFolder, SaveFolder());
  for (const char* file : {"app.ini", "app.log", "Log.html"}) EXPECT_TRUE(plat::FileExists(SaveFolder() + file)) << file;
  EXPECT_FALSE(plat::FileExists(SaveFolder() + "writetest.dat"));
  EXPECT_EQ(r.liveCountAfter, 0);
}

TEST(ProgramTest, TheIniIsCopiedOnceAndKeepsWhatTheFirstRunWrote) {
  Result first = Scenario().Lua(1, kQuitAtFrame3).Run();
  ASSERT_EQ(first.exitCode, 0);
  const std::string afterFirst = testsupport::ReadFile(SaveFolder() + "app.ini");
  EXPECT_EQ(IniValue(afterFirst, "Windowed"), "0") << "the quit writes the window mode";

  Scenario second;
  second.WriteFile("app.ini", "[SYSTEM]\nWindowed=1\nMarker=1\n");
  second.Lua(1, kQuitAtFrame3);
  ASSERT_EQ(second.Run().exitCode, 0);
  const std::string afterSecond = testsupport::ReadFile(SaveFolder() + "app.ini");
  EXPECT_EQ(IniValue(afterSecond, "Marker"), "") << "the program folder's ini never replaces the copy";
  EXPECT_EQ(IniValue(afterSecond, "SoundVolume"), "1.0");
}

TEST(ProgramTest, WindowedModeThatFillsTheDesktopIsForcedToFullScreenWithAWarning) {
  Scenario s;
  s.Lua(1, kQuitAtFrame3);
  const Result r = s.Run();
  const std::vector<Box> expected = {
      {"Warning!",
       "Your screen resolution is not supported for windowed game mode.\nGame will be automatically switched to full "
       "screen."}};
  EXPECT_EQ(r.boxes, expected);
  EXPECT_EQ(IniValue(testsupport::ReadFile(SaveFolder() + "app.ini"), "Windowed"), "0");
}

TEST(ProgramTest, NoAudioDeviceShowsBothBoxesInOrderAndTheRunGoesOn) {
  Scenario s;
  s.NoAudioDevice().Lua(2, kQuitAtFrame3);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.framesRendered, 3);
  ASSERT_GE(r.boxes.size(), 2u);
  EXPECT_EQ(r.boxes[0], (Box{"Warning!", "Sound card not detected. The game will continue without audio."}));
  EXPECT_EQ(r.boxes[1], (Box{"Warning", "Sound Card not detected. The game will continue without audio."}));
  EXPECT_GE(r.LogIndex("-WARNING: Audio device is NOT created."), 0);
  EXPECT_TRUE(r.HasRow("Warning", "Audio device is NOT created."));
  EXPECT_EQ(r.LogIndex("----HINT: Audio device is created."), -1);
}

TEST(ProgramTest, AnEngineThatCannotStartEndsWithStatusOneAndItsRows) {
  Scenario s;
  s.Env("SDL_VIDEODRIVER", "no-such-driver");
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.framesRendered, 0);
  EXPECT_GE(r.LogIndex("ERORR: Error KES creating."), 0);
  EXPECT_TRUE(r.HasRow("Error", "Error KES creating."));
  EXPECT_EQ(r.LogIndex("----HINT: KES is created."), -1);
  EXPECT_EQ(r.appLog.back(), "----HINT: KES is destroyed.");
  EXPECT_EQ(r.liveCountAfter, 0);
}

TEST(ProgramTest, WithoutAWritableSaveFolderTheBoxShowsAndTheFilesGoToTheProgramFolder) {
  // A data folder below a plain file cannot be made, not even by root.
  testsupport::WriteTempFile("not-a-folder", "x");
  testsupport::EnvScope home("XDG_DATA_HOME", (testsupport::TempDir() + "not-a-folder/data").c_str());
  Scenario s;
  s.Lua(1, kQuitAtFrame3);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_FALSE(r.boxes.empty());
  EXPECT_EQ(r.boxes[0], (Box{"Storage path error", "Unable to find suitable folder to save data"}));
  EXPECT_EQ(r.saveFolder, r.programFolder);
  for (const char* file : {"app.log", "Log.html"}) EXPECT_TRUE(plat::FileExists(r.programFolder + file)) << file;
  EXPECT_GE(r.LogIndex("----HINT: KES is destroyed."), 0);
}

}  // namespace
