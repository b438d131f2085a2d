// The engine's own sound interface on a system without its sound library:
// start-up with engine sound on fails, and with it off every operation
// answers "nothing" and touches nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/kes.h"
#include "support/HeadlessEngine.h"
#include "support/test_support.h"

namespace {

bool Frame() { return true; }

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessEngineOptions options;
    options.sound = std::nullopt;  // the engine's own default
    options.frameFunc = Frame;
    engine_.Open(options);
    kes_ = engine_.kes;
  }
  void TearDown() override { engine_.Drop(); }
  std::string Log() { return testsupport::ReadFile(testsupport::TempDir() + "app.log"); }

  HeadlessEngineCore engine_;
  KES* kes_ = nullptr;
};

TEST_F(SoundTest, StartUpWithEngineSoundFailsForWantOfTheLibrary) {
  ASSERT_TRUE(kes_->System_GetStateBool(KES_USESOUND));  // on by default
  EXPECT_FALSE(kes_->System_Initiate());
  EXPECT_STREQ(kes_->System_GetErrorMessage(), "Can't load BASS.DLL");
  EXPECT_NE(Log().find("Can't load BASS.DLL\n"), std::string::npos);
  EXPECT_EQ(kes_->System_GetStateHwnd(KES_HWND), nullptr);  // shut down again

  // With engine sound off, as the framework sets it, start-up succeeds.
  kes_->System_SetStateBool(KES_USESOUND, false);
  ASSERT_TRUE(kes_->System_Initiate()) << kes_->System_GetErrorMessage();
  // Turning it on with a window tries to load the library again and fails
  // without harming the engine.
  kes_->System_SetStateBool(KES_USESOUND, true);
  EXPECT_STREQ(kes_->System_GetErrorMessage(), "Can't load BASS.DLL");
  EXPECT_EQ(kes_->Effect_Load("any.ogg"), 0u);
  EXPECT_TRUE(kes_->System_Start());
}

TEST_F(SoundTest, EveryOperationTakesTheNoSoundBranch) {
  kes_->System_SetStateBool(KES_USESOUND, false);
  testsupport::WriteTempFile("a.ogg", "not really");
  const std::string file = testsupport::TempDir() + "a.ogg";
  const std::string before = Log();

  EXPECT_EQ(kes_->Effect_Load(file.c_str()), 0u);
  EXPECT_EQ(kes_->Effect_Load("data", 4), 0u);
  EXPECT_EQ(kes_->Effect_Play(1), 0u);
  EXPECT_EQ(kes_->Effect_PlayEx(1, 50, -20, 1.5f, true), 0u);
  kes_->Effect_Free(1);

  EXPECT_EQ(kes_->Music_Load(file.c_str()), 0u);
  EXPECT_EQ(kes_->Music_Play(1, true, 100, 0, 0), 0u);
  EXPECT_EQ(kes_->Music_GetAmplification(1), -1);
  EXPECT_EQ(kes_->Music_GetLength(1), -1);
  EXPECT_EQ(kes_->Music_GetInstrVolume(1, 2), -1);
  EXPECT_EQ(kes_->Music_GetChannelVolume(1, 2), -1);
  int order = 7, row = 8;
  EXPECT_FALSE(kes_->Music_GetPos(1, &order, &row));
  EXPECT_EQ(order, 7);  // untouched
  EXPECT_EQ(row, 8);
  kes_->Music_SetAmplification(1, 50);
  kes_->Music_SetPos(1, 2, 3);
  kes_->Music_SetInstrVolume(1, 2, 3);
  kes_->Music_SetChannelVolume(1, 2, 3);
  kes_->Music_Free(1);

  EXPECT_EQ(kes_->Stream_Load(file.c_str()), 0u);
  EXPECT_EQ(kes_->Stream_Play(1, false, 80), 0u);
  kes_->Stream_Free(1);

  kes_->Channel_SetPanning(1, -100);
  kes_->Channel_SetVolume(1, 10);
  kes_->Channel_SetPitch(1, 2.0f);
  kes_->Channel_Pause(1);
  kes_->Channel_Resume(1);
  kes_->Channel_Stop(1);
  kes_->Channel_PauseAll();
  kes_->Channel_ResumeAll();
  kes_->Channel_StopAll();
  kes_->Channel_SetPos(1, 3.0f);
  kes_->Channel_SlideTo(1, 1.0f, 50);
  EXPECT_FALSE(kes_->Channel_IsPlaying(1));
  EXPECT_FALSE(kes_->Channel_IsSliding(1));
  EXPECT_EQ(kes_->Channel_GetLength(1), -1.0f);
  EXPECT_EQ(kes_->Channel_GetPos(1), -1.0f);

  // Volumes are still stored as states.
  kes_->System_SetStateInt(KES_FXVOLUME, 40);
  EXPECT_EQ(kes_->System_GetStateInt(KES_FXVOLUME), 40);
  EXPECT_EQ(Log(), before);  // nothing reported
  EXPECT_STREQ(kes_->System_GetErrorMessage(), "");
}

}  // namespace
