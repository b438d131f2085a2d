// The shipped intro movie and its soundtrack, and the demo script that
// plays them through "CreateMovieEntity" and stops them on input.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "framework/AudioManager.h"
#include "framework/EntityManager.h"
#include "framework/MovieDecoder.h"
#include "framework/MovieEntity.h"
#include "platform/AudioSource.h"
#include "platform/Files.h"
#include "support/EntityTestSupport.h"
#include "support/HeadlessEngineFixture.h"
#include "support/LuaTestSupport.h"

namespace {

// The size limit is 3 MiB in bytes, 3 × 1024 × 1024 = 3,145,728. The duration is not read from the
// file: it is the decoded frame count at the 25 frames per second asserted below.
TEST(DemoMovie, TheIntroIsA1024By768MovieOf6To10SecondsUnder3MB) {
  std::string bytes;
  ASSERT_TRUE(plat::ReadWholeFile("data/Movies/intro.ogv", bytes));
  EXPECT_LT(bytes.size(), 3u * 1024u * 1024u);
  OrvexFramework::CMovieDecoder decoder;
  ASSERT_EQ(decoder.OpenMemory(bytes), OrvexFramework::CMovieDecoder::OpenResult::Opened);
  EXPECT_EQ(decoder.GetPictureWidth(), 1024);
  EXPECT_EQ(decoder.GetPictureHeight(), 768);
  // The denominator is asserted first because dividing the decoded count by 25.0 gives seconds
  // only when the rate is exactly 25/1. With any other denominator the test stops here.
  ASSERT_EQ(decoder.GetFpsDenominator(), 1u);
  EXPECT_EQ(decoder.GetFpsNumerator(), 25u);
  while (decoder.Front()) decoder.PopFront();
  decoder.DecodeAhead(UINT_MAX);  // every packet left, none kept
  EXPECT_TRUE(decoder.IsEndOfVideo());
  // For example, 200 decoded frames give 200 / 25.0 = 8.0 s, which lies inside the 6 to 10 second
  // range.
  const double seconds = decoder.GetDecodedCount() / 25.0;
  EXPECT_GE(seconds, 6.0);
  EXPECT_LE(seconds, 10.0);

  std::unique_ptr<plat::AudioSource> sound = plat::OpenAudioSource("data/Movies/intro_sound.ogg");
  ASSERT_NE(sound, nullptr);
  // The soundtrack's length in samples divided by its sample rate gives seconds. For example,
  // 352,800 samples at 44,100 Hz is 8.0 s, which must be within half a second of the movie's
  // duration.
  EXPECT_NEAR(double(sound->Length()) / sound->SampleRate(), seconds, 0.5);
}

// SetUp opens and starts the headless engine before the Lua fixture, then hands that engine's kes
// to the front engine. TearDown reverses the order: the front goes first and the engine is closed
// last, so nothing still holds the kes when it shuts down.
class DemoMovieScript : public luatest::LuaTest {
 protected:
  void SetUp() override {
    engine.Open();
    engine.Start();
    luatest::LuaTest::SetUp();
    front = std::make_unique<entitytest::TestEngine>();
    front->SetKES(engine.kes);
  }
  void TearDown() override {
    front.reset();
    luatest::LuaTest::TearDown();
    engine.Close();
  }
  HeadlessEngine engine;
  std::unique_ptr<entitytest::TestEngine> front;
};

TEST_F(DemoMovieScript, PlaysTheIntroUntilAClickOrKeyStopsIt) {
  Host()->DoFile("data/Scripts/Demo.lua");
  Host()->CallFunction("PlayDemoMovie");
  const auto pending = front->GetEntityManager()->GetPending();
  // On failure the message shows the first script error, if any, so a broken Demo.lua is reported
  // instead of a bare count.
  ASSERT_EQ(pending.size(), 1u) << (Errors().empty() ? "" : Errors().front());
  auto* movie = dynamic_cast<OrvexFramework::CMovieEntity*>(pending[0]);
  ASSERT_NE(movie, nullptr);
  EXPECT_TRUE(movie->IsPlaying());
  // The position (512, 384) is half of 1024 and 768.
  EXPECT_EQ(movie->GetX(), 512.0f);
  EXPECT_EQ(movie->GetY(), 384.0f);
  // The first input returns true and stops the movie. The second call, made once the movie is no
  // longer playing, must return false.
  EXPECT_TRUE(Host()->CallFunction<bool>("OnDemoInput"));
  EXPECT_FALSE(movie->IsPlaying());
  EXPECT_FALSE(Host()->CallFunction<bool>("OnDemoInput")) << "input after the movie goes on to the scene";
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_TRUE(Warnings().empty()) << Warnings().front();
}

}  // namespace
