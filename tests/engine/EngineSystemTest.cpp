// The engine object: creation and references, the state table, the engine
// log, the frame loop's errors, timing and callbacks, and screenshots.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Files.h"
#include "platform/GLDevice.h"
#include "platform/Launch.h"
#include "support/test_support.h"

using enginetest::Clock;
using enginetest::EngineFixture;
using enginetest::ReadLines;

namespace {

// ---- Creation and references ----

TEST(EngineObject, CreateChecksTheVersionAndCountsReferences) {
  // Any version other than KES_VERSION, zero included, makes kesCreate answer null without
  // creating the singleton.
  EXPECT_EQ(kesCreate(0x181), nullptr);
  EXPECT_EQ(kesCreate(0), nullptr);
  EXPECT_EQ(KES_Impl::_Instance(), nullptr) << "a refused version creates nothing";

  // A second kesCreate returns the same object with one more reference, so a state set through one
  // pointer is seen through the other until the last Release destroys it.
  KES* a = kesCreate(KES_VERSION);
  KES* b = kesCreate(KES_VERSION);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  a->System_SetStateInt(KES_SCREENWIDTH, 321);
  a->Release();
  ASSERT_NE(KES_Impl::_Instance(), nullptr) << "one reference is left";
  EXPECT_EQ(b->System_GetStateInt(KES_SCREENWIDTH), 321);
  b->Release();
  EXPECT_EQ(KES_Impl::_Instance(), nullptr);

  // After the last Release a new kesCreate builds a fresh object, so the width set earlier is gone
  // and the default 800 returns.
  KES* c = kesCreate(KES_VERSION);
  EXPECT_EQ(c->System_GetStateInt(KES_SCREENWIDTH), 800) << "a new object starts from the defaults";
  c->Release();
}

// ---- The state table ----

bool Callback() { return false; }

// Selects which typed getter and setter a row exercises; Get and Set cast the plain int state to
// that kind's enum.
enum Kind { kBool, kFunc, kHwnd, kInt, kString };

// One state's default, the value written before Initiate, and what reading it back must give; a
// readBack that differs from setValue marks a state whose setter is ignored or whose getter
// answers a fixed value.
struct StateRow {
  int state;
  Kind kind;
  long long defaultValue;  // bool/int value; for func/hwnd/string 0 means null
  long long setValue;      // value set before the window exists
  long long readBack;      // what the getter then answers
};

// Reduces every kind to a number so rows compare alike: bools and ints as themselves, pointers as
// 1 when non-null and 0 when null, so the exact function, handle or string is not checked here.
long long Get(KES* kes, Kind kind, int state) {
  switch (kind) {
    case kBool:
      return kes->System_GetStateBool(kesBoolState(state));
    case kFunc:
      return kes->System_GetStateFunc(kesFuncState(state)) != nullptr;
    case kHwnd:
      return kes->System_GetStateHwnd(kesHwndState(state)) != nullptr;
    case kInt:
      return kes->System_GetStateInt(kesIntState(state));
    case kString:
      return kes->System_GetStateString(kesStringState(state)) != nullptr;
  }
  return -1;
}

// Turns a row's number back into a value of the kind: non-zero gives true, Callback, a fixed
// handle or the name x.txt; zero gives false or null. Ints are narrowed to int.
void Set(KES* kes, Kind kind, int state, long long value) {
  switch (kind) {
    case kBool:
      kes->System_SetStateBool(kesBoolState(state), value != 0);
      break;
    case kFunc:
      kes->System_SetStateFunc(kesFuncState(state), value ? Callback : nullptr);
      break;
    case kHwnd:
      kes->System_SetStateHwnd(kesHwndState(state), value ? reinterpret_cast<kesHWND>(0x1234) : nullptr);
      break;
    case kInt:
      kes->System_SetStateInt(kesIntState(state), int(value));
      break;
    case kString:
      kes->System_SetStateString(kesStringState(state), value ? "x.txt" : nullptr);
      break;
  }
}

TEST_F(EngineFixture, StateTableDefaultsKindsAndSetRules) {
  const StateRow rows[] = {
      {KES_WINDOWED, kBool, 0, 1, 1},
      {KES_ZBUFFER, kBool, 0, 1, 1},
      {KES_TEXTUREFILTER, kBool, 1, 0, 0},
      {KES_USESOUND, kBool, 1, 0, 0},
      {KES_DONTSUSPEND, kBool, 0, 1, 1},
      {KES_HIDEMOUSE, kBool, 1, 0, 0},
      {7, kBool, 0, 1, 0},                // accepted and ignored
      {KES_ADAPTIVEFPS, kBool, 0, 1, 0},  // always reads false
      {KES_FRAMEFUNC, kFunc, 0, 1, 1},
      {KES_RENDERFUNC, kFunc, 0, 1, 1},
      {KES_FOCUSLOSTFUNC, kFunc, 0, 1, 1},
      {KES_FOCUSGAINFUNC, kFunc, 0, 1, 1},
      {KES_GFXRESTOREFUNC, kFunc, 0, 1, 0},  // stored, reads null
      {KES_EXITFUNC, kFunc, 0, 1, 1},
      {KES_MODECHANGEDFUNC, kFunc, 0, 1, 0},   // stored, reads null
      {KES_MODECHANGINGFUNC, kFunc, 0, 1, 0},  // stored, reads null
      {KES_HWND, kHwnd, 0, 1, 0},              // not settable
      {KES_HWNDPARENT, kHwnd, 0, 1, 1},
      {KES_SCREENWIDTH, kInt, 800, 1024, 1024},
      {KES_SCREENHEIGHT, kInt, 600, 768, 768},
      {KES_SCREENBPP, kInt, 32, 16, 16},
      {KES_SAMPLERATE, kInt, 44100, 22050, 22050},
      {KES_FXVOLUME, kInt, 100, 40, 40},
      {KES_MUSVOLUME, kInt, 100, 41, 41},
      {KES_STREAMVOLUME, kInt, 100, 42, 42},
      {KES_FPS, kInt, 0, 60, 60},
      {KES_POWERSTATUS, kInt, -2, 50, -2},  // not settable
      {KES_ICON, kString, 0, 1, 1},
      {KES_INIFILE, kString, 0, 1, 1},
      {KES_LOGFILE, kString, 0, 1, 1},
  };
  // For each row: the default, then set and read back, then writes of 1 through every other kind,
  // which must read 0 and leave the row's own value as it was.
  for (const StateRow& r : rows) {
    SCOPED_TRACE("state " + std::to_string(r.state));
    EXPECT_EQ(Get(kes, r.kind, r.state), r.defaultValue);
    Set(kes, r.kind, r.state, r.setValue);
    EXPECT_EQ(Get(kes, r.kind, r.state), r.readBack);
    // A setter or getter of another kind ignores the number.
    for (Kind other : {kBool, kFunc, kHwnd, kInt, kString}) {
      if (other == r.kind) continue;
      Set(kes, other, r.state, 1);
      EXPECT_EQ(Get(kes, other, r.state), 0) << "kind " << other;
    }
    EXPECT_EQ(Get(kes, r.kind, r.state), r.readBack);
  }
  // The title is checked apart from the rows because its default is compared by content, not by
  // null-ness.
  EXPECT_STREQ(kes->System_GetStateString(KES_TITLE), "KES");
  // Numbers outside the state table are refused by every kind: each getter answers 0 and no setter
  // stores anything.
  for (int outside : {0, 54, 1000})
    for (Kind k : {kBool, kFunc, kHwnd, kInt, kString}) EXPECT_EQ(Get(kes, k, outside), 0);
}

TEST_F(EngineFixture, StringStatesAreCopiedOrMadeIntoPaths) {
  char title[] = "My game";
  kes->System_SetStateString(KES_TITLE, title);
  // The title is copied when set: changing the caller's buffer afterwards leaves the stored title
  // unchanged.
  title[0] = 'X';
  EXPECT_STREQ(kes->System_GetStateString(KES_TITLE), "My game");

  const char* icon = "icon.bmp";
  kes->System_SetStateString(KES_ICON, icon);
  EXPECT_EQ(kes->System_GetStateString(KES_ICON), icon) << "the icon pointer is kept as given";

  // A relative ini name is joined to the application folder, which the fixture places in the
  // test's temp folder; setting null clears the state.
  kes->System_SetStateString(KES_INIFILE, "app.ini");
  EXPECT_EQ(std::string(kes->System_GetStateString(KES_INIFILE)), testsupport::TempDir() + "app.ini");
  kes->System_SetStateString(KES_INIFILE, nullptr);
  EXPECT_EQ(kes->System_GetStateString(KES_INIFILE), nullptr);
}

TEST_F(EngineFixture, LogFileIsEmptiedWhenSetAndUnsetWhenItCannotBeMade) {
  const std::string path = testsupport::WriteTempFile("old.log", "left over\n");
  // With no log file set, System_Log writes nowhere and the old file keeps its text.
  kes->System_Log("not written: %d", 1);  // no log file yet
  EXPECT_EQ(testsupport::ReadFile(path), "left over\n");

  // Setting the log file empties it at once, before any line is logged.
  kes->System_SetStateString(KES_LOGFILE, path.c_str());
  EXPECT_EQ(testsupport::ReadFile(path), "");
  // Each call is formatted printf-style and written as one line ending in a newline.
  kes->System_Log("%s %d", "line", 2);
  kes->System_Log("second");
  EXPECT_EQ(testsupport::ReadFile(path), "line 2\nsecond\n");

  // A log file that cannot be created, its folder missing, clears the state to null instead of
  // keeping the path.
  kes->System_SetStateString(KES_LOGFILE, (testsupport::TempDir() + "no/such/folder/x.log").c_str());
  EXPECT_EQ(kes->System_GetStateString(KES_LOGFILE), nullptr);
}

TEST_F(EngineFixture, LogAndErrorTextTakeLongMessagesWhole) {
  kes->System_SetStateString(KES_LOGFILE, LogPath().c_str());
  // A 5000-character name checks that neither the error text nor a formatted log line is cut at a
  // fixed buffer size.
  const std::string longName(5000, 'n');
  impl->_PostError("Can't load resource: " + longName);
  EXPECT_EQ(std::string(kes->System_GetErrorMessage()), "Can't load resource: " + longName);
  kes->System_Log("%s|%s", longName.c_str(), longName.c_str());
  auto lines = LogLines();
  // The posted error is logged too, so the formatted line is the second of two.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], longName + "|" + longName);
}

TEST_F(EngineFixture, FpsStateGivesTheFixedDelta) {
  const struct {
    int fps;
    uint32_t fixedDelta;
  } rows[] = {{300, 3}, {60, 16}, {1, 1000}, {0, 0}, {-1, 0}, {-7, 0}, {1000, 1}, {2000, 0}};
  for (const auto& r : rows) {
    kes->System_SetStateInt(KES_FPS, r.fps);
    EXPECT_EQ(impl->m_fixedDelta, r.fixedDelta) << r.fps;
    EXPECT_EQ(kes->System_GetStateInt(KES_FPS), r.fps);
  }
}

TEST_F(EngineFixture, DeviceStatesAreFrozenOnceTheDeviceExists) {
  // Once Initiate has made the device, the width, height, bpp, z-buffer and parent-window setters
  // are ignored, and the getters report the device's actual 64x48 at 32 bits.
  ASSERT_TRUE(Initiate());
  kes->System_SetStateInt(KES_SCREENWIDTH, 1024);
  kes->System_SetStateInt(KES_SCREENHEIGHT, 768);
  kes->System_SetStateInt(KES_SCREENBPP, 16);
  kes->System_SetStateBool(KES_ZBUFFER, true);
  kes->System_SetStateHwnd(KES_HWNDPARENT, reinterpret_cast<kesHWND>(0x1234));
  EXPECT_EQ(kes->System_GetStateInt(KES_SCREENWIDTH), 64);
  EXPECT_EQ(kes->System_GetStateInt(KES_SCREENHEIGHT), 48);
  EXPECT_EQ(kes->System_GetStateInt(KES_SCREENBPP), 32) << "set from the back-buffer format";
  EXPECT_FALSE(kes->System_GetStateBool(KES_ZBUFFER));
  EXPECT_EQ(kes->System_GetStateHwnd(KES_HWNDPARENT), nullptr);
  // KES_HWND, which no setter changes, now answers the window that Initiate made.
  EXPECT_EQ(kes->System_GetStateHwnd(KES_HWND), impl->m_hwnd);
  EXPECT_NE(impl->m_hwnd, nullptr);

  // Inside a scene neither the mode nor the frame rate changes.
  ASSERT_TRUE(kes->Gfx_BeginScene());
  // Between Gfx_BeginScene and Gfx_EndScene the windowed and fps setters are ignored, so the
  // window stays windowed and fps keeps its default 0.
  kes->System_SetStateBool(KES_WINDOWED, false);
  kes->System_SetStateInt(KES_FPS, 300);
  EXPECT_TRUE(kes->System_GetStateBool(KES_WINDOWED));
  EXPECT_EQ(kes->System_GetStateInt(KES_FPS), 0);
  kes->Gfx_EndScene();
}

TEST_F(EngineFixture, TitleReachesTheWindowAsUtf8) {
  ASSERT_TRUE(Initiate());
  // The title's bytes are converted to UTF-8 before SDL receives them: ASCII passes through and
  // each of the two high bytes becomes a multi-byte sequence.
  kes->System_SetStateString(KES_TITLE, "Caf\xE9 \x80");
  EXPECT_STREQ(SDL_GetWindowTitle(impl->m_hwnd), "Caf\xC3\xA9 \xE2\x82\xAC");
}

// ---- The engine log of start-up and shut-down ----

TEST_F(EngineFixture, StartUpAndShutDownLogLinesInOrder) {
  ASSERT_TRUE(Initiate());
  // Shutdown appends the closing lines and destroys the window, which the final KES_HWND check
  // confirms.
  kes->System_Shutdown();
  // Each entry is a regular expression matched against the whole line; the date comes from the
  // test clock's fixed local time, and the other rows accept any kernel release, memory sizes and
  // OpenGL strings.
  const std::vector<std::string> expected = {
      "KES Started..",
      "",
      "KES version: 1.80",
      "Date: 07.03.2024, 09:05:04",
      "",
      "Application: Engine test",
      "OS: Linux \\d+\\.\\d+\\.\\d+",
      "Memory: [1-9]\\d*K total, \\d+K free",
      "",
      "OpenGL Renderer: .+",
      "Description: .+ OpenGL \\d+\\.\\d+.*",
      "Version: \\d+\\.\\d+\\.\\d+\\.\\d+",
      "MaxSimultaneousTextures: 2",
      "Mode: 64 x 48 x X8R8G8B8",
      "",
      "Init done.",
      "",
      "",
      "Finishing..",
      "The End.",
  };
  std::vector<std::string> lines = LogLines();
  // The count is checked first, so a missing or extra line prints the whole log instead of a
  // misaligned comparison.
  ASSERT_EQ(lines.size(), expected.size()) << testsupport::ReadFile(LogPath());
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_TRUE(std::regex_match(lines[i], std::regex(expected[i]))) << i << ": " << lines[i];
  EXPECT_EQ(kes->System_GetStateHwnd(KES_HWND), nullptr);
}

// The rows that describe the system name what runs: the kernel's release,
// and the OpenGL implementation's renderer, vendor and version.
TEST_F(EngineFixture, SystemRowsNameLinuxAndTheOpenGLImplementation) {
  ASSERT_TRUE(Initiate());
  const std::vector<std::string> lines = LogLines();
  // Answers what follows the first line starting with the prefix, or a marker that no expected
  // value can equal.
  const auto row = [&](const std::string& start) {
    for (const std::string& line : lines)
      if (line.rfind(start, 0) == 0) return line.substr(start.size());
    return std::string("(no row)");
  };
  utsname system{};
  ASSERT_EQ(uname(&system), 0);
  std::smatch release;
  const std::string kernel = system.release;
  // The kernel release may carry only two numbers; a missing third is logged as 0, so a release of
  // 6.1 gives Linux 6.1.0.
  ASSERT_TRUE(std::regex_search(kernel, release, std::regex("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"))) << kernel;
  const std::string build = release[3].matched ? release[3].str() : "0";
  EXPECT_EQ(row("OS: "), "Linux " + release[1].str() + "." + release[2].str() + "." + build);

  const plat::AdapterInfo adapter = impl->_Device()->GetAdapterInfo();
  // The renderer row must be the device's own driver name, read from the same adapter info.
  EXPECT_EQ(row("OpenGL Renderer: "), adapter.driver);
  EXPECT_FALSE(adapter.driver.empty());
  // The description holds the vendor and the whole version text, whose
  // leading numbers are the Version row.
  std::smatch version;
  const std::string description = row("Description: ");
  // The Version row is the description's leading major.minor[.patch] with a trailing .0, so OpenGL
  // 4.6 gives 4.6.0.0.
  ASSERT_TRUE(std::regex_match(description, version, std::regex(".+ OpenGL (\\d+)\\.(\\d+)(?:\\.(\\d+))?( .*)?")))
      << description;
  EXPECT_EQ(row("Version: "), version[1].str() + "." + version[2].str() + "." +
                                  (version[3].matched ? version[3].str() : "0") + ".0");
  // No line may carry the name of another platform or graphics API.
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("Windows"), std::string::npos) << line;
    EXPECT_EQ(line.find("D3D"), std::string::npos) << line;
  }
}

TEST_F(EngineFixture, LastReleaseShutsTheEngineDown) {
  ASSERT_TRUE(Initiate());
  // The second kesCreate only adds a reference; releasing it leaves the engine running and the log
  // without its last line, and the final Release shuts down and writes The End.
  KES* second = kesCreate(KES_VERSION);
  second->Release();
  EXPECT_NE(LogLines().back(), "The End.");
  kes->Release();
  EXPECT_EQ(KES_Impl::_Instance(), nullptr);
  EXPECT_EQ(LogLines().back(), "The End.");
}

// ---- The frame loop ----

struct LoopRecord {
  std::string calls;
  std::vector<float> deltas, times;
  std::vector<int> fps;
  std::vector<uint32_t> frameMs;  // clock advance per frame (the frame's cost)
  size_t frames = 0;
  // The frame function returns true, ending System_Start, once frames reaches this count.
  size_t stopAfter = 0;
};
LoopRecord g_loop;

// Records the timer values the loop set before this frame, then advances the test clock by this
// frame's cost so that the next delta includes it; frames past the end of frameMs cost nothing.
bool RecordingFrame() {
  KES* kes = KES_Impl::_Instance();
  g_loop.calls += 'F';
  g_loop.deltas.push_back(kes->Timer_GetDelta());
  g_loop.times.push_back(kes->Timer_GetTime());
  g_loop.fps.push_back(kes->Timer_GetFPS());
  if (g_loop.frames < g_loop.frameMs.size()) Clock().now += g_loop.frameMs[g_loop.frames];
  return ++g_loop.frames >= g_loop.stopAfter;
}
bool RecordingRender() {
  g_loop.calls += 'R';
  return false;
}

TEST_F(EngineFixture, StartWithoutInitiateOrFrameFunctionFails) {
  kes->System_SetStateString(KES_LOGFILE, LogPath().c_str());
  kes->System_SetStateFunc(KES_FRAMEFUNC, RecordingFrame);
  // Start without Initiate fails, and its error is the only log line, because the log file set
  // before Initiate already receives it.
  EXPECT_FALSE(kes->System_Start());
  EXPECT_STREQ(kes->System_GetErrorMessage(), "System_Start: System_Initiate wasn't called");
  EXPECT_EQ(LogLines(), std::vector<std::string>{"System_Start: System_Initiate wasn't called"});

  ASSERT_TRUE(Initiate());
  // Clearing the frame function after Initiate is the second refusal.
  kes->System_SetStateFunc(KES_FRAMEFUNC, nullptr);
  EXPECT_FALSE(kes->System_Start());
  EXPECT_STREQ(kes->System_GetErrorMessage(), "System_Start: No frame function defined");
  EXPECT_EQ(LogLines().back(), "System_Start: No frame function defined");
}

struct TimingCase {
  const char* name;
  int fps;
  uint32_t firstMs;               // time between start-up and the first frame
  std::vector<uint32_t> frameMs;  // time each frame takes
  std::vector<float> deltas;      // Timer_GetDelta seen by each frame
};

TEST_F(EngineFixture, FrameDeltasUnderAControlledClock) {
  const TimingCase cases[] = {
      // No cap: every pass of at least 1 ms runs a frame; a stall counts 0.01 s.
      {"uncapped", 0, 16, {20, 500, 1, 200, 201}, {0.016f, 0.020f, 0.01f, 0.001f, 0.2f, 0.01f}},
      // 300 frames per second: 3 ms apart at least; a stall counts 0.003 s.
      {"fixed 3 ms", 300, 5, {1, 500, 7, 2}, {0.005f, 0.003f, 0.003f, 0.007f, 0.003f}},
  };
  ASSERT_TRUE(Initiate());
  kes->System_SetStateFunc(KES_FRAMEFUNC, RecordingFrame);
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    kes->System_SetStateInt(KES_FPS, c.fps);
    g_loop = LoopRecord();
    g_loop.frameMs = c.frameMs;
    g_loop.stopAfter = c.deltas.size();
    // Rewinding start time and game time makes Timer_GetTime start at 0, so it must equal the
    // running sum of deltas.
    impl->m_t0 = Clock().now;
    impl->m_time = 0;
    // This gap before the first frame becomes that frame's delta.
    Clock().now += c.firstMs;
    ASSERT_TRUE(kes->System_Start());
    ASSERT_EQ(g_loop.deltas.size(), c.deltas.size());
    float sum = 0;
    for (size_t i = 0; i < c.deltas.size(); ++i) {
      EXPECT_NEAR(g_loop.deltas[i], c.deltas[i], 1e-6) << "frame " << i;
      sum += c.deltas[i];
      EXPECT_NEAR(g_loop.times[i], sum, 1e-5) << "frame " << i;
    }
  }
}

TEST_F(EngineFixture, FramesPerSecondCountsCompleteWindows) {
  ASSERT_TRUE(Initiate());
  kes->System_SetStateFunc(KES_FRAMEFUNC, RecordingFrame);
  g_loop = LoopRecord();
  g_loop.frameMs.assign(30, 100);
  g_loop.stopAfter = 24;
  // The clock is placed 100 ms after the engine's start time, matching the 100 ms between frames.
  Clock().now = impl->m_t0 + 100;
  ASSERT_TRUE(kes->System_Start());
  // Frames 100 ms apart: the first window closes on the frame after 1000 ms
  // have passed (the 11th); it counted 10 frames. The next closes on the 22nd.
  std::vector<int> expected(24, 0);
  // Frames at indices 0 to 9 see 0 because no window has closed yet; from index 10 on, each closed
  // window counted 10 frames.
  for (size_t i = 10; i < 24; ++i) expected[i] = 10;
  EXPECT_EQ(g_loop.fps, expected);
}

// Frames that cost 1 ms each, until three seconds of game time have
// passed: what the frame loop's sleeps made of the last of them.
struct PacedRun {
  int framesInLastSecond = 0;
  float smallestLastDelta = 1, largestLastDelta = 0;
  uint32_t sleptInLastSecond = 0;  // ms, through the replaceable clock
  float gameTime = 0;
  uint32_t clockTime = 0;  // ms from the start of the loop
};
PacedRun g_paced;
uint32_t g_pacedStart = 0;

// Counts only frames whose game time is past 2 s, leaving the first two seconds for the loop to
// measure its pace; each frame costs 1 ms of clock, and the loop stops once game time reaches 3 s.
bool PacedFrame() {
  KES* kes = KES_Impl::_Instance();
  const float time = kes->Timer_GetTime();
  if (time > 2.0f) {
    ++g_paced.framesInLastSecond;
    g_paced.smallestLastDelta = std::min(g_paced.smallestLastDelta, kes->Timer_GetDelta());
    g_paced.largestLastDelta = std::max(g_paced.largestLastDelta, kes->Timer_GetDelta());
  }
  Clock().now += 1;
  g_paced.gameTime = time;
  g_paced.clockTime = Clock().now - g_pacedStart;
  return time >= 3.0f;
}

TEST_F(EngineFixture, QuietScreenSleepsToAboutSixtyFramesWhereTheDisplayDoesNotSynchronise) {
  ASSERT_TRUE(Initiate());
  kes->System_SetStateFunc(KES_FRAMEFUNC, PacedFrame);
  // The offscreen display never makes presenting wait, whether or not the
  // driver takes the request: with it the loop sleeps to about 60 frames
  // a second (16 ms apart), at the latest once a second has shown how fast
  // frames come; without it (or with a fixed cap) it never sleeps that way.
  for (const int fps : {int(KESFPS_VSYNC), 0}) {
    SCOPED_TRACE(fps);
    const bool synchronised = fps == KESFPS_VSYNC;
    kes->System_SetStateInt(KES_FPS, fps);
    g_paced = PacedRun();
    // Sleeps are totalled only in the last second, the same span the frame counts cover.
    Clock().onSleep = [](uint32_t ms) {
      if (g_paced.gameTime > 2.0f) g_paced.sleptInLastSecond += ms;
    };
    // Start time, fps window start and counters are reset so each pass measures from its own
    // start.
    impl->m_t0 = impl->m_t0fps = g_pacedStart = Clock().now;
    impl->m_time = 0;
    impl->m_fps = impl->m_cfps = 0;
    ASSERT_TRUE(kes->System_Start());
    Clock().onSleep = nullptr;
    if (synchronised) {
      // About 60 frames in the last second, each 16 ms apart.
      EXPECT_GE(g_paced.framesInLastSecond, 56);
      EXPECT_LE(g_paced.framesInLastSecond, 64);
      EXPECT_NEAR(g_paced.smallestLastDelta, 0.016f, 1e-4);
      EXPECT_NEAR(g_paced.largestLastDelta, 0.016f, 1e-4);
      // The frame costs 1 ms; the rest of each 16 is slept.
      EXPECT_GE(g_paced.sleptInLastSecond, 850u);
    } else {
      // Without the synchronise request the 1 ms frames run back to back, well over 300 in a
      // second, and nothing is slept.
      EXPECT_GT(g_paced.framesInLastSecond, 300);
      EXPECT_EQ(g_paced.sleptInLastSecond, 0u);
    }
    // Game time follows the clock whatever the pace: timed behaviour keeps
    // its speed.
    EXPECT_NEAR(g_paced.gameTime * 1000.0f, float(g_paced.clockTime), 20.0f);
  }
}

TEST(AdaptiveSmoother, ExtraDelayFromTheSmoothedFrameCost) {
  const struct {
    std::vector<uint32_t> costs;
    uint32_t fixed;
    uint32_t delay;  // after the last cost
  } rows[] = {
      {{}, 0, 0},
      {{0, 0, 0}, 0, 0},         // no cost, no period
      {{20}, 0, 1},              // cost 1.0: period 1
      {{100, 100}, 0, 9},        // 5, then 9.75: period 9 / (1 - 1/1000) = 9
      {{40, 40, 40, 40}, 5, 2},  // 7.42: period 7, less the fixed delta 5
      {{400, 100}, 0, 52},       // 20 is above 15 and a jump to 100 pulls fast: 52
      {{400, 100, 50}, 0, 52},   // a slightly cheaper frame barely moves it: 51.998 -> 51 / 0.969
      {{400, 100, 50}, 60, 0},   // a fixed delta above the period leaves no extra delay
  };
  for (const auto& r : rows) {
    CAdaptiveSmoother s;
    uint32_t delay = 0;
    // A fresh smoother for each row; only the delay returned after the last cost is checked, and a
    // row with no costs leaves it 0.
    for (uint32_t c : r.costs) delay = s.Update(c, r.fixed);
    EXPECT_EQ(delay, r.delay) << r.costs.size() << " costs, fixed " << r.fixed;
  }
}

bool g_innerRan = false;
bool InnerFrame();
// On its second frame it swaps in InnerFrame and runs a nested System_Start, then restores itself;
// the outer loop ends on its third frame.
bool NestingFrame() {
  KES* kes = KES_Impl::_Instance();
  g_loop.calls += 'F';
  Clock().now += 10;
  ++g_loop.frames;
  if (g_loop.frames == 2) {
    kes->System_SetStateFunc(KES_FRAMEFUNC, InnerFrame);
    EXPECT_TRUE(kes->System_Start());
    kes->System_SetStateFunc(KES_FRAMEFUNC, NestingFrame);
  }
  return g_loop.frames >= 3;
}
bool InnerFrame() {
  g_loop.calls += 'I';
  Clock().now += 10;
  // Kept across calls, so InnerFrame answers true on every second call and the nested loop runs
  // two inner frames.
  static int inner = 0;
  g_innerRan = true;
  return ++inner % 2 == 0;
}

TEST_F(EngineFixture, FrameAndRenderOrderWithANestedLoop) {
  ASSERT_TRUE(Initiate());
  g_loop = LoopRecord();
  kes->System_SetStateFunc(KES_FRAMEFUNC, NestingFrame);
  kes->System_SetStateFunc(KES_RENDERFUNC, RecordingRender);
  Clock().now += 10;
  ASSERT_TRUE(kes->System_Start());
  // The frame that answers true ends its loop before its render; the inner
  // loop runs inside the outer frame, which then renders as usual.
  EXPECT_EQ(g_loop.calls, "FRFIRIRF");
  EXPECT_TRUE(g_innerRan);
  // Once the outer loop returns, the nesting depth is back at 0 and the engine is inactive.
  EXPECT_EQ(impl->m_nesting, 0);
  EXPECT_FALSE(impl->m_active);
}

// ---- Screenshots ----

struct Bmp {
  int width = 0, height = 0, bits = 0;
  std::string data;
  uint32_t Pixel(int x, int y) const {  // ARGB with alpha 0xFF, y from the top
    // Rows are padded to a multiple of 4 bytes and stored bottom-up after the 54-byte header, so
    // row y from the top lies at height-1-y; 64 pixels at 24 bits make a 192-byte row. Each
    // pixel's bytes are blue, green, red.
    const int row = (width * bits / 8 + 3) & ~3;
    const size_t at = 54 + size_t(height - 1 - y) * size_t(row) + size_t(x) * size_t(bits / 8);
    auto b = [&](size_t i) { return uint32_t(uint8_t(data[at + i])); };
    return 0xFF000000u | b(2) << 16 | b(1) << 8 | b(0);
  }
};
Bmp ReadSnapshotBmp(const std::string& path) {
  Bmp bmp;
  bmp.data = testsupport::ReadFile(path);
  if (bmp.data.size() < 54 || bmp.data.compare(0, 2, "BM") != 0) return bmp;
  // Reads a little-endian 32-bit header field; the bit depth below is a 16-bit little-endian
  // field.
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(bmp.data[at + size_t(i)]);
    return v;
  };
  bmp.width = int(u32(18));
  bmp.height = int(u32(22));
  bmp.bits = int(uint8_t(bmp.data[28]) | uint8_t(bmp.data[29]) << 8);
  return bmp;
}

TEST_F(EngineFixture, SnapshotNumbersAfterTheExistingShotsAndNeverOverwrites) {
  const struct {
    std::vector<std::string> existing;
    std::string written;
  } rows[] = {
      {{}, "shot000.bmp"},
      {{"shot000.bmp", "shot001.bmp"}, "shot002.bmp"},
      {{"shot000.bmp", "shot002.bmp"}, "shot003.bmp"},  // a gap: the count names an existing file
      {{"shot001.bmp"}, "shot002.bmp"},
      {{"SHOT000.BMP", "shotabc.bmp", "shot0000.bmp", "other.bmp"}, "shot002.bmp"},
  };
  ASSERT_TRUE(Initiate());
  // One cleared frame gives every snapshot a known colour, checked at two opposite corners.
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF204080);
  kes->Gfx_EndScene();
  int n = 0;
  for (const auto& r : rows) {
    const std::string folder = "shots" + std::to_string(n++) + "/";
    // Each row gets its own folder as the application path, where unnamed snapshots are written.
    impl->m_appPath = testsupport::TempDir() + folder;
    plat::CreateFolders(impl->m_appPath);
    for (const std::string& name : r.existing) testsupport::WriteTempFile(folder + name, "keep");
    kes->System_Snapshot();
    std::vector<std::string> names = plat::ListFolder(impl->m_appPath);
    // Exactly one new file appears, and every existing file still holds its text.
    EXPECT_EQ(names.size(), r.existing.size() + 1) << folder;
    for (const std::string& name : r.existing)
      EXPECT_EQ(testsupport::ReadFile(impl->m_appPath + name), "keep");
    Bmp bmp = ReadSnapshotBmp(impl->m_appPath + r.written);
    ASSERT_EQ(bmp.width, 64) << r.written;
    EXPECT_EQ(bmp.height, 48);
    EXPECT_EQ(bmp.Pixel(0, 0), 0xFF204080u);
    EXPECT_EQ(bmp.Pixel(63, 47), 0xFF204080u);
  }
}

TEST_F(EngineFixture, SnapshotThatCannotBeWrittenIsReported) {
  ASSERT_TRUE(Initiate());
  // With the folder missing the write fails; the error names the full path and is also the last
  // log line.
  impl->m_appPath = testsupport::TempDir() + "missing/";
  kes->System_Snapshot();
  EXPECT_EQ(std::string(kes->System_GetErrorMessage()),
            "System_Snapshot: Can't write file " + testsupport::TempDir() + "missing/shot000.bmp");
  EXPECT_EQ(LogLines().back(), kes->System_GetErrorMessage());

  // A named snapshot does not replace an existing file either.
  const std::string named = testsupport::WriteTempFile("named.bmp", "mine");
  kes->System_Snapshot(named.c_str());
  EXPECT_EQ(testsupport::ReadFile(named), "mine");
  EXPECT_EQ(std::string(kes->System_GetErrorMessage()), "System_Snapshot: Can't write file " + named);
}

TEST_F(EngineFixture, SnapshotWithoutDeviceSavesNothing) {
  // Without Initiate no device exists, so nothing is written to the test folder.
  kes->System_Snapshot();
  EXPECT_TRUE(plat::ListFolder(testsupport::TempDir()).empty());
}

// ---- Launch ----

TEST_F(EngineFixture, LaunchHandsTheTargetToTheDesktop) {
  std::vector<std::string> opened;
  // Records each target and refuses any that contains the word refused; spaces and semicolons
  // reach it unchanged, and a null target returns false without reaching it.
  plat::SetLaunchOverride([&](const std::string& target) {
    opened.push_back(target);
    return target.find("refused") == std::string::npos;
  });
  EXPECT_TRUE(kes->System_Launch("http://example.invalid/a b;c"));
  EXPECT_FALSE(kes->System_Launch("https://refused.invalid/"));
  EXPECT_FALSE(kes->System_Launch(nullptr));
  plat::SetLaunchOverride(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{"http://example.invalid/a b;c", "https://refused.invalid/"}));
}

}  // namespace
