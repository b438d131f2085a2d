// The shipped intro movie and its soundtrack.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "framework/MovieDecoder.h"
#include "platform/AudioSource.h"
#include "platform/Files.h"

namespace {

TEST(IntroMovieContent, TheIntroIsA1024By768MovieOf6To10SecondsUnder3MB) {
  std::string bytes;
  ASSERT_TRUE(plat::ReadWholeFile("data/Movies/intro.ogv", bytes));
  EXPECT_LT(bytes.size(), 3u * 1024u * 1024u);
  OrvexFramework::CMovieDecoder decoder;
  ASSERT_EQ(decoder.OpenMemory(bytes), OrvexFramework::CMovieDecoder::OpenResult::Opened);
  EXPECT_EQ(decoder.GetPictureWidth(), 1024);
  EXPECT_EQ(decoder.GetPictureHeight(), 768);
  // The denominator must be exactly 1 so that the numerator alone is the frame rate, and the 25.0
  // used below to turn frames into seconds holds.
  ASSERT_EQ(decoder.GetFpsDenominator(), 1u);
  EXPECT_EQ(decoder.GetFpsNumerator(), 25u);
  while (decoder.Front()) decoder.PopFront();
  decoder.DecodeAhead(UINT_MAX);  // every packet left, none kept
  EXPECT_TRUE(decoder.IsEndOfVideo());
  // The decoded frame count at 25 frames a second gives the length: a count of 200 would be 8.0 s,
  // inside the 6 to 10 s range.
  const double seconds = decoder.GetDecodedCount() / 25.0;
  EXPECT_GE(seconds, 6.0);
  EXPECT_LE(seconds, 10.0);

  std::unique_ptr<plat::AudioSource> sound = plat::OpenAudioSource("data/Movies/intro_sound.ogg");
  ASSERT_NE(sound, nullptr);
  // The soundtrack's length is its sample count over its sample rate, and it must match the
  // video's length within half a second.
  EXPECT_NEAR(double(sound->Length()) / sound->SampleRate(), seconds, 0.5);
}

}  // namespace
