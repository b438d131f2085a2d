// Titles whose letters fly in, drawn with a game font of solid glyphs and
// read back from the offscreen frame; the title's sound in the audio trace;
// the circle that places its members; the entity that runs a timer.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/kesFont.h"
#include "framework/AnimationEffector.h"
#include "framework/CircleEffectEntity.h"
#include "framework/CompositionEntity.h"
#include "framework/TitleEntity.h"
#include "platform/Audio.h"
#include "timer/Timer.h"
#include "support/ControlTestSupport.h"
#include "support/audio_fixtures.h"

using OrvexFramework::CAnimationEffector;
using OrvexFramework::CLetterEntity;
using OrvexFramework::CTitleEntity;

namespace {

// The game font "Title": glyphs A..Z, 10 x 20 pixels, so "ABC" is 30 wide
// and its letters stand at x 5, 15 and 25 (centred on 20).
class TitleTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    LoadFont("Title", testsupport::WriteTempFile("Font/Title.fnt", controltest::SolidFont(10, 20)));
  }
  CTitleEntity* Title(float x = 50, float y = 100) {
    auto* title = new CTitleEntity;
    title->SetXY(x, y);
    manager->AddEntity(title);
    return title;
  }
  // Updates the manager in steps of dt until `seconds` have reached the
  // entities made before (the first update only lists them).
  void Run(float seconds, float dt = 0.05f) {
    manager->Update(0);
    for (int i = 0; i < int(std::lround(seconds / dt)); ++i) manager->Update(dt);
  }
  bool Lit(int x, int y) { return Rgb(x, y) == 0xFFFFFFu; }
};

struct EndCase {
  std::string name;
  std::string text;
  int type;
  float end;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class TitleEndTimes : public TitleTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TitleEndTimes, AreTheLastLettersEnd) {
  const EndCase& c = GetParam();
  CTitleEntity* title = Title();
  EXPECT_FLOAT_EQ(title->SetText(c.text, "Title", c.type), c.end);
  EXPECT_EQ(title->GetLetters().size(), c.text.size());
}

INSTANTIATE_TEST_SUITE_P(
    Types, TitleEndTimes,
    ::testing::Values(EndCase{"three_letters_dropping_end_at_4_4", "ABC", 0, 4.4f},
                      EndCase{"one_letter_dropping_ends_at_4_3", "A", 0, 4.3f},
                      EndCase{"three_letters_popping_end_at_2_6", "ABC", 1, 2.6f},
                      EndCase{"three_letters_fading_end_at_2_9", "ABC", 2, 2.9f},
                      EndCase{"eleven_letters_fading_end_at_3_3", "ABCDEFGHIJK", 2, 3.3f},
                      EndCase{"an_unknown_type_has_no_keys_and_ends_at_0", "ABC", 3, 0.0f},
                      EndCase{"a_negative_type_has_no_keys_either", "ABC", -1, 0.0f},
                      EndCase{"an_empty_text_ends_at_0", "", 0, 0.0f}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST_F(TitleTest, LettersStandSideBySideCentredOnTwentyEachWithAStartedEffector) {
  CTitleEntity* title = Title();
  title->SetText("ABC", "Title", 2);
  const std::vector<CLetterEntity*>& letters = title->GetLetters();
  ASSERT_EQ(letters.size(), 3u);
  const float xs[] = {5, 15, 25};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(letters[i]->GetCharacter(), "ABC"[i]);
    EXPECT_EQ(letters[i]->GetParent(), title);
    EXPECT_FLOAT_EQ(letters[i]->GetX(), xs[i]);
    EXPECT_FLOAT_EQ(letters[i]->GetY(), 0);
    EXPECT_FLOAT_EQ(letters[i]->GetScaleX(), 1);
    EXPECT_FLOAT_EQ(letters[i]->GetOpacity(), 0) << "the first key applied";
    ASSERT_EQ(letters[i]->GetChildren().size(), 1u);
    auto* effector = dynamic_cast<CAnimationEffector*>(letters[i]->GetChildren()[0]);
    ASSERT_NE(effector, nullptr);
    EXPECT_EQ(effector->GetMode(), 0);
    EXPECT_FALSE(effector->IsPaused()) << "playing";
  }
  EXPECT_EQ(manager->GetPending().size(), 1u + 6u) << "the title, three letters, three effectors";
}

TEST_F(TitleTest, ADroppingLetterStartsAboveAndBouncesToRest) {
  CTitleEntity* title = Title();
  title->SetText("AB", "Title", 0);
  CLetterEntity* b = title->GetLetters()[1];
  EXPECT_FLOAT_EQ(b->GetY(), -180);
  EXPECT_FLOAT_EQ(b->GetX(), 20);
  Run(0.45f);  // B's drop ends at 0.05 + 0.4
  EXPECT_NEAR(b->GetY(), 0, 1e-3);
  EXPECT_FLOAT_EQ(b->GetOpacity(), 1);
  Run(0.4f);  // the first bounce tops at 0.05 + 0.8
  EXPECT_NEAR(b->GetY(), -15, 1e-3);
}

TEST_F(TitleTest, APoppingLetterOvershootsItsScaleAndSwaysSideways) {
  CTitleEntity* title = Title();
  title->SetText("A", "Title", 1);
  CLetterEntity* a = title->GetLetters()[0];
  EXPECT_FLOAT_EQ(a->GetScaleX(), 0);
  Run(0.1f);
  EXPECT_NEAR(a->GetScaleX(), 1.3f, 1e-4);
  EXPECT_NEAR(a->GetX(), 20 - 5 - 3, 1e-4);  // x - 3, with x = 20 - 10 / 2
  EXPECT_NEAR(a->GetY(), 3, 1e-4);
  Run(0.1f);
  EXPECT_NEAR(a->GetScaleX(), 1.0f, 1e-4);
  EXPECT_NEAR(a->GetX(), 15, 1e-4);
}

TEST_F(TitleTest, TheLettersAreDrawnAboveTheirPositionAndFadeOutAtTheEnd) {
  Title()->SetText("ABC", "Title", 0);
  Run(3.0f);  // every letter has landed and is opaque
  Draw();
  // Letter i at screen (55 + 10 i, 100), drawn with its middle at
  // y 100 - 30 - 20 = 50: pixels x 55 + 10 i .. 65 + 10 i, y 40 .. 60.
  EXPECT_TRUE(Lit(56, 50));
  EXPECT_TRUE(Lit(70, 41));
  EXPECT_TRUE(Lit(84, 59));
  EXPECT_FALSE(Lit(54, 50));
  EXPECT_FALSE(Lit(86, 50));
  EXPECT_FALSE(Lit(70, 38));
  EXPECT_FALSE(Lit(70, 62));
  EXPECT_EQ(Rgb(70, 100), 0u) << "nothing at the letters' own position";
  Run(1.5f);  // past 4.4 s
  Draw();
  for (int x = 50; x < 90; x += 3) EXPECT_EQ(Rgb(x, 50), 0u) << x;
}

TEST_F(TitleTest, ALetterDrawsAtItsOwnScaleAndKeepsTheFontAsItWas) {
  kesFontEx* font = FindFont("Title");
  font->SetColor(0xFF123456u);
  font->SetScale(1.0f);
  auto* parent = new OrvexFramework::CEntity;
  parent->SetScale(3.0f);  // not used: the letter's own scale counts
  manager->AddEntity(parent);
  auto* letter = new CLetterEntity('A', "Title");
  letter->AttachTo(parent);
  letter->SetXY(20, 40);  // screen (60, 120)
  letter->SetScale(2.0f);
  manager->AddEntity(letter);
  manager->Update(0);
  Draw();
  // Drawn at y 120 - 60 - 20 = 40 at scale 2: 20 x 40 pixels from x 60
  // and from y 30 (the font lifts a glyph by half its unscaled height).
  EXPECT_TRUE(Lit(61, 31));
  EXPECT_TRUE(Lit(79, 69));
  EXPECT_FALSE(Lit(81, 50));
  EXPECT_FALSE(Lit(70, 71));
  EXPECT_FALSE(Lit(70, 29));
  EXPECT_EQ(font->GetColor(), 0xFF123456u);
  EXPECT_EQ(font->GetScale(), 1.0f);
  EXPECT_EQ(font->GetRotation(), 0.0f);
}

TEST_F(TitleTest, AFontTheTableDoesNotHoldGivesLettersThatDrawNothing) {
  CTitleEntity* title = Title();
  EXPECT_FLOAT_EQ(title->SetText("AB", "Missing", 2), 2.85f);
  ASSERT_EQ(title->GetLetters().size(), 2u);
  EXPECT_FLOAT_EQ(title->GetLetters()[1]->GetX(), 20);
  Run(1.0f);
  Draw();
  for (int y = 30; y < 110; y += 4) EXPECT_EQ(Rgb(70, y), 0u) << y;
}

TEST_F(TitleTest, DestroyingTheTitleTakesItsLettersAndTheirEffectors) {
  CTitleEntity* title = Title();
  title->SetText("ABCD", "Title", 1);
  Run(0.5f);
  title->Destroy();
  manager->Update(0);
  EXPECT_TRUE(manager->GetEntities().empty());
}

TEST_F(TitleTest, TheLettersSoundPlaysOnceForTheWholeTitle) {
  AudioManager* audio = engine->UseManualAudio();
  const std::string file = testsupport::WriteTempFile(
      "Sound/letter.wav", testsupport::Wav16(1, 44100, std::vector<int16_t>(4410, 4000)));
  ASSERT_TRUE(audio->AddSound("OnTitleLetterAppear", file, 0.5f));
  Title()->SetText("ABCDEF", "Title", 0);
  std::vector<float> out(2 * 44100);
  // The letters appear over the next 0.3 s; the sound (0.1 s) is over by
  // then and never starts again.
  for (int i = 0; i < 20; ++i) {
    manager->Update(0.05f);
    audio->GetDevice()->PullAudio(out.data(), 2205);
  }
  const auto trace = plat::GetAudioTrace();
  ASSERT_EQ(trace.size(), 1u);
  ASSERT_EQ(trace[0].sounds.size(), 1u);
  EXPECT_EQ(trace[0].sounds[0].file, file);
  EXPECT_EQ(trace[0].sounds[0].starts, 1);
  EXPECT_FALSE(trace[0].sounds[0].repeat);
  EXPECT_FALSE(trace[0].sounds[0].playing);
}

// ---- Circle ----

class CircleTest : public controltest::ControlFixture {
 protected:
  OrvexFramework::CEntity* Member() {
    auto* e = new OrvexFramework::CEntity;
    manager->AddEntity(e);
    return e;
  }
  static void ExpectAt(const OrvexFramework::CEntity* e, float x, float y) {
    EXPECT_NEAR(e->GetX(), x, 1e-4);
    EXPECT_NEAR(e->GetY(), y, 1e-4);
  }
};

TEST_F(CircleTest, FourMembersStandAtQuarterTurns) {
  auto* circle = new CircleEffectEntity(10);
  manager->AddEntity(circle);
  std::vector<OrvexFramework::CEntity*> m;
  for (int i = 0; i < 4; ++i) {
    m.push_back(Member());
    circle->AddMember(m.back());
  }
  ExpectAt(m[0], 10, 0);
  ExpectAt(m[1], 0, 10);
  ExpectAt(m[2], -10, 0);
  ExpectAt(m[3], 0, -10);
  manager->Update(0);
  manager->Update(0);
  ExpectAt(m[1], 0, 10);
}

TEST_F(CircleTest, EachAdditionArrangesEveryMemberAtOnce) {
  auto* circle = new CircleEffectEntity(10);
  OrvexFramework::CEntity* a = Member();
  OrvexFramework::CEntity* b = Member();
  circle->AddMember(a);
  ExpectAt(a, 10, 0);
  circle->AddMember(b);
  ExpectAt(a, 10, 0);
  ExpectAt(b, -10, 0);
  circle->AddMember(Member());
  ExpectAt(b, std::cos(2.0943951f) * 10, std::sin(2.0943951f) * 10);
  manager->AddEntity(circle);
}

TEST_F(CircleTest, TheRadiusGrowsWithTheCirclesScreenScaleAndFollowsSetRadius) {
  auto* parent = new OrvexFramework::CEntity;
  parent->SetScale(3);
  manager->AddEntity(parent);
  auto* circle = new CircleEffectEntity(10);
  circle->AttachTo(parent);
  circle->SetScaleX(0.5f);  // the screen scale is the larger axis: 3
  manager->AddEntity(circle);
  OrvexFramework::CEntity* a = Member();
  OrvexFramework::CEntity* b = Member();
  circle->AddMember(a);
  circle->AddMember(b);
  ExpectAt(a, 30, 0);
  circle->SetRadius(4);
  manager->Update(0);
  manager->Update(0);
  ExpectAt(a, 12, 0);
  ExpectAt(b, -12, 0);
}

TEST_F(CircleTest, AnEmptyCircleDoesNothingAndDrawsNothing) {
  auto* circle = new CircleEffectEntity(10);
  manager->AddEntity(circle);
  manager->Update(0);
  manager->Update(0.1f);
  Draw();
  EXPECT_EQ(Rgb(0, 0), 0u);
  EXPECT_TRUE(circle->GetMembers().empty());
}

TEST_F(CircleTest, AMemberThatDiesIsLetGoAndTheOthersCloseUp) {
  auto* circle = new CircleEffectEntity(10);
  manager->AddEntity(circle);
  OrvexFramework::CEntity* a = Member();
  OrvexFramework::CEntity* b = Member();
  OrvexFramework::CEntity* c = Member();
  for (auto* e : {a, b, c}) circle->AddMember(e);
  manager->Update(0);
  b->Destroy();
  manager->Update(0);  // b is deleted first; the circle must not touch it
  manager->Update(0);
  ASSERT_EQ(circle->GetMembers().size(), 2u);
  ExpectAt(a, 10, 0);
  ExpectAt(c, -10, 0);
}

// ---- Composition entity ----

TEST_F(CircleTest, ACompositionEntityRunsItsTimerWhileUpdated) {
  auto* composition = new CompositionEntity(7);
  EXPECT_EQ(composition->GetNumber(), 7);
  int fired = 0, repeated = 0;
  composition->GetTimer().Add(0.5f, [&] { ++fired; });
  composition->GetTimer().Add([&] { ++repeated; }, 0.0f, "tick", true, 0.2f, -8.0f, false);
  manager->AddEntity(composition);
  manager->Update(0.3f);  // only lists it
  // The delay is used up in the second timer update; the action fires in
  // the update after that, and only then.
  std::vector<int> counts;
  for (int i = 0; i < 4; ++i) {
    manager->Update(0.3f);
    counts.push_back(fired);
  }
  EXPECT_EQ(counts, (std::vector<int>{0, 0, 1, 1}));
  EXPECT_GE(repeated, 3);

  composition->Stop();  // a paused entity is not updated: its timer stands
  const int before = repeated;
  manager->Update(1.0f);
  EXPECT_EQ(repeated, before);

  composition->Destroy();
  manager->Update(0.3f);
  EXPECT_EQ(repeated, before) << "the timer went with the entity";
}

}  // namespace
