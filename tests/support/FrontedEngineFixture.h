// A started headless engine with the tests' one engine front borrowing it,
// for tests of the shell above the framework that reach the engine through
// the front (framework/Engine.h) and draw or run frames on it.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "support/EntityTestSupport.h"
#include "support/HeadlessEngineFixture.h"

class FrontedEngineFixture : public WithHeadlessEngine<::testing::Test, HeadlessEngine> {
 protected:
  FrontedEngineFixture() { engineStage = EngineStage::kStarted; }
  void SetUp() override {
    WithHeadlessEngine::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    front = std::make_unique<entitytest::TestEngine>();
    front->BorrowKES(kes);
  }
  void TearDown() override {
    front.reset();
    WithHeadlessEngine::TearDown();
  }

  std::unique_ptr<entitytest::TestEngine> front;
};
