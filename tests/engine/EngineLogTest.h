// A fixture for tests of engine classes: a fresh engine (no window) whose
// log file lies in the test's own folder.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/kes.h"
#include "support/test_support.h"

class EngineLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kes_ = kesCreate(KES_VERSION);
    ASSERT_NE(kes_, nullptr);
    logPath_ = testsupport::TempDir() + "engine.log";
    kes_->System_SetStateString(KES_LOGFILE, logPath_.c_str());
  }
  void TearDown() override {
    if (kes_) kes_->Release();
  }
  std::string Log() const { return testsupport::ReadFile(logPath_); }

  KES* kes_ = nullptr;
  std::string logPath_;
};
