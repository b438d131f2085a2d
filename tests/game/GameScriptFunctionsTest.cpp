// The game manager's global script functions and script classes, run from
// real Lua: tables of snippets with their results or log rows, the timed
// calls, and the sound functions against a real audio manager.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/AudioManager.h"
#include "framework/StringManager.h"
#include "framework/script/ScriptCalls.h"
#include "game/base/CyclicSoundPlaybackAssistant.h"
#include "support/GameManagerTestSupport.h"
#include "support/audio_fixtures.h"

namespace {

using gametest::GameScriptTest;

// ---------------------------------------------------------------------------
// Results.

struct ResultCase {
  const char* name;
  const char* expression;
  const char* result;  // tostring of the value; "error" for any script error
};
// gtest prints parameter values in failure messages and in listings; printing only the case name
// keeps those lines short and readable.
void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.name; }

class ScriptResults : public GameScriptTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ScriptResults, EvaluateToTheListedValueOrAnError) {
  // EvalText returns the script value as text, or a string starting with "error: " when the script
  // fails, so both outcomes can be compared as strings.
  const std::string value = EvalText(GetParam().expression);
  // The literal "error" is a marker rather than a value: rfind with position 0 matches only at the
  // start, so any message with the "error: " prefix passes and the rest of its text is not
  // checked.
  if (std::string(GetParam().result) == "error")
    EXPECT_EQ(value.rfind("error: ", 0), 0u) << value;
  else
    EXPECT_EQ(value, GetParam().result);
}

// The generator below uses each case's name as the test name, so names must stay unique and made
// only of letters, digits and underscores. In ColorComponentsCutToBytes, 300 and 256 both give FF
// and -5 gives 00, so components are held to 0..255. In ColorFractionsTruncated, 1.9 gives 01 and
// 2.5 gives 02. With the delimiters ',;', 'a;b,c' splits on either character into a, b, c, so
// get(2) is c.
INSTANTIATE_TEST_SUITE_P(
    GameScript, ScriptResults,
    ::testing::Values(
        ResultCase{"ColorFromBytes", "ColorARGB(255, 16, 32, 0)", "0xFF102000"},
        ResultCase{"ColorOfZeros", "ColorARGB(0, 0, 0, 0)", "0x00000000"},
        ResultCase{"ColorComponentsCutToBytes", "ColorARGB(300, -5, 1, 256)", "0xFF0001FF"},
        ResultCase{"ColorFractionsTruncated", "ColorARGB(1.9, 2.5, 3, 4)", "0x01020304"},
        ResultCase{"ExplodeCountsEmptyPieces", "ExplodeString(',', 'a,,b'):size()", "3"},
        ResultCase{"ExplodeGetsByIndexFromZero", "ExplodeString(',;', 'a;b,c'):get(2)", "c"},
        ResultCase{"ExplodeGetAtMinusOneIsEmpty", "ExplodeString(',', 'a,b'):get(-1)", ""},
        ResultCase{"ExplodeGetAtTheSizeIsEmpty", "ExplodeString(',', 'a,b'):get(2)", ""},
        ResultCase{"ExplodeEraseOutOfRangeRemovesNothing",
                   "(function() local v = ExplodeString(',', 'a,b'); v:erase(2); v:erase(-1); return v:size() end)()",
                   "2"},
        ResultCase{"ExplodeEraseRemovesTheIndex",
                   "(function() local v = ExplodeString(',', 'a,b,c'); v:erase(1); return v:get(1) .. v:size() end)()",
                   "c2"},
        ResultCase{"PushBackAppends",
                   "(function() local v = ExplodeString(',', 'a'); v:push_back('z'); return v:get(1) end)()", "z"},
        ResultCase{"VectorDefaultsToZero", "(function() local v = Vector(); return v.x .. ' ' .. v.y end)()", "0 0"},
        ResultCase{"VectorLength", "Vector(3, 4):Length()", "5"},
        ResultCase{"VectorTimesNumber", "(function() local v = Vector(1, 2) * 2; return v.x .. ' ' .. v.y end)()",
                   "2 4"},
        ResultCase{"VectorDividedByNumber",
                   "(function() local v = Vector(2, 4) / 2; return v.x .. ' ' .. v.y end)()", "1 2"},
        ResultCase{"VectorSum",
                   "(function() local v = Vector(1, 2) + Vector(3, 4); return v.x .. ' ' .. v.y end)()", "4 6"},
        ResultCase{"VectorDifference",
                   "(function() local v = Vector(5, 5) - Vector(1, 2); return v.x .. ' ' .. v.y end)()", "4 3"},
        ResultCase{"VectorNegated", "(function() local v = -Vector(1, 2); return v.x .. ' ' .. v.y end)()",
                   "-1 -2"},
        ResultCase{"EqualVectorsCompareEqual", "Vector(1, 2) == Vector(1, 2)", "true"},
        ResultCase{"DifferentVectorsCompareUnequal", "Vector(1, 2) == Vector(1, 3)", "false"},
        ResultCase{"NumberTimesVectorIsAnError", "2 * Vector(1, 2)", "error"},
        ResultCase{"RectMembersReadAndWrite",
                   "(function() local r = Rect(); r.x1 = 1; r.y2 = 4.5; return r.x1 .. ' ' .. r.y1 .. ' ' .. r.x2 .. "
                   "' ' .. r.y2 end)()",
                   "1 0 0 4.5"},
        ResultCase{"TextWithoutAnEngine", "GetTextString('TITLE')", "* NO APPROPRIATE TEXT *"},
        ResultCase{"MouseWithoutAnEngine", "(function() local v = GetMousePos(); return v.x .. ' ' .. v.y end)()",
                   "0 0"},
        ResultCase{"NoEngine", "GetEngine()", "nil"},
        ResultCase{"SoundVolumeWithoutAnEngine", "GetAudioManagerSoundVolume()", "0"},
        ResultCase{"TimerIsAFunctionAfterTheWave", "type(Timer)", "function"},
        ResultCase{"TheGameManagersProfileManager", "GetGameManager():GetProfileManager():HasProfiles()", "false"},
        ResultCase{"AnArgumentMatchingNoOverloadIsAnError", "PlaySound()", "error"}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Log rows.

struct RowCase {
  const char* name;
  const char* code;
  // Only rows written by the code are listed; rows already in the log before the run are cut off
  // by the test.
  std::vector<std::string> rows;  // Info rows, in order
};
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

class ScriptRows : public GameScriptTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(ScriptRows, WriteTheirRows) {
  // The log may already hold rows from setup, so the count is taken first and only the rows after
  // it are compared.
  const size_t before = Infos().size();
  Run(GetParam().code);
  const std::vector<std::string> infos = Infos();
  // The cast to long makes the iterator offset signed, matching the iterator's difference type.
  EXPECT_EQ(std::vector<std::string>(infos.begin() + long(before), infos.end()), GetParam().rows);
  // A case fails if it also logs any error, even when its info rows match.
  EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    GameScript, ScriptRows,
    ::testing::Values(RowCase{"LogText", "Log('hello')", {"Lua: hello"}},
                      RowCase{"LogIntegers", "LogInt(42) LogInt(-7) LogInt(0)", {"Lua: 42", "Lua: -7", "Lua: 0"}},
                      RowCase{"LogIntTruncatesTowardZero", "LogInt(2.9) LogInt(-2.9)", {"Lua: 2", "Lua: -2"}},
                      RowCase{"LogFloatAsAStreamWritesIt",
                              "LogFloat(0.1) LogFloat(1/3) LogFloat(2) LogFloat(123456789) LogFloat(-0.5)",
                              {"Lua: 0.1", "Lua: 0.333333", "Lua: 2", "Lua: 1.23457e+08", "Lua: -0.5"}},
                      RowCase{"DoStringRunsAtOnceAndNests",
                              "DoString(\"DoString(\\\"Log('inner')\\\") Log('outer')\") Log('after')",
                              {"Lua: inner", "Lua: outer", "Lua: after"}}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Timed calls.

TEST_F(GameScriptTest, GlobalTimerCallsComeInDelayOrderEachOnce) {
  // Manager() is called before the count is taken, so whatever it logs on first use stays out of
  // the compared slice.
  Manager();
  const size_t before = Infos().size();
  // 'late' is registered first with the longer delay; the expected order shows that calls fire by
  // delay, not by registration.
  Run("GTimerDoString(\"Log('late')\", 0.2) GTimerDoString(\"Log('early')\", 0.1)");
  // Ten steps of 0.05 make 0.5 seconds, well past both delays of 0.1 and 0.2. Each row appearing
  // once shows that a fired call is not repeated on later updates.
  for (int i = 0; i < 10; ++i) Manager()->GetTimer()->Update(0.05f);
  const std::vector<std::string> infos = Infos();
  EXPECT_EQ(std::vector<std::string>(infos.begin() + long(before), infos.end()),
            (std::vector<std::string>{"Lua: early", "Lua: late"}));
}

TEST_F(GameScriptTest, ANilTimerWithoutACurrentScreenWarnsAndUsesTheGlobalTimer) {
  Manager();
  const size_t before = Infos().size();
  Run("function Called() Log('called') end\n"
      "Timer('Called', 0, nil)\n"
      "TimerDoString(\"Log('done')\", 0, nil)");
  // One warning is expected per call given a nil timer, so the two calls give two identical rows.
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"Timer : No current screen, the global timer is used.",
                                                   "Timer : No current screen, the global timer is used."}));
  // Even zero-delay calls run only when the timer is updated. Two zero-length steps are given
  // before both rows are expected.
  Manager()->GetTimer()->Update(0.0f);
  Manager()->GetTimer()->Update(0.0f);
  const std::vector<std::string> infos = Infos();
  EXPECT_EQ(std::vector<std::string>(infos.begin() + long(before), infos.end()),
            (std::vector<std::string>{"Lua: called", "Lua: done"}));
}

TEST_F(GameScriptTest, AGivenTimerObjectTakesTheCallAndStillOffersClear) {
  // A local Timer is exposed to Lua as the global T, so the calls below should land on it instead
  // of on the global timer.
  Timer timer;
  SetScriptGlobal("T", &timer);
  Run("function Called() Log('called') end\n"
      "Timer('Called', 0.5, T)\n"
      "TimerDoString(\"Log('never')\", 5, T)");
  // Both calls, including the one with the 5-second delay, are queued on the given object. The
  // empty warning list below shows that the no-screen fallback was not taken.
  EXPECT_EQ(timer.GetActionCount(), 2u);
  EXPECT_TRUE(Warnings().empty());
  // This step reaches the 0.5 delay of 'Called'; the row is checked only after a further
  // zero-length step.
  timer.Update(0.5f);
  timer.Update(0.0f);
  EXPECT_EQ(Infos().back(), "Lua: called");
  // The 'never' call, at 5 seconds, has not fired. Clear, reached through the script binding,
  // drops everything still queued.
  Run("T:Clear()");
  EXPECT_EQ(timer.GetActionCount(), 0u);
  EXPECT_TRUE(Errors().empty());
}

// ---------------------------------------------------------------------------
// Through the engine front: texts, mouse, cursor, sound and music.

class FrontFunctions : public GameScriptTest {
 protected:
  void SetUp() override {
    GameScriptTest::SetUp();
    // The audio manager comes from the test engine, and the sound tests below inspect it directly.
    audio = front.UseAudio();
    front.SetStringManager(new StringManager);
    // These coordinates are what GetMousePos must return in the text and mouse test.
    front.SetMousePosition(12.5f, 40.0f);
    // The fixture is a mono 16-bit file of 4410 samples at 44100 Hz: 0.1 seconds at a constant
    // level of 1000.
    sound = testsupport::WriteTempFile("s.wav", testsupport::Wav16(1, 44100, std::vector<int16_t>(4410, 1000)));
  }
  // Volumes are floats, so they are formatted to three decimals in Lua before comparing; for
  // example 0.999f reads "0.999".
  std::string Num(const std::string& expression) { return EvalText("string.format('%.3f', " + expression + ")"); }

  entitytest::TestEngine front;
  AudioManager* audio = nullptr;
  std::string sound;
};

TEST_F(FrontFunctions, TextMouseAndCursorComeFromTheEngineFront) {
  testsupport::WriteTempFile("strings.txt", "[KESSTRINGTABLE]\nTITLE = \"The Vale\"\n");
  front.GetStringManager()->Load(testsupport::TempDir() + "strings.txt");
  EXPECT_EQ(EvalText("GetTextString('TITLE')"), "The Vale");
  EXPECT_EQ(EvalText("GetTextString('MISSING')"), "* NO APPROPRIATE TEXT *");
  EXPECT_EQ(EvalText("(function() local v = GetMousePos(); return v.x .. ' ' .. v.y end)()"), "12.5 40");
  // The engine's cursor starts as "Cursor" before any script changes it.
  EXPECT_EQ(front.GetCursorName(), "Cursor");
  Run("GetEngine():SetCursor('CursorArrow')");
  EXPECT_EQ(front.GetCursorName(), "CursorArrow");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FrontFunctions, SoundsAreAddedAtNearlyFullVolumeAndVolumesClamp) {
  Run("AddSound('s', '" + sound + "')");
  ASSERT_NE(audio->FindSound("s"), nullptr);
  // AddSound stores the sound at 0.999 rather than 1.
  EXPECT_EQ(Num("GetSoundVolume('s')"), "0.999");
  Run("SetSoundVolume('s', 5)");
  // A volume of 5 leaves the reading at 0.999 instead of raising it.
  EXPECT_EQ(Num("GetSoundVolume('s')"), "0.999");
  Run("SetSoundVolume('s', 0.25)");
  EXPECT_EQ(Num("GetSoundVolume('s')"), "0.250");
  // The manager-wide volumes clamp to 0..1: 2 reads 1.000 and -1 reads 0.000.
  Run("SetAudioManagerSoundVolume(2)");
  EXPECT_EQ(Num("GetAudioManagerSoundVolume()"), "1.000");
  Run("SetAudioManagerSoundVolume(-1)");
  EXPECT_EQ(Num("GetAudioManagerSoundVolume()"), "0.000");
  Run("SetAudioManagerMusicVolume(0.3)");
  EXPECT_EQ(Num("GetAudioManagerMusicVolume()"), "0.300");
  Run("RemoveSound('s')");
  EXPECT_EQ(audio->FindSound("s"), nullptr);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FrontFunctions, UnknownNamesDoNothingAndAnswerZero) {
  // Every setter, player and remover is tried on a name never added, and none of them may log an
  // error.
  Run("SetSoundVolume('none', 0.5) SetMusicVolume('none', 0.5) PlaySound('none') PlaySound('none', false) "
      "StopSound('none') RemoveSound('none')");
  EXPECT_EQ(Num("GetSoundVolume('none')"), "0.000");
  EXPECT_EQ(Num("GetMusicVolume('none')"), "0.000");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FrontFunctions, PlaySoundChoosesByArgumentCountAndListsACyclicNameOnce) {
  Run("AddSound('s', '" + sound + "')");
  // With one argument, PlaySound plays the sound once: it is neither looping nor listed with the
  // cyclic assistant.
  Run("PlaySound('s')");
  EXPECT_TRUE(audio->FindSound("s")->IsPlaying());
  EXPECT_FALSE(audio->FindSound("s")->IsLooping());
  EXPECT_FALSE(CCyclicSoundPlaybackAssistant::Contains("s"));
  Run("StopSound('s') PlaySound('s', false)");
  EXPECT_TRUE(audio->FindSound("s")->IsPlaying());
  EXPECT_FALSE(CCyclicSoundPlaybackAssistant::Contains("s"));

  // Calling it twice with true still leaves a single listing, and the looping is done by the
  // assistant rather than by the sound itself.
  Run("PlaySound('s', true) PlaySound('s', true)");
  EXPECT_TRUE(CCyclicSoundPlaybackAssistant::Contains("s"));
  EXPECT_FALSE(audio->FindSound("s")->IsLooping());  // the assistant is the loop
  // StopSound both removes the name from the assistant's list and stops playback.
  Run("StopSound('s')");
  EXPECT_FALSE(CCyclicSoundPlaybackAssistant::Contains("s"));
  EXPECT_FALSE(audio->FindSound("s")->IsPlaying());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FrontFunctions, TheCurrentMusicNameWithAndWithoutMusic) {
  // With no music playing the name is empty, and exactly one warning is logged.
  EXPECT_EQ(EvalText("GetCurrentMusicName()"), "");
  EXPECT_EQ(Warnings(), std::vector<std::string>{
                            "GetCurrentlyPlayingMusicName : Unsuccessful attempt to hack some data from AudioManager!"});
  const std::string music =
      testsupport::WriteTempFile("m.wav", testsupport::Wav16(1, 44100, std::vector<int16_t>(44100, 500)));
  ASSERT_TRUE(audio->AddMusic("theme", music, 0.999f));
  audio->PlayMusic("theme", false);
  EXPECT_EQ(EvalText("GetCurrentMusicName()"), "theme");
  Run("SetMusicVolume('theme', 0.5)");
  EXPECT_EQ(Num("GetMusicVolume('theme')"), "0.500");
  // Once music is playing, neither the name query nor the volume calls add a warning, so the count
  // stays at the earlier one.
  EXPECT_EQ(Warnings().size(), 1u);
}

}  // namespace
