// A fixture for tests of engine classes: the shared headless engine, not
// started (no window), whose log file lies in the test's own folder.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/kes.h"
#include "support/HeadlessEngine.h"
#include "support/test_support.h"

class EngineLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.Open();
    kes_ = engine_.kes;
    logPath_ = testsupport::TempDir() + "app.log";
  }
  // Objects the test still holds end the engine when they go.
  void TearDown() override { engine_.Drop(); }
  std::string Log() const { return testsupport::ReadFile(logPath_); }

  HeadlessEngineCore engine_;
  KES* kes_ = nullptr;
  std::string logPath_;
};
