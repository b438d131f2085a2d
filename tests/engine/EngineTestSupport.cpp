/*
 * Implements the engine test helpers: a controlled clock installed as the platform's clock
 * override, a log line reader, and a fixture that installs the clock before the shared headless
 * engine is set up and removes it after. The clock's tick, sleep and local-time functions all read
 * the one global TestClock, so a test moves time by changing its now field. Window, key and quit
 * events are built as SDL events addressed to the engine's window and pushed onto SDL's queue,
 * where the next loop pass finds them.
 */
#include "EngineTestSupport.h"

#include <fstream>

#include "platform/Clock.h"
#include "platform/GLDevice.h"
#include "support/test_support.h"

// SDL's X11 driver talks to the session bus (input methods, screen saver);
// libdbus keeps a little memory for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace enginetest {

namespace {
TestClock g_clock;
uint32_t g_lastRead = 0;
int g_sameReads = 0;
}  // namespace

TestClock& Clock() { return g_clock; }

void TestClock::Install() {
  plat::ClockOverride c;
  // A reading repeated more than 100 times at the same value moves the clock on by 1 ms, so a loop
  // that busy-waits for time to pass ends instead of spinning; any change of now resets the count.
  c.tickMs = [] {
    if (g_clock.now == g_lastRead) {
      if (++g_sameReads > 100) {
        ++g_clock.now;
        g_sameReads = 0;
      }
    } else {
      g_lastRead = g_clock.now;
      g_sameReads = 0;
    }
    return g_clock.now;
  };
  c.sleep = [](uint32_t ms) {
    ++g_clock.sleeps;
    g_clock.now += ms;
    if (g_clock.onSleep) g_clock.onSleep(ms);
  };
  c.localTime = [] { return g_clock.localTime; };
  plat::SetClockOverride(&c);
}

void TestClock::Uninstall() {
  plat::SetClockOverride(nullptr);
  // Back to defaults, so the next test's clock starts at 100000 with no sleep hook and no counted
  // sleeps.
  g_clock = TestClock();
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

void EngineFixture::SetUp() {
  Clock() = TestClock();
  // The clock is installed before the base SetUp creates the engine, so the engine's start time is
  // read from the test clock.
  Clock().Install();
  // Relative names (snapshots, the ini file) land in the test's folder.
  HeadlessEngineTest::SetUp();
  impl = KES_Impl::_Instance();
}

void EngineFixture::TearDown() {
  HeadlessEngineTest::TearDown();
  TestClock::Uninstall();
}

bool EngineFixture::Initiate(bool windowed, int width, int height) {
  HeadlessEngineOptions options;
  options.windowed = windowed;
  options.width = width;
  options.height = height;
  options.title = "Engine test";
  engine_.Configure(options);
  return kes->System_Initiate();
}

uint32_t EngineFixture::ReadPixel(int x, int y) {
  std::vector<uint32_t> p = impl->_Device()->ReadPixels(x, y, 1, 1);
  return p.empty() ? 0xDEADBEEF : p[0];
}

void EngineFixture::PushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(impl->m_hwnd);
  e.window.event = event;
  SDL_PushEvent(&e);
}

void EngineFixture::PushKey(SDL_Keycode sym, Uint16 mod, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = SDL_GetWindowID(impl->m_hwnd);
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

void EngineFixture::PushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

}  // namespace enginetest
