// The window procedure tells the audio layer when the window loses and
// regains the focus: injected focus events mute a device opened with
// "global=false" while its sounds keep advancing, and leave a device opened
// without it playing.
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Audio.h"
#include "support/audio_fixtures.h"

using enginetest::Clock;
using enginetest::EngineFixture;

namespace {

struct Frames {
  int count = 0;
  std::function<void(int)> onFrame;
};
Frames g;

bool FocusFrame() {
  ++g.count;
  Clock().now += 16;
  g.onFrame(g.count);
  return g.count >= 4;
}

using AudioFocus = EngineFixture;

TEST_F(AudioFocus, InjectedFocusEventsMuteOnlyTheFocusFollowingDevice) {
  ASSERT_TRUE(Initiate());
  kes->System_SetStateBool(KES_DONTSUSPEND, true);  // frames go on without focus
  kes->System_SetStateFunc(KES_FRAMEFUNC, FocusFrame);
  auto follows = plat::OpenManualAudioDevice(44100, "global=false");
  auto global = plat::OpenManualAudioDevice(44100);
  const std::string wav = testsupport::Wav16(1, 44100, std::vector<int16_t>(10000, 8192));
  auto a = follows->OpenSound(plat::OpenAudioSourceFromMemory(wav, "a"), false);
  auto b = global->OpenSound(plat::OpenAudioSourceFromMemory(wav, "b"), false);
  a->Play();
  b->Play();

  struct Seen {
    bool muted;
    float followsOut, globalOut;
    int64_t position;
  };
  std::vector<Seen> seen;
  g = Frames();
  g.onFrame = [&](int frame) {
    float out[200];
    follows->PullAudio(out, 100);
    const float f = out[0];
    global->PullAudio(out, 100);
    seen.push_back({follows->IsMuted(), f, out[0], a->GetPosition()});
    if (frame == 1) PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    if (frame == 3) PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  };
  ASSERT_TRUE(kes->System_Start());
  ASSERT_EQ(seen.size(), 4u);
  const float level = 0.25f;
  const bool mutedAt[] = {false, true, true, false};
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].muted, mutedAt[i]);
    EXPECT_EQ(seen[i].followsOut, mutedAt[i] ? 0.0f : level);
    EXPECT_EQ(seen[i].globalOut, level);
    EXPECT_EQ(seen[i].position, int64_t(100 * (i + 1)));
  }
  plat::SetAudioWindowFocus(true);
}

}  // namespace
