// The key-frame effector: channel writes and notifications, play modes,
// the one-key-per-frame catch-up and the ends of play.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/AnimationEffector.h"
#include "support/EntityTestSupport.h"

using namespace entitytest;
using OrvexFramework::CAnimationEffector;
using OrvexFramework::CEntity;

namespace {

// Tolerance for values reached by interpolation.
constexpr float kTol = 1e-4f;

class AnimationEffectorTest : public EntityFixture {
 protected:
  // A listed target with an effector attached (the effector is not in the
  // manager; tests drive its Update themselves unless they add it).
  void SetUp() override {
    // Each test has a named target "T" with effector "E" attached to it.
    EntityFixture::SetUp();
    target = Add("T");
    effector = new CAnimationEffector;
    effector->SetName("E");
    effector->AttachTo(target);
    // Adoption only hands the effector's deletion to the manager. Tests that want the manager's
    // frames to drive it call AddEntity themselves.
    manager->AdoptEntity(effector);
  }
  Probe* target = nullptr;
  CAnimationEffector* effector = nullptr;
};

// ---- Channels x modes x frame times ----------------------------------

struct ChannelCase {
  std::string name;
  int channel;
  // Reads the value the channel writes. The Scale reader returns -99 when the X and Y scales
  // differ, so a write to only one axis fails.
  std::function<float(const CEntity&)> read;
};

struct ModeCase {
  std::string name;
  int mode;
  // Frame times after Play.
  std::vector<float> dts;
  // The value after Play, then after each update (keys 0 -> 0.2, 1 -> 0.6).
  std::vector<float> values;
  bool pausedAtEnd;
  int modeAtEnd;
};

const ChannelCase kChannels[] = {
    {"X", 1, [](const CEntity& e) { return e.GetX(); }},
    {"Y", 2, [](const CEntity& e) { return e.GetY(); }},
    {"Angle", 3, [](const CEntity& e) { return e.GetAngle(); }},
    {"Opacity", 4, [](const CEntity& e) { return e.GetOpacity(); }},
    {"Scale", 5, [](const CEntity& e) { return e.GetScaleX() == e.GetScaleY() ? e.GetScaleX() : -99.0f; }},
    {"ScaleX", 6, [](const CEntity& e) { return e.GetScaleX(); }},
    {"ScaleY", 7, [](const CEntity& e) { return e.GetScaleY(); }},
};

const ModeCase kModes[] = {
    {"ForwardOnceStopsAtTheLastKey", 0, {0.5f, 0.6f}, {0.2f, 0.4f, 0.6f}, true, 0},
    {"ReverseOnceStopsAtTheFirstKey", 1, {0.25f, 0.8f}, {0.6f, 0.5f, 0.2f}, true, 1},
    {"LoopRestartsWithoutCarryOver", 4, {0.5f, 0.6f, 0.5f}, {0.2f, 0.4f, 0.2f, 0.4f}, false, 4},
    {"PingPongTurnsAtBothEnds", 8, {0.5f, 0.6f, 0.25f, 0.8f, 0.5f}, {0.2f, 0.4f, 0.6f, 0.5f, 0.2f, 0.4f}, false, 8},
    {"ReverseLoopJumpsToTheEnd", 5, {0.5f, 0.6f}, {0.6f, 0.4f, 0.6f}, false, 5},
};

void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ChannelModes : public AnimationEffectorTest,
                     public ::testing::WithParamInterface<std::tuple<ChannelCase, ModeCase>> {};

TEST_P(ChannelModes, WriteTheInterpolatedValueEveryFrame) {
  const ChannelCase& ch = std::get<0>(GetParam());
  const ModeCase& mc = std::get<1>(GetParam());
  effector->SetKey(ch.channel, 0.0f, 0.2f);
  effector->SetKey(ch.channel, 1.0f, 0.6f);
  effector->SetMode(mc.mode);
  effector->Play();
  EXPECT_FALSE(effector->IsPaused());
  // Play alone writes the starting value: the first key in forward modes, the last in reverse
  // ones.
  EXPECT_NEAR(ch.read(*target), mc.values[0], kTol) << "after Play";
  for (size_t i = 0; i < mc.dts.size(); ++i) {
    effector->Update(mc.dts[i]);
    EXPECT_NEAR(ch.read(*target), mc.values[i + 1], kTol) << "after update " << i + 1;
  }
  EXPECT_EQ(effector->IsPaused(), mc.pausedAtEnd);
  EXPECT_EQ(effector->GetMode(), mc.modeAtEnd);
}

// Seven channels times five modes gives 35 cases, each named "channel_mode".
INSTANTIATE_TEST_SUITE_P(AnimationEffector, ChannelModes,
                         ::testing::Combine(::testing::ValuesIn(kChannels), ::testing::ValuesIn(kModes)),
                         [](const ::testing::TestParamInfo<ChannelModes::ParamType>& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

TEST_F(AnimationEffectorTest, PingPongRewritesTheModeAtEachTurn) {
  effector->SetKey(1, 0.0f, 0.0f);
  effector->SetKey(1, 1.0f, 100.0f);
  effector->SetMode(8);
  effector->Play();
  // Time 1.1 turns at the end. The mode becomes 9 and the time is held at 1.0, not 0.9.
  effector->Update(1.1f);
  EXPECT_EQ(effector->GetMode(), 9);
  EXPECT_FLOAT_EQ(effector->GetCurrentTime(), 1.0f) << "the turn drops the overshoot";
  EXPECT_FLOAT_EQ(target->GetX(), 100.0f);
  // Going backwards, 1.0 − 1.1 turns at zero, and the mode goes back to 8.
  effector->Update(1.1f);
  EXPECT_EQ(effector->GetMode(), 8);
  EXPECT_FLOAT_EQ(effector->GetCurrentTime(), 0.0f);
  EXPECT_FLOAT_EQ(target->GetX(), 0.0f);
}

TEST_F(AnimationEffectorTest, ForwardOnceEndsAtTheDurationAndReverseAtZero) {
  effector->SetKey(1, 0.0f, 0.0f);
  effector->SetKey(1, 1.0f, 100.0f);
  effector->SetMode(0);
  effector->Play();
  // 1.5 clamps to the duration of 1.0 and pauses, but the effector is not detached.
  effector->Update(1.5f);
  EXPECT_FLOAT_EQ(effector->GetCurrentTime(), 1.0f);
  EXPECT_TRUE(effector->IsPaused());
  EXPECT_EQ(effector->GetParent(), target) << "a finished effector stays attached";
  effector->SetMode(1);
  // Replaying in mode 1 starts from the end, so Play writes 100 at once.
  effector->Play();
  EXPECT_FLOAT_EQ(target->GetX(), 100.0f);
  effector->Update(1.5f);
  EXPECT_FLOAT_EQ(effector->GetCurrentTime(), 0.0f);
  EXPECT_FLOAT_EQ(target->GetX(), 0.0f);
  EXPECT_TRUE(effector->IsPaused());
}

// ---- Writes and notifications ------------------------------------------

TEST_F(AnimationEffectorTest, OpacityIsClampedWhenWritten) {
  effector->SetKey(4, 0.0f, -1.0f);
  effector->SetKey(4, 1.0f, 2.0f);
  effector->Play();
  // At Play the −1 key is clamped to 0.
  EXPECT_FLOAT_EQ(target->GetOpacity(), 0.0f);
  effector->Update(0.5f);  // -1 + 0.5 * 3 = 0.5
  EXPECT_FLOAT_EQ(target->GetOpacity(), 0.5f);
  effector->Update(0.25f);  // 1.25
  // Past 1, the written opacity is clamped to 1.
  EXPECT_FLOAT_EQ(target->GetOpacity(), 1.0f);
}

struct NotifyCase {
  std::string name;
  int channel;
  std::vector<std::string> events;
};

class Notifications : public AnimationEffectorTest, public ::testing::WithParamInterface<NotifyCase> {};

TEST_P(Notifications, FollowTheChannel) {
  effector->SetKey(GetParam().channel, 0.0f, 0.5f);
  effector->SetKey(GetParam().channel, 1.0f, 0.7f);
  // The journal is cleared after SetKey, so only Play's write and one update's write are counted.
  // X and Y give two "moved", the scale channels two "scaled", and angle and opacity give nothing.
  Journal().clear();
  effector->Play();
  effector->Update(0.5f);
  std::vector<std::string> events;
  for (const std::string& line : Journal()) {
    if (line == "T:moved" || line == "T:scaled") events.push_back(line);
  }
  EXPECT_EQ(events, GetParam().events);
}

void PrintTo(const NotifyCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(AnimationEffector, Notifications,
                         ::testing::Values(NotifyCase{"XMovesTheTarget", 1, {"T:moved", "T:moved"}},
                                           NotifyCase{"YMovesTheTarget", 2, {"T:moved", "T:moved"}},
                                           NotifyCase{"AngleNotifiesNothing", 3, {}},
                                           NotifyCase{"OpacityNotifiesNothing", 4, {}},
                                           NotifyCase{"ScaleScalesTheTarget", 5, {"T:scaled", "T:scaled"}},
                                           NotifyCase{"ScaleXScalesTheTarget", 6, {"T:scaled", "T:scaled"}},
                                           NotifyCase{"ScaleYScalesTheTarget", 7, {"T:scaled", "T:scaled"}}),
                         [](const ::testing::TestParamInfo<NotifyCase>& info) { return info.param.name; });

// ---- Cursors -----------------------------------------------------------

TEST_F(AnimationEffectorTest, ALongFrameCatchesUpOneKeyPerFrameWithOvershoot) {
  // Keys at times 0, 1, 2 and 3 with values 0, 10, 20 and 30.
  for (int i = 0; i <= 3; ++i) effector->SetKey(1, static_cast<float>(i), 10.0f * i);
  std::vector<float> written;
  target->onMoved = [&](Probe* p) { written.push_back(p->GetX()); };
  effector->Play();
  // Drops the write made by Play so only the update's writes are seen.
  written.clear();
  // A single 2.5 frame moves the cursor by only one key. The old segment 0..1 is extrapolated to
  // 25, then the key it passed, 10, is written.
  effector->Update(2.5f);
  // The segment 0..1 extrapolated to 2.5, then the key reached.
  EXPECT_EQ(written, (std::vector<float>{25.0f, 10.0f}));
  written.clear();
  // At 2.6 the segment 1..2 extrapolates to 10 + 1.6 × 10 = 26, then key 2, value 20, is reached.
  effector->Update(0.1f);
  ASSERT_EQ(written.size(), 2u);
  EXPECT_NEAR(written[0], 26.0f, kTol);
  EXPECT_FLOAT_EQ(written[1], 20.0f);
  written.clear();
  // At 2.7 the segment 2..3 holds the time, so only 27 is written and the cursor stays at 2.
  effector->Update(0.1f);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_NEAR(written[0], 27.0f, kTol);
  EXPECT_EQ(effector->GetCursor(1), 2);
}

TEST_F(AnimationEffectorTest, ASingleLateKeyIsWrittenOnlyAtPlayAndAtTheEnd) {
  // X has one key at time 2, and the Y keys make the duration 3.
  effector->SetKey(1, 2.0f, 50.0f);
  effector->SetKey(2, 0.0f, 0.0f);
  effector->SetKey(2, 3.0f, 30.0f);
  effector->Play();
  EXPECT_FLOAT_EQ(target->GetX(), 50.0f);
  target->SetX(-1.0f);
  // Passing time 2 at 2.5 does not rewrite X, shown by the −1 put there by hand surviving. Y still
  // interpolates to 25.
  effector->Update(1.0f);
  effector->Update(1.5f);
  EXPECT_FLOAT_EQ(target->GetX(), -1.0f);
  EXPECT_NEAR(target->GetY(), 25.0f, kTol);
  // Reaching the end at 3.5 writes the single X key again and pauses.
  effector->Update(1.0f);
  EXPECT_FLOAT_EQ(target->GetX(), 50.0f);
  EXPECT_TRUE(effector->IsPaused());
}

// ---- Keys --------------------------------------------------------------

TEST_F(AnimationEffectorTest, AKeySetTwiceKeepsTheSecondValue) {
  effector->SetKey(1, 0.5f, 10.0f);
  // The same time again replaces the value. The earlier time 0.25 is inserted before it, leaving
  // two keys.
  effector->SetKey(1, 0.5f, 20.0f);
  effector->SetKey(1, 0.25f, 5.0f);
  EXPECT_EQ(effector->GetKeyCount(1), 2u);
  ASSERT_NE(effector->FindKey(1, 0.5f), nullptr);
  EXPECT_FLOAT_EQ(effector->FindKey(1, 0.5f)->value, 20.0f);
  // FindKey matches only an exact key time.
  EXPECT_EQ(effector->FindKey(1, 0.3f), nullptr);
  effector->Play();
  EXPECT_FLOAT_EQ(target->GetX(), 5.0f) << "keys are kept in time order";
}

TEST_F(AnimationEffectorTest, ChannelsOutsideTheRangeChangeNothing) {
  // Channels 0, 8 and −1 are outside 1..7. They store nothing and leave the duration at 0.
  for (int channel : {0, 8, -1}) effector->SetKey(channel, 4.0f, 1.0f);
  EXPECT_FLOAT_EQ(effector->GetAnimationTime(), 0.0f);
  EXPECT_EQ(effector->FindKey(0, 4.0f), nullptr);
  EXPECT_EQ(effector->FindKey(8, 4.0f), nullptr);
}

TEST_F(AnimationEffectorTest, PlayWithoutATargetStaysPausedAndWritesNothing) {
  // An effector attached to nothing stays paused on Play and does not advance.
  auto* loose = new CAnimationEffector;
  manager->AdoptEntity(loose);
  loose->SetKey(1, 0.0f, 5.0f);
  loose->Play();
  EXPECT_TRUE(loose->IsPaused());
  loose->Update(0.5f);
  EXPECT_FLOAT_EQ(loose->GetCurrentTime(), 0.0f);
}

TEST_F(AnimationEffectorTest, EraseAllKeysKeepsTheDuration) {
  effector->SetKey(1, 0.0f, 0.0f);
  effector->SetKey(1, 2.0f, 100.0f);
  // The keys are cleared, but the duration of 2 from the erased key stays.
  effector->EraseAllKeys();
  EXPECT_EQ(effector->GetKeyCount(1), 0u);
  EXPECT_FLOAT_EQ(effector->GetAnimationTime(), 2.0f);
  effector->SetKey(1, 0.0f, 5.0f);
  effector->SetKey(1, 1.0f, 7.0f);
  effector->Play();
  // At 1.5 the new keys have ended at 7, but the old duration of 2 keeps it playing until 2.1.
  effector->Update(1.5f);
  EXPECT_FLOAT_EQ(target->GetX(), 7.0f);
  EXPECT_FALSE(effector->IsPaused()) << "the old duration still runs";
  effector->Update(0.6f);
  EXPECT_TRUE(effector->IsPaused());
  effector->SetAnimationTime(1.0f);
  EXPECT_FLOAT_EQ(effector->GetAnimationTime(), 1.0f);
}

// A fresh effector is paused but active. Even once listed by the manager, it never enters the
// render list.
TEST_F(AnimationEffectorTest, IsInvisibleAndStartsPaused) {
  EXPECT_TRUE(effector->IsPaused());
  EXPECT_TRUE(effector->IsActive());
  manager->AddEntity(effector);
  manager->Update(0.0f);
  EXPECT_FALSE(effector->IsInRenderList());
}

// ---- Through the manager -------------------------------------------------

TEST_F(AnimationEffectorTest, APausedAncestorFreezesTheAnimation) {
  Probe* grand = Add("G");
  target->AttachTo(grand);
  manager->AddEntity(effector);
  manager->Update(0.0f);
  effector->SetKey(1, 0.0f, 0.0f);
  effector->SetKey(1, 1.0f, 100.0f);
  effector->Play();
  // A stopped grandparent freezes the effector: neither its time nor its write advances.
  grand->Stop();
  manager->Update(0.5f);
  EXPECT_FLOAT_EQ(target->GetX(), 0.0f);
  EXPECT_FLOAT_EQ(effector->GetCurrentTime(), 0.0f);
  grand->Go();
  // After Go the frozen frame is not made up, so 0.5 gives X = 50.
  manager->Update(0.5f);
  EXPECT_FLOAT_EQ(target->GetX(), 50.0f);
}

TEST_F(AnimationEffectorTest, GoesWithItsTarget) {
  manager->AddEntity(effector);
  manager->Update(0.0f);
  // Destroying the target kills the attached effector with it. The next frame removes both from
  // the list.
  target->Destroy();
  EXPECT_TRUE(effector->IsDead());
  manager->Update(0.0f);
  EXPECT_TRUE(manager->GetEntities().empty());
}

}  // namespace
