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

class SoundTest : public HeadlessEngineTest {
 protected:
  SoundTest() {
    engineOptions.sound = std::nullopt;  // the engine's own default
    engineOptions.frameFunc = Frame;
  }
};

TEST_F(SoundTest, StartUpWithEngineSoundFailsForWantOfTheLibrary) {
  ASSERT_TRUE(kes->System_GetStateBool(KES_USESOUND));  // on by default
  EXPECT_FALSE(kes->System_Initiate());
  EXPECT_STREQ(kes->System_GetErrorMessage(), "Can't load BASS.DLL");
  EXPECT_NE(Log().find("Can't load BASS.DLL\n"), std::string::npos);
  EXPECT_EQ(kes->System_GetStateHwnd(KES_HWND), nullptr);  // shut down again

  // With engine sound off, as the framework sets it, start-up succeeds.
  kes->System_SetStateBool(KES_USESOUND, false);
  ASSERT_TRUE(kes->System_Initiate()) << kes->System_GetErrorMessage();
  // Turning it on with a window tries to load the library again and fails
  // without harming the engine.
  kes->System_SetStateBool(KES_USESOUND, true);
  EXPECT_STREQ(kes->System_GetErrorMessage(), "Can't load BASS.DLL");
  EXPECT_EQ(kes->Effect_Load("any.ogg"), 0u);
  EXPECT_TRUE(kes->System_Start());
}

TEST_F(SoundTest, EveryOperationTakesTheNoSoundBranch) {
  kes->System_SetStateBool(KES_USESOUND, false);
  testsupport::WriteTempFile("a.ogg", "not really");
  const std::string file = testsupport::TempDir() + "a.ogg";
  const std::string before = Log();

  EXPECT_EQ(kes->Effect_Load(file.c_str()), 0u);
  EXPECT_EQ(kes->Effect_Load("data", 4), 0u);
  EXPECT_EQ(kes->Effect_Play(1), 0u);
  EXPECT_EQ(kes->Effect_PlayEx(1, 50, -20, 1.5f, true), 0u);
  kes->Effect_Free(1);

  EXPECT_EQ(kes->Music_Load(file.c_str()), 0u);
  EXPECT_EQ(kes->Music_Play(1, true, 100, 0, 0), 0u);
  EXPECT_EQ(kes->Music_GetAmplification(1), -1);
  EXPECT_EQ(kes->Music_GetLength(1), -1);
  EXPECT_EQ(kes->Music_GetInstrVolume(1, 2), -1);
  EXPECT_EQ(kes->Music_GetChannelVolume(1, 2), -1);
  int order = 7, row = 8;
  EXPECT_FALSE(kes->Music_GetPos(1, &order, &row));
  EXPECT_EQ(order, 7);  // untouched
  EXPECT_EQ(row, 8);
  kes->Music_SetAmplification(1, 50);
  kes->Music_SetPos(1, 2, 3);
  kes->Music_SetInstrVolume(1, 2, 3);
  kes->Music_SetChannelVolume(1, 2, 3);
  kes->Music_Free(1);

  EXPECT_EQ(kes->Stream_Load(file.c_str()), 0u);
  EXPECT_EQ(kes->Stream_Play(1, false, 80), 0u);
  kes->Stream_Free(1);

  kes->Channel_SetPanning(1, -100);
  kes->Channel_SetVolume(1, 10);
  kes->Channel_SetPitch(1, 2.0f);
  kes->Channel_Pause(1);
  kes->Channel_Resume(1);
  kes->Channel_Stop(1);
  kes->Channel_PauseAll();
  kes->Channel_ResumeAll();
  kes->Channel_StopAll();
  kes->Channel_SetPos(1, 3.0f);
  kes->Channel_SlideTo(1, 1.0f, 50);
  EXPECT_FALSE(kes->Channel_IsPlaying(1));
  EXPECT_FALSE(kes->Channel_IsSliding(1));
  EXPECT_EQ(kes->Channel_GetLength(1), -1.0f);
  EXPECT_EQ(kes->Channel_GetPos(1), -1.0f);

  // Volumes are still stored as states.
  kes->System_SetStateInt(KES_FXVOLUME, 40);
  EXPECT_EQ(kes->System_GetStateInt(KES_FXVOLUME), 40);
  EXPECT_EQ(Log(), before);  // nothing reported
  EXPECT_STREQ(kes->System_GetErrorMessage(), "");
}

}  // namespace
