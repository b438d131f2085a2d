// Helpers for the engine object tests: a controlled clock, the shared
// headless engine made fresh for each test (its states left at the
// engine's defaults until Initiate), and injected window events.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/KES_Impl.h"
#include "engine/kes.h"
#include "platform/Clock.h"
#include "support/HeadlessEngine.h"

namespace enginetest {

// A clock that stands still until a test moves it. A busy wait that reads
// the same value many times sees it advance by 1 ms, as real time would;
// sleeping advances it by the time slept.
struct TestClock {
  uint32_t now = 100000;
  uint32_t sleeps = 0;                    // number of SleepMs calls
  std::function<void(uint32_t)> onSleep;  // called after each sleep
  plat::LocalTime localTime{2024, 3, 7, 9, 5, 4, 0, 4};
  void Install();
  static void Uninstall();
};
TestClock& Clock();

// Reads a text file into lines (without their line ends).
std::vector<std::string> ReadLines(const std::string& path);

// The engine made with its states at the engine's defaults, the test clock
// installed first; ended at the end of the test.
class EngineFixture : public HeadlessEngineTest {
 protected:
  EngineFixture() {
    engineStage = EngineStage::kCreated;
    dropEngineAtEnd = false;
  }
  void SetUp() override;
  void TearDown() override;

  // Sets the states every test uses (a small screen, no sound, the log in
  // the test's folder) and starts the engine.
  bool Initiate(bool windowed = true, int width = 64, int height = 48);
  std::vector<std::string> LogLines() const { return ReadLines(LogPath()); }
  uint32_t ReadPixel(int x, int y);

  void PushWindowEvent(Uint8 event);
  void PushKey(SDL_Keycode sym, Uint16 mod, bool down = true);
  void PushQuit();

  KES_Impl* impl = nullptr;
};

}  // namespace enginetest
