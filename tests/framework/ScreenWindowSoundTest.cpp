// An opening dialog's window sound reaches the engine's audio manager:
// the "OnWindow" sound track plays once, not looping, as the dialog fades in.
#include <gtest/gtest.h>

#include "framework/AudioManager.h"
#include "support/EntityTestSupport.h"
#include "support/audio_fixtures.h"

namespace {

TEST(ScreenWindowSound, AFadingDialogPlaysOnWindowThroughTheAudioManager) {
  entitytest::TestEngine engine;
  AudioManager& audio = *engine.UseManualAudio();
  const std::string file = testsupport::WriteTempFile(
      "window.wav", testsupport::Wav16(1, 44100, std::vector<int16_t>(44100, 1000)));
  ASSERT_TRUE(audio.AddSound("OnWindow", file, 0.5f));
  auto* dialog = new entitytest::ProbeScreen("dialog");
  dialog->SetOpacity(0.2f);
  dialog->SetPlayWindowSound(true);
  engine.GetEntityManager()->AddEntity(dialog);
  engine.GetEntityManager()->Update(0.0f);
  dialog->ScreenShow();
  // It starts in the update that takes the opacity past 200/255.
  for (int i = 0; i < 5; ++i) {
    engine.GetEntityManager()->Update(0.1f);
    SCOPED_TRACE(dialog->GetOpacity());
    EXPECT_EQ(audio.FindSound("OnWindow")->IsPlaying(), dialog->GetOpacity() > 0.79f);
  }
  EXPECT_FALSE(audio.FindSound("OnWindow")->IsLooping());
  EXPECT_EQ(plat::GetAudioTrace().at(0).sounds.at(0).starts, 1);
  OrvexFramework::SetScreenSoundHook(nullptr);
}

}  // namespace
