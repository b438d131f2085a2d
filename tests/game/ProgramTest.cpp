// Whole-program scenarios: the real program on a fresh program folder, run
// headless with a fixed frame time.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/PerformanceCounter.h"
#include "app/RunLoop.h"
#include "engine/kes.h"
#include "engine/kesStringTable.h"
#include "framework/StringManager.h"
#include "support/LuaTestSupport.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "app/PerformanceCounter.h"
#include "game/application/GameApp.h"
#include "game/screens/ScriptedDialog.h"
#include "support/ProgramHarness.h"
#include "support/ShippedSequencePlayer.h"
#include "support/ShowcaseScenario.h"
#include "support/test_support.h"

using programtest::Box;
using programtest::Result;
using programtest::Scenario;

namespace {

// Same shutdown script as the other tests; each test passes its own frame number to Lua, so it
// runs at that frame, whatever the name says.
const char kQuitAtFrame3[] = "GetGameApp():Shutdown(true)";

// Ends in a slash so file names can be appended directly.
std::string SaveFolder() { return plat::UserDataFolder() + "Tavik Works/Nela Tarrow/"; }

// The lines of app.log that the framework writes, in order.
std::vector<std::string> FrameworkLines(const Result& r) {
  // Keeps only lines that begin with one of the four prefixes, checked with rfind at position 0;
  // "ERORR" must match the log's own spelling.
  std::vector<std::string> lines;
  for (const std::string& line : r.appLog)
    if (line.rfind("----HINT: ", 0) == 0 || line.rfind("-WARNING: ", 0) == 0 || line.rfind("ERORR: ", 0) == 0 ||
        line.rfind("Production name: ", 0) == 0)
      lines.push_back(line);
  return lines;
}

// A key is found only after a newline, so a key on the ini's first line is missed and gives "".
// Example: for "[SYSTEM]\nWindowed=1\n" and "Windowed", start = at + 8 + 2 skips the newline, key
// and "=", and the value runs to the next CR or LF, giving "1"; without a line end, substr takes
// the rest.
std::string IniValue(const std::string& ini, const std::string& key) {
  const size_t at = ini.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const size_t start = at + key.size() + 2;
  size_t end = ini.find_first_of("\r\n", start);
  return ini.substr(start, end - start);
}

TEST(ProgramTest, ACleanStartAndQuitLogsEveryStepInOrderAndLeavesTheSaveFolderTidy) {
  bool loopRunning = false;
  Scenario s;
  // Sampled in frame 1 while the loop runs; after Run returns the current loop must be null again.
  s.Call(1, [&] { loopRunning = CRunLoop::GetCurrent() && CRunLoop::GetCurrent()->IsRunning(); });
  s.Lua(3, kQuitAtFrame3);
  const Result r = s.Run();
  EXPECT_TRUE(loopRunning);
  EXPECT_EQ(CRunLoop::GetCurrent(), nullptr) << "the stopped loop left the stack";

  EXPECT_EQ(r.exitCode, 0);
  // Frames 0 to 3 render although the quit script runs in frame 3.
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
  // One line more than the tail, for the production-name line, whose version varies, so only its
  // prefix is checked.
  ASSERT_EQ(lines.size(), tail.size() + 1) << testing::PrintToString(lines);
  EXPECT_EQ(lines[0].rfind("Production name: Nela Tarrow and The Sunken Vale ( version: ", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), tail);
  EXPECT_EQ(r.appLog.back(), "----HINT: KES is destroyed.") << "nothing is logged after the engine goes";

  // The Info rows carry the hint texts without their prefix, the destroyed counts after a colon,
  // and the Lua start line in between.
  const std::vector<std::string> infos = r.Rows("Info");
  const std::vector<std::string> expectedInfos = {
      "KES is created.",
      "AudioManager is created.",
      "Audio device is created.",
      "ResourceManager is created. Resource file: data\\Resource\\main.res",
      "Init resource group is loaded.",
      "EntityManager is created.",
      "StringManager is created.",
      "Lua: GameInit.lua: start",
      "StringManager is destroyed.",
      "EntityManager is destroyed: 0",
      "AudioManager is destroyed: 0",
      "ResourceManager is destroyed.",
      "KES is destroyed.",
  };
  // At least this many, since other rows may come between the production name and the tail; only
  // the last rows are compared.
  ASSERT_GE(infos.size(), expectedInfos.size() + 1);
  EXPECT_EQ(infos[0].rfind("Production name: ", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(infos.end() - long(expectedInfos.size()), infos.end()), expectedInfos);
  EXPECT_TRUE(r.Rows("Error").empty()) << testing::PrintToString(r.Rows("Error"));

  EXPECT_EQ(r.saveFolder, SaveFolder());
  for (const char* file : {"app.ini", "app.log", "Log.html", "profiles.lua"})
    EXPECT_TRUE(plat::FileExists(SaveFolder() + file)) << file;
  // The manager's folder sits beside the save folder, reached through "../".
  EXPECT_TRUE(plat::FolderExists(SaveFolder() + "../Wayloft/")) << "the game manager's data folder is made";
  // The write-test file must be gone once the run has ended.
  EXPECT_FALSE(plat::FileExists(SaveFolder() + "writetest.dat"));
  EXPECT_EQ(r.liveCountAfter, 0);
}

TEST(ProgramTest, TheIniIsCopiedOnceAndKeepsWhatTheFirstRunWrote) {
  Result first = Scenario().Lua(1, kQuitAtFrame3).Run();
  ASSERT_EQ(first.exitCode, 0);
  const std::string afterFirst = testsupport::ReadFile(SaveFolder() + "app.ini");
  // Written by the quit of the first run.
  EXPECT_EQ(IniValue(afterFirst, "Windowed"), "0") << "the quit writes the window mode";

  Scenario second;
  // The second run writes a different ini into the program folder; since the save folder already
  // holds a copy, Marker must stay absent and SoundVolume must still read "1.0".
  second.WriteFile("app.ini", "[SYSTEM]\nWindowed=1\nMarker=1\n");
  second.Lua(1, kQuitAtFrame3);
  ASSERT_EQ(second.Run().exitCode, 0);
  const std::string afterSecond = testsupport::ReadFile(SaveFolder() + "app.ini");
  EXPECT_EQ(IniValue(afterSecond, "Marker"), "") << "the program folder's ini never replaces the copy";
  EXPECT_EQ(IniValue(afterSecond, "SoundVolume"), "1.0");
}

// With no desktop-size override the run must show exactly this one box and leave Windowed=0 in the
// ini.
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

// The platform's desktop-size query replaced for one scenario.
class DesktopSizeScope {
 public:
  // Installs the override for the scope's lifetime and clears it in the destructor, so a failed
  // assertion in the loop body still puts back the real query.
  explicit DesktopSizeScope(std::function<bool(int*, int*)> query) { plat::SetDesktopSizeOverride(std::move(query)); }
  ~DesktopSizeScope() { plat::SetDesktopSizeOverride(nullptr); }
};

TEST(ProgramTest, ADesktopSizeThatCannotBeReadNeverForcesFullScreen) {
  const struct {
    const char* name;
    int readableCalls;  // queries answered with 1280 x 1024 before the reads fail
  } rows[] = {
      {"never readable", 0},
      {"readable at start, unreadable when the focus comes back", 1},
  };
  // Each row runs its own scenario with a fresh override and call counter.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    int calls = 0;
    DesktopSizeScope desktop([&](int* width, int* height) {
      // The first readableCalls queries answer 1280 x 1024; every later one returns false without
      // writing width or height. With 1 the start-up read succeeds and the read on refocus fails.
      if (calls++ >= row.readableCalls) return false;
      *width = 1280;
      *height = 1024;
      return true;
    });
    bool fullScreenAfterStart = true, fullScreenAfterFocus = true;
    Scenario s;
    s.Call(1, [&] { fullScreenAfterStart = OrvexFramework::GetGameApp()->IsFullScreen(); });
    s.FocusLost(2).FocusGained(3);
    s.Call(4, [&] { fullScreenAfterFocus = OrvexFramework::GetGameApp()->IsFullScreen(); });
    s.Lua(5, kQuitAtFrame3);
    const Result r = s.Run();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_GE(calls, 2) << "the size is read at start and when the focus comes back";
    EXPECT_TRUE(r.boxes.empty()) << testing::PrintToString(r.boxes);
    EXPECT_FALSE(fullScreenAfterStart);
    EXPECT_FALSE(fullScreenAfterFocus);
    // With no forced switch the ini keeps windowed mode.
    EXPECT_EQ(IniValue(testsupport::ReadFile(SaveFolder() + "app.ini"), "Windowed"), "1");
  }
}

TEST(ProgramTest, ASaveFolderLockedByAnotherCopyEndsTheStartBeforeAnyFileIsWritten) {
  // The other copy: a lock on the save folder's lock file.
  ASSERT_TRUE(plat::CreateFolders(SaveFolder()));
  int other = -1;
  // The test takes the lock itself before the run and releases it only after Run returns, so the
  // program finds it held throughout.
  ASSERT_EQ(plat::TryLockFile(SaveFolder() + "app.lock", &other), plat::FileLock::kHeld);
  Scenario s;
  s.Lua(1, kQuitAtFrame3);
  const Result r = s.Run();
  plat::ReleaseFileLock(other);
  EXPECT_EQ(r.exitCode, 1);
  // No frame, and app.lock alone in the folder: start-up ends before any log or ini is made.
  EXPECT_EQ(r.framesRendered, 0);
  EXPECT_EQ(r.boxes, (std::vector<Box>{{"Nela Tarrow and The Sunken Vale", "The game is already running."}}));
  EXPECT_EQ(plat::ListFolder(SaveFolder()), std::vector<std::string>{"app.lock"}) << "no other file was made";
}

// The file exists with content but no process holds a lock on it, so it must not block the start.
TEST(ProgramTest, ALockFileLeftByACopyThatEndedLocksNothing) {
  Scenario s;
  s.WriteUserFile("Tavik Works/Nela Tarrow/app.lock", "left behind");
  s.Lua(1, kQuitAtFrame3);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_GE(r.LogIndex("----HINT: KES is created."), 0);
  EXPECT_EQ(testsupport::ReadFile(SaveFolder() + "app.lock"), "left behind") << "its contents are never touched";
  // The run released it: the next copy may start.
  int next = -1;
  // Taking the lock after the run shows the program let go of it.
  EXPECT_EQ(plat::TryLockFile(SaveFolder() + "app.lock", &next), plat::FileLock::kHeld);
  plat::ReleaseFileLock(next);
}

TEST(ProgramTest, NoAudioDeviceShowsTheNoticeOnceAndTheRunGoesOn) {
  Scenario s;
  // The quit runs at frame 2, so frames 0 to 2 render.
  s.NoAudioDevice().Lua(2, kQuitAtFrame3);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.framesRendered, 3);
  ASSERT_GE(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0], (Box{"Warning!", "Sound card not detected. The game will continue without audio."}));
  int notices = 0;
  // Counts every box that mentions "not detected"; the notice must appear exactly once.
  for (const Box& box : r.boxes) notices += box.text.find("not detected") != std::string::npos ? 1 : 0;
  EXPECT_EQ(notices, 1) << testing::PrintToString(r.boxes);
  EXPECT_GE(r.LogIndex("-WARNING: Audio device is NOT created."), 0);
  EXPECT_TRUE(r.HasRow("Warning", "Audio device is NOT created."));
  EXPECT_EQ(r.LogIndex("----HINT: Audio device is created."), -1);
}

TEST(ProgramTest, AnEngineThatCannotStartEndsWithStatusOneAndItsRows) {
  Scenario s;
  // An unknown video driver makes engine creation fail; no quit is scheduled because no frame
  // runs.
  s.Env("SDL_VIDEODRIVER", "no-such-driver");
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.framesRendered, 0);
  EXPECT_GE(r.LogIndex("ERORR: Error KES creating."), 0);
  EXPECT_TRUE(r.HasRow("Error", "Error KES creating."));
  EXPECT_EQ(r.LogIndex("----HINT: KES is created."), -1);
  // Even after the failed start the engine's destroyed hint is the last line.
  EXPECT_EQ(r.appLog.back(), "----HINT: KES is destroyed.");
  EXPECT_TRUE(r.HasRow("Warning", "CheckForEntityDuplication : Unsuccessful attempt to hack some data from EntityManager!"))
      << "the shut-down check finds no entity manager";
  EXPECT_EQ(r.liveCountAfter, 0);
}

TEST(ProgramTest, AMinimalFixtureFolderStartsWithoutTheShippedContent) {
  std::string ran;
  Scenario s;
  // Base runs the program on the fixture folder instead of the shipped content; frame 2's image is
  // kept for the check below.
  s.Base("tests/game/fixtures/minimal").Lua(1, "GetGameApp():EnableProfilingInfo(true)").SnapshotAfter(2);
  s.Call(1, [&] { ran = luatest::Eval("minimalStartupRan"); });
  // The profiling panel draws its bars without a font; it is set aside.
  s.Call(1, [] { OrvexFramework::GetGameApp()->GetProfilingCounter()->SetVisible(false); });
  s.Lua(3, kQuitAtFrame3);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ran, "true") << "the fixture's own start-up script ran";
  ASSERT_EQ(r.frames.count(2), 1u);
  // No fonts in the fixture: the debug texts cannot be drawn.
  for (uint32_t pixel : r.frames.at(2).image.argb) ASSERT_EQ(pixel & 0x00FFFFFFu, 0u);
}

TEST(ProgramTest, WithoutAWritableSaveFolderTheBoxShowsAndTheFilesGoToTheProgramFolder) {
  // A data folder below a plain file cannot be made, not even by root.
  testsupport::WriteTempFile("not-a-folder", "x");
  // XDG_DATA_HOME points below a plain file while this scope lives.
  testsupport::EnvScope home("XDG_DATA_HOME", (testsupport::TempDir() + "not-a-folder/data").c_str());
  Scenario s;
  s.Lua(1, kQuitAtFrame3);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_FALSE(r.boxes.empty());
  EXPECT_EQ(r.boxes[0], (Box{"Storage path error", "Unable to find suitable folder to save data"}));
  // The save folder falls back to the program folder.
  EXPECT_EQ(r.saveFolder, r.programFolder);
  for (const char* file : {"app.log", "Log.html"}) EXPECT_TRUE(plat::FileExists(r.programFolder + file)) << file;
  // The ini is its own copy: never truncated, and the quit wrote into it.
  const std::string ini = testsupport::ReadFile(r.programFolder + "app.ini");
  EXPECT_EQ(IniValue(ini, "SoundVolume"), "1.0");
  EXPECT_EQ(IniValue(ini, "Windowed"), "0");
  EXPECT_GE(r.LogIndex("----HINT: KES is destroyed."), 0);
}

TEST(ProgramTest, ALanguageWithoutItsFileEntryFallsBackToEnglish) {
  std::string exitText;
  Scenario s;
  // Language=7 has no entry under [LANGUAGES], which lists only 0.
  s.WriteFile("app.ini", "[SYSTEM]\nWindowed=0\nLanguage=7\n[LANGUAGES]\n0=data\\Text\\Nothing.txt\n");
  s.Call(1, [&] {
    const kesStringTable* table = OrvexFramework::GetGameApp()->GetStringManager()->GetTable();
    // A missing table or string gives "(none)", so the failing case prints a readable value
    // instead of crashing.
    const char* text = table ? table->GetString("EXIT") : nullptr;
    exitText = text ? text : "(none)";
  });
  s.Lua(1, kQuitAtFrame3);
  ASSERT_EQ(s.Run().exitCode, 0);
  EXPECT_EQ(exitText, "Exit");
}

TEST(ProgramTest, AnInitGroupThatDoesNotLoadIsAWarningAndTheRunGoesOn) {
  Scenario s;
  // main.res lists one texture in group 1 whose file does not exist, so the init group fails to
  // load.
  s.WriteFile("data/Resource/main.res", "Texture \"Missing\" { filename = \"data\\Textures\\none.png\" resgroup = 1 }\n");
  s.Lua(1, kQuitAtFrame3);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_GE(r.LogIndex("-WARNING: Init resource group is NOT loaded."), 0);
  EXPECT_TRUE(r.HasRow("Warning", "Init resource group is NOT loaded."));
  EXPECT_EQ(r.LogIndex("----HINT: Init resource group is loaded."), -1);
  EXPECT_GE(r.LogIndex("----HINT: KES is destroyed."), 0);
}

TEST(ProgramTest, AltEnterInForcedFullScreenIsRefusedWithAWarningMessage) {
  bool fullScreenAfter = false, profileFullScreenAfter = false;
  std::string top, question;
  Scenario s;
  // The warning on its own: a logo skipped by the key would open above it.
  s.WithoutFirstScreen();
  // A current profile that asks for windowed mode.
  s.Call(1, [] { startsequence::CurrentProfile()->SetFullScreenModeEnabled(false); });
  // Alt is pressed, then Enter with the Alt modifier held, both in frame 1.
  s.Key(1, SDLK_LALT, KMOD_LALT).Key(1, SDLK_RETURN, KMOD_LALT);
  s.Call(3, [&] {
    OrvexFramework::GameApp* app = OrvexFramework::GetGameApp();
    fullScreenAfter = app->IsFullScreen();
    profileFullScreenAfter = startsequence::CurrentProfile()->IsFullScreenModeEnabled();
    // When the top screen is not a ScriptedDialog, top and question stay empty and the checks
    // below fail rather than crash.
    if (auto* dialog = dynamic_cast<ScriptedDialog*>(app->GetEntityManager()->GetTopScreen())) {
      top = dialog->GetName();
      question = dialog->GetQuestion();
    }
  });
  s.Lua(3, kQuitAtFrame3);
  const Result r = s.Run();
  // Only the start-up's box: the refusal is a scripted message.
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(top, "MSG_WARNING");
  EXPECT_EQ(startsequence::WithoutLineFeeds(question),
            "The game cannot be switched to windowed mode because your screen resolution is not supported.");
  // The app and the profile stay full screen, although the profile had asked for windowed mode.
  EXPECT_TRUE(fullScreenAfter);
  EXPECT_TRUE(profileFullScreenAfter);
}

TEST(ProgramTest, ShutdownThenShutdownWithoutSavingInOneFrameCancelsTheQuit) {
  Scenario s;
  // The second call in the same script cancels the first, so the run goes on to the frame limit of
  // 6.
  s.FrameLimit(6).Lua(2, "GetGameApp():Shutdown(true) GetGameApp():Shutdown(false)");
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  // The run goes on to the frame limit; the harness's close then quits.
  EXPECT_GE(r.framesRendered, 6);
}

TEST(ProgramTest, ACloseRequestSavesTheWindowModeAndQuits) {
  Scenario s;
  // After the first screens, where a close request saves.
  s.WithoutFirstScreen().FrameLimit(50).CloseWindow(2);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  // Closed at frame 2, so frames 0 to 2 render.
  EXPECT_EQ(r.framesRendered, 3) << "the close request quits at the end of the next frame";
  // The close saves the window mode, here Windowed=0.
  EXPECT_EQ(IniValue(testsupport::ReadFile(SaveFolder() + "app.ini"), "Windowed"), "0");
}

TEST(ProgramTest, WithExitRequestsDisabledACloseEndsTheRunWithoutWritingAnything) {
  Scenario s;
  // Exit requests are disabled in frame 1, before the close arrives in frame 2.
  s.FrameLimit(50).Call(1, [] { OrvexFramework::GameApp::DisableExitRequests(); }).CloseWindow(2);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.framesRendered, 2) << "the window closes before the next frame";
  // Nothing was written, so the ini keeps the Windowed=1 it held before the run.
  EXPECT_EQ(IniValue(testsupport::ReadFile(SaveFolder() + "app.ini"), "Windowed"), "1");
  EXPECT_EQ(r.appLog.back(), "----HINT: KES is destroyed.");
}

TEST(ProgramTest, AQuitRequestWhileSuspendedStillEndsTheRun) {
  Scenario s;
  // With 100 ms frames and a 400-frame limit, the hook pushes SDL_QUIT once the loop suspends
  // after the focus loss; timedOut being false shows that the quit ended the run.
  s.WithoutFirstScreen().FrameMs(100).FrameLimit(400).FocusLost(1);
  s.WhileSuspended([] {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Scenario::PushEvent(e);
  });
  const Result r = s.Run();
  EXPECT_TRUE(r.suspendedSeen);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  // The quit while suspended still saves the window mode.
  EXPECT_EQ(IniValue(testsupport::ReadFile(SaveFolder() + "app.ini"), "Windowed"), "0");
}

TEST(ProgramTest, FocusLossRunsOnForOneSecondThenSuspendsUntilTheFocusReturns) {
  Scenario s;
  // At 100 ms a frame, one second is ten frames.
  s.FrameMs(100).FrameLimit(30).FocusLost(2);
  s.WhileSuspended([] { Scenario::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); });
  const Result r = s.Run();
  EXPECT_TRUE(r.suspendedSeen);
  // Lost before frame 2; ten frames of 100 ms later the timer's action runs.
  EXPECT_GE(r.framesAtFirstSuspension, 12);
  EXPECT_LE(r.framesAtFirstSuspension, 13);
  // Reaching the limit of 30 frames shows the pushed focus event resumed the loop.
  EXPECT_GE(r.framesRendered, 30) << "the loop resumed when the focus came back";
  EXPECT_EQ(r.exitCode, 0);
}

TEST(ProgramTest, ShiftBackQuoteWritesASnapshotAndBackQuoteAloneDoesNothing) {
  Scenario plain;
  // The back quote without Shift must not write a shot.
  plain.KeyPress(1, SDLK_BACKQUOTE).Lua(3, kQuitAtFrame3);
  const Result a = plain.Run();
  EXPECT_FALSE(plat::FileExists(a.programFolder + "shot000.bmp"));

  Scenario shifted;
  // DrawFrames gives an image to write; Shift is held by Key before the press that carries the
  // Shift modifier.
  shifted.DrawFrames().Key(1, SDLK_LSHIFT, KMOD_LSHIFT).KeyPress(1, SDLK_BACKQUOTE, KMOD_LSHIFT).Lua(3, kQuitAtFrame3);
  const Result b = shifted.Run();
  const std::string shot = b.programFolder + "shot000.bmp";
  ASSERT_TRUE(plat::FileExists(shot));
  // "BM" opens every BMP file.
  EXPECT_EQ(testsupport::ReadFile(shot).substr(0, 2), "BM");
}

// Scans the half-open rectangle x0..x1 by y0..y1 and masks off the alpha byte, so any pixel with a
// non-zero colour counts as lit.
bool AnyLitPixel(const programtest::Image& image, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if ((image.At(x, y) & 0x00FFFFFF) != 0) return true;
  return false;
}

// One case: whether the info is enabled, whether the GUI font is present, and whether the texts
// must appear.
struct DebugTextCase {
  const char* name;
  bool profilingInfo;
  bool guiFont;
  bool textsShown;
};

// gtest prints a parameter with PrintTo; only the case name is shown in failure messages.
void PrintTo(const DebugTextCase& c, std::ostream* os) { *os << c.name; }

class DebugTextTest : public testing::TestWithParam<DebugTextCase> {};

TEST_P(DebugTextTest, DrawsTheEntityCountAndFrameRateOnlyWithTheFlagAndTheFont) {
  Scenario s;
  // The font file is removed before the run starts.
  if (!GetParam().guiFont) s.RemoveFile("data/Font/GUIFont.fnt");
  // Without the start sequence's first screen, which would fill the frame.
  s.WithoutFirstScreen();
  // The info is switched in the second frame, after the start-up script ran.
  s.Lua(2, std::string("GetGameApp():EnableProfilingInfo(") + (GetParam().profilingInfo ? "true" : "false") + ")");
  // The custom cursor is drawn at the mouse, over the texts' corner, and
  // the profiling panel that comes with the info lies below the texts:
  // both are hidden, so that the texts are the only thing drawn.
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  // The profiling panel comes with the info; its bars are not the texts.
  bool panelShown = false;
  // Records whether enabling the info showed the panel, then hides it so its bars do not light the
  // checked area.
  s.Call(2, [&panelShown] {
    CProfilingCounter* panel = OrvexFramework::GetGameApp()->GetProfilingCounter();
    panelShown = panel->IsVisible();
    panel->SetVisible(false);
  });
  s.SnapshotAfter(2).Lua(3, kQuitAtFrame3);
  const Result r = s.Run();
  ASSERT_EQ(r.frames.count(2), 1u);
  const programtest::Image& image = r.frames.at(2).image;
  ASSERT_EQ(image.width, 1024);
  // The texts are expected within x 10..250 and y 20..90.
  const bool lit = AnyLitPixel(image, 10, 20, 250, 90);
  EXPECT_EQ(lit, GetParam().textsShown);
  // Everything from (300,100) to the far corner must stay dark in every case.
  EXPECT_FALSE(AnyLitPixel(image, 300, 100, 1024, 768)) << "nothing else is drawn";
  EXPECT_EQ(panelShown, GetParam().profilingInfo);
  // On failure the frame is saved as a PNG named after the case.
  if (HasFailure()) ADD_FAILURE() << "frame written to " << programtest::SavePng(r, 2, GetParam().name);
}

// The last argument names each instance by its case name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DebugTextTest,
    testing::Values(DebugTextCase{"profiling_info_on_with_the_font_shows_the_texts", true, true, true},
                    DebugTextCase{"profiling_info_on_without_the_font_shows_nothing", true, false, false},
                    DebugTextCase{"profiling_info_off_shows_nothing", false, true, false}),
    [](const testing::TestParamInfo<DebugTextCase>& info) { return std::string(info.param.name); });

TEST(ProgramTest, TheCustomCursorStatesFollowTheEnableCalls) {
  struct Step {
    const char* call;
    std::string expectedName;
    bool expectedEnabled;
    bool expectedHideMouse;
  };
  std::vector<std::string> failures;
  std::string fromLua;
  Scenario s;
  s.Call(1, [&] {
    OrvexFramework::GameApp* app = OrvexFramework::GetGameApp();
    KES* kes = app->GetKES();
    fromLua = luatest::Eval("GetGameApp():GetCustomCursor()");
    // The steps run in order and each checks the state its call leaves: the name set while
    // disabled is kept and shown once enabled again.
    const Step steps[] = {
        {"start", "CursorArrow", true, true},
        {"enable while enabled", "CursorArrow", true, true},
        {"disable", "CursorArrow", false, false},
        {"disable while disabled", "CursorArrow", false, false},
        {"set another name while disabled", "Hand", false, false},
        {"enable again", "Hand", true, true},
        {"set the arrow while enabled", "CursorArrow", true, true},
    };
    for (const Step& step : steps) {
      const std::string call = step.call;
      // The "start" step makes no call and checks the state as start-up left it.
      if (call == "enable while enabled" || call == "enable again") app->EnableCustomCursor(true);
      if (call == "disable" || call == "disable while disabled") app->EnableCustomCursor(false);
      if (call == "set another name while disabled") app->SetCustomCursor("Hand");
      if (call == "set the arrow while enabled") app->SetCustomCursor("CursorArrow");
      // Mismatches are collected, not asserted, so one report lists every failing step; in every
      // step the hidden system mouse must match the enabled flag.
      if (app->GetCustomCursor() != step.expectedName || app->IsCustomCursorEnabled() != step.expectedEnabled ||
          kes->System_GetStateBool(KES_HIDEMOUSE) != step.expectedHideMouse)
        failures.push_back(call + ": name " + app->GetCustomCursor() + ", enabled " +
                           std::to_string(app->IsCustomCursorEnabled()) + ", hidden system mouse " +
                           std::to_string(kes->System_GetStateBool(KES_HIDEMOUSE)));
    }
  });
  s.Lua(2, kQuitAtFrame3);
  ASSERT_EQ(s.Run().exitCode, 0);
  EXPECT_EQ(fromLua, "CursorArrow");
  EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
}

TEST(ProgramTest, SysCursorDecidesWhetherTheSystemCursorShows) {
  for (const char* value : {"0", "1"}) {
    // The save folder's copy is made only once, so it is removed to let the program-folder ini
    // written next be copied again.
    std::remove((SaveFolder() + "app.ini").c_str());  // the copy is made once: start afresh
    bool hidden = false;
    Scenario s;
    s.WriteFile("app.ini", std::string("[SYSTEM]\nWindowed=0\nSysCursor=") + value + "\n");
    s.Call(1, [&] { hidden = OrvexFramework::GetGameApp()->GetKES()->System_GetStateBool(KES_HIDEMOUSE); });
    s.Lua(1, kQuitAtFrame3);
    ASSERT_EQ(s.Run().exitCode, 0);
    // SysCursor=0 must hide the system mouse and 1 must show it.
    EXPECT_EQ(hidden, std::string(value) == "0") << "SysCursor=" << value;
  }
}

TEST(ProgramTest, TheShippedDataBootsForSecondsWithoutAnError) {
  Scenario s;
  // 50 ms frames over 80 frames are four seconds of run time.
  s.FrameMs(50).FrameLimit(80).SnapshotAfter(40);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_GE(r.framesRendered, 80);
  // The music tracks wait on the audio layer's manual output, not playing.
  ASSERT_EQ(r.frames.count(40), 1u);
  ASSERT_FALSE(r.frames.at(40).audio.empty());
  std::vector<std::string> music;
  // Sounds under data/Music/ are taken from the last device traced for frame 40, in the order
  // reported.
  for (const plat::AudioTraceSound& sound : r.frames.at(40).audio.back().sounds)
    if (sound.file.rfind("data/Music/", 0) == 0) {
      music.push_back(sound.file);
      EXPECT_FALSE(sound.playing) << sound.file;
    }
  EXPECT_EQ(music, (std::vector<std::string>{"data/Music/introStory.ogg", "data/Music/introAnimation.ogg",
                                             "data/Music/music_1.ogg", "data/Music/music_2.ogg",
                                             "data/Music/music_3.ogg", "data/Music/music_4.ogg",
                                             "data/Music/kitchen.ogg"}));
  // The last traced device must be driven manually.
  EXPECT_EQ(r.frames.at(40).audio.back().driver, "manual");
  EXPECT_TRUE(r.Rows("Error").empty()) << testing::PrintToString(r.Rows("Error"));
  EXPECT_GE(r.LogIndex("----HINT: EntityManager is destroyed (0)."), 0);
  EXPECT_EQ(r.liveCountAfter, 0);
}

TEST(ProgramTest, OneScenarioRunTwiceGivesTheSameRowsAndPixels) {
  auto run = [] {
    Scenario s;
    // The showcase is added before the steps below, which hide its panel and sparkles.
    programtest::WithShowcase(s);
    s.FrameMs(16).Lua(1, "GetGameApp():EnableProfilingInfo(true)").MouseMove(2, 300, 200).SnapshotAfter(4);
    // The profiling panel's bars show measured times, which differ from run
    // to run; the texts beside it show only counts.
    s.Call(1, [] { OrvexFramework::GetGameApp()->GetProfilingCounter()->SetVisible(false); });
    // The showcase's sparkles draw from the engine's random sequence, which
    // start-up seeds from the clock: of the showcase, they alone are hidden.
    s.Lua(3, "DemoScene.sparks:SetVisible(false)");
    s.Lua(5, kQuitAtFrame3);
    return s.Run();
  };
  const Result a = run();
  const Result b = run();
  ASSERT_EQ(a.frames.count(4), 1u);
  ASSERT_EQ(b.frames.count(4), 1u);
  // The two runs' whole pixel buffers must be equal.
  EXPECT_TRUE(a.frames.at(4).image.argb == b.frames.at(4).image.argb);
  // The mouse recorded at frame 4 still sits where the frame-2 move put it.
  EXPECT_EQ(a.frames.at(4).mouseX, 300.0f);
  EXPECT_EQ(b.frames.at(4).mouseY, 200.0f);
  // Rows are compared by level and text, one by one, in order.
  ASSERT_EQ(a.rows.size(), b.rows.size());
  for (size_t i = 0; i < a.rows.size(); ++i) {
    EXPECT_EQ(a.rows[i].level, b.rows[i].level);
    EXPECT_EQ(a.rows[i].text, b.rows[i].text);
  }
  EXPECT_EQ(a.framesRendered, b.framesRendered);
}

// The shipped start-up script only prepares: without the start sequence's
// first screen nothing is drawn and no sound starts.
TEST(ProgramTest, TheShippedStartUpScriptDrawsAndPlaysNothing) {
  Scenario s;
  // The custom cursor is hidden so it cannot light pixels in the snapshot.
  s.WithoutFirstScreen().FrameLimit(30).Lua(1, "GetGameApp():SetCustomCursorVisible(false)").SnapshotAfter(25);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.Rows("Error").empty()) << testing::PrintToString(r.Rows("Error"));
  EXPECT_TRUE(r.HasRow("Info", "Lua: GameInit.lua: start"));
  ASSERT_EQ(r.frames.count(25), 1u);
  // The whole 1024 x 768 frame must be dark.
  EXPECT_FALSE(AnyLitPixel(r.frames.at(25).image, 0, 0, 1024, 768));
  // Every sound on every traced device must show zero starts.
  for (const plat::AudioTraceDevice& device : r.frames.at(25).audio)
    for (const plat::AudioTraceSound& sound : device.sounds) EXPECT_EQ(sound.starts, 0) << sound.file;
}

}  // namespace
