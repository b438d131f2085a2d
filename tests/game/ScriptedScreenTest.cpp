// The scripted-screen template from real Lua files: the script runs once
// the concrete screen exists, reruns when the screen is back on top, the
// global follows the screen in front and is cleared only by its own
// screen, covered screens stop unless they are fading out, failing files
// leave a screen that still closes, and "AddButton" makes buttons that
// report to the screen.
#include <gtest/gtest.h>

#include <luabind/luabind.hpp>
#include <memory>
#include <string>
#include <vector>

#include "framework/AudioManager.h"
#include "framework/SoundTrack.h"
#include "game/entities/ButtonExEntity.h"
#include "game/screens/ScriptedScreen.h"
#include "game/screens/ScriptedScreenClass.h"
#include "support/GameManagerTestSupport.h"
#include "support/audio_fixtures.h"

using namespace entitytest;

namespace {

// A concrete screen with a field of its own that its script sets from
// "OnCreateContent", and a journal of the presses it receives.
class FixtureScreen : public CScriptedScreen<FixtureScreen> {
 public:
  // The field is -1 in the initialiser and 0 in the body, and only then is the script attached;
  // the 7.5 that OnCreateContent sets survives only because no assignment to m_value comes after
  // the attach.
  FixtureScreen(const std::string& name, const std::string& path, float depth = 0.0f, float layer = 1.0f)
      : CScriptedScreen<FixtureScreen>(name, "fixtureScreen", path, depth, layer), m_value(-1.0f) {
    m_value = 0.0f;
    AttachScriptAndPlace();
  }
  // Journal entries take the form "name:event", which is how the tests ask for "deleted" and
  // "press YES" events by screen name.
  ~FixtureScreen() override { Journal().push_back(GetName() + ":deleted"); }
  void ButtonPress(const std::string& name) override {
    // The base handling runs first, and the press is journalled after it.
    CScriptedScreen<FixtureScreen>::ButtonPress(name);
    Journal().push_back(GetName() + ":press " + name);
  }
  void SetValue(float v) { m_value = v; }
  float GetValue() const { return m_value; }

 private:
  float m_value;
};

// Binds the class under the name "FixtureScreen" with its own SetValue and GetValue and the shared
// AddButton, then binds the scripted-screen globals for this type; this runs as a later script
// wave.
bool RegisterFixtureScreen(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<FixtureScreen>("FixtureScreen")
                         .def("SetValue", &FixtureScreen::SetValue)
                         .def("GetValue", &FixtureScreen::GetValue)
                         .def("AddButton", &ScriptedScreenAddButton<FixtureScreen>)];
  BindScriptedScreenGlobalsAs<FixtureScreen>();
  return true;
}

// Counts its runs, its callbacks and the name of the screen each callback
// found in the global.
const char* kCountingScript = R"(
fileRuns = (fileRuns or 0) + 1
function OnCreateContent()
  creates = (creates or 0) + 1
  fixtureScreen:SetValue(7.5)
  createdFor = fixtureScreen:GetName()
end
function OnUpdate(dt) updates = (updates or 0) + 1; lastDt = dt end
function OnFreeContent() frees = (frees or 0) + 1 end
)";

class ScriptedScreenTest : public gametest::ScreenTest {
 protected:
  std::vector<luatest::ScriptWave> LaterWaves() const override {
    // The game manager is registered before the fixture screen's class, in this order.
    return {&RegisterGameManager, &RegisterFixtureScreen};
  }
  void SetUp() override {
    ScreenTest::SetUp();
    script = testsupport::WriteTempFile("Screens/Fixture.lua", kCountingScript);
  }
  // Runs entity-manager updates until the time has passed.
  void RunFor(float seconds, float dt = 0.05f) {
    // Steps dt at a time until the summed time reaches seconds, so 1.0 s is about twenty updates
    // of 0.05 s, enough for a fade-out to finish.
    for (float t = 0.0f; t < seconds; t += dt) manager->Update(dt);
  }
  // Gives the screen's name, or the text "nil" when the global is nil or false.
  std::string Global() { return EvalText("fixtureScreen and fixtureScreen:GetName() or 'nil'"); }

  std::string script;
};

TEST_F(ScriptedScreenTest, TheScriptRunsOnceTheConcreteScreenExistsThenDepthAndLayerFollow) {
  auto* screen = new FixtureScreen("first", script, -2.0f, 30.0f);
  EXPECT_EQ(EvalText("fileRuns"), "1");
  EXPECT_EQ(EvalText("creates"), "1");
  EXPECT_EQ(EvalText("createdFor"), "first");
  // The value set in "OnCreateContent" holds: the field was initialised before.
  EXPECT_FLOAT_EQ(screen->GetValue(), 7.5f);
  EXPECT_FLOAT_EQ(screen->GetZ(), -2.0f);
  EXPECT_FLOAT_EQ(screen->GetLayer(), 30.0f);
  EXPECT_EQ(Global(), "first");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ScriptedScreenTest, UpdatePassesTheFrameTimeToTheScript) {
  new FixtureScreen("first", script);
  // This zero-time update only adds the screen to the update list and runs no OnUpdate, so updates
  // is still nil; the 0.25 s update after it calls OnUpdate once with that frame time.
  manager->Update(0.0f);  // the new screen joins the update list
  EXPECT_EQ(EvalText("updates"), "nil");
  manager->Update(0.25f);
  EXPECT_EQ(EvalText("updates"), "1");
  EXPECT_EQ(EvalText("lastDt"), "0.25");
}

TEST_F(ScriptedScreenTest, AScreenBackOnTopRerunsItsFileWithoutASecondCreateAndTakesTheGlobalBack) {
  auto* below = new FixtureScreen("below", script);
  auto* above = new FixtureScreen("above", script);
  EXPECT_EQ(Global(), "above");
  EXPECT_TRUE(below->IsPaused()) << "a covered screen is stopped";
  // Each new screen runs the file once, so two screens give two runs, and the newer one holds the
  // global.
  EXPECT_EQ(EvalText("fileRuns"), "2");

  // Deleting the top screen brings the one below back: its file runs a third time and it takes the
  // global back, but OnCreateContent does not run again.
  delete above;
  EXPECT_EQ(manager->GetTopScreen(), below);
  EXPECT_FALSE(below->IsPaused());
  EXPECT_EQ(EvalText("fileRuns"), "3") << "the file runs again on return to the top";
  EXPECT_EQ(EvalText("creates"), "2") << "no second OnCreateContent for the returning screen";
  EXPECT_EQ(Global(), "below");
}

TEST_F(ScriptedScreenTest, AHiddenScreenBackOnTopIsShownAgain) {
  auto* below = new FixtureScreen("below", script);
  // Hidden before it is covered, the screen is shown again with a fade-in when it returns to the
  // top.
  below->Hide();
  auto* above = new FixtureScreen("above", script);
  delete above;
  EXPECT_FALSE(below->IsHidden());
  EXPECT_TRUE(below->IsFadingIn());
}

TEST_F(ScriptedScreenTest, FreeContentRunsOnceAndTheGlobalIsClearedOnlyByItsOwnScreen) {
  auto* older = new FixtureScreen("older", script);
  auto* newer = new FixtureScreen("newer", script);
  // The older screen goes while the newer one holds the global.
  delete older;
  EXPECT_EQ(EvalText("frees"), "1");
  EXPECT_EQ(Global(), "newer");
  delete newer;
  EXPECT_EQ(EvalText("frees"), "2");
  EXPECT_EQ(Global(), "nil") << "the global must not outlive its screen";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ScriptedScreenTest, AGlobalThatTheScriptPointedElsewhereIsLeftAlone) {
  auto* screen = new FixtureScreen("first", script);
  // The script points the global at a string, so deleting the screen must leave that value
  // untouched.
  Run("fixtureScreen = 'kept by the script'");
  delete screen;
  EXPECT_EQ(EvalText("fixtureScreen"), "kept by the script");
}

TEST_F(ScriptedScreenTest, AScreenFadingOutUnderANewOneFinishesItsFadeAndIsDeleted) {
  auto* closing = new FixtureScreen("closing", script);
  // The screen starts fading out before the new one covers it; it is not stopped, and within a
  // second it is deleted exactly once.
  closing->ScreenDestroy();
  new FixtureScreen("next", script);
  EXPECT_FALSE(closing->IsPaused()) << "a closing screen keeps running under the new one";
  RunFor(1.0f);
  EXPECT_EQ(Events("deleted"), std::vector<std::string>{"closing"});
}

struct BrokenScriptCase {
  const char* title;
  // An empty string means the path names a file that is never written.
  const char* file;  // empty: no file
  const char* errorPart;
};

class ScriptedScreenBrokenScriptTest : public ScriptedScreenTest,
                                       public ::testing::WithParamInterface<BrokenScriptCase> {};

TEST_P(ScriptedScreenBrokenScriptTest, ReportsTheErrorAndTheScreenStillCloses) {
  const BrokenScriptCase& c = GetParam();
  // Writes the broken source when there is one; otherwise it only builds a path in the temp folder
  // for a file that does not exist.
  const std::string path = *c.file ? testsupport::WriteTempFile("Screens/Broken.lua", c.file)
                                   : testsupport::TempDir() + "Screens/Absent.lua";
  auto* screen = new FixtureScreen("broken", path);
  // For all three cases an error is reported, yet the global is still bound and ScreenDestroy
  // still deletes the screen.
  ASSERT_FALSE(Errors().empty());
  EXPECT_NE(Errors().front().find(c.errorPart), std::string::npos) << Errors().front();
  EXPECT_EQ(Global(), "broken") << "the screen is still bound";
  screen->ScreenDestroy();
  RunFor(1.0f);
  EXPECT_EQ(Events("deleted"), std::vector<std::string>{"broken"});
}

void PrintTo(const BrokenScriptCase& c, std::ostream* os) { *os << c.title; }

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedScreenBrokenScriptTest,
    ::testing::Values(BrokenScriptCase{"a_missing_file", "", "Absent.lua"},
                      BrokenScriptCase{"a_file_that_does_not_compile", "function OnCreateContent(",
                                       "Broken.lua"},
                      BrokenScriptCase{"a_failing_create",
                                       "function OnCreateContent() error('no content') end", "no content"}),
    [](const ::testing::TestParamInfo<BrokenScriptCase>& info) { return std::string(info.param.title); });

TEST_F(ScriptedScreenTest, AddButtonPlacesAnAttachedButtonThatReportsToTheScreen) {
  testsupport::WriteTempFile("Screens/Buttons.lua", R"(
function OnCreateContent()
  local b = fixtureScreen:AddButton(300, 200, 5, "", "", "", "YES")
  madeName = b:GetName()
end
function OnUpdate(dt) end
function OnFreeContent() end
)");
  // AddButton returns the button to Lua with its name taken from the last argument and its x, y
  // and z from the first three; pressing it calls the screen's ButtonPress, which writes the
  // "press YES" entry.
  auto* screen = new FixtureScreen("buttons", testsupport::TempDir() + "Screens/Buttons.lua");
  EXPECT_EQ(EvalText("madeName"), "YES");
  ASSERT_EQ(screen->GetChildren().size(), 1u);
  auto* button = dynamic_cast<ButtonExEntity*>(screen->GetChildren().front());
  ASSERT_NE(button, nullptr);
  EXPECT_FLOAT_EQ(button->GetX(), 300.0f);
  EXPECT_FLOAT_EQ(button->GetY(), 200.0f);
  EXPECT_FLOAT_EQ(button->GetZ(), 5.0f);
  button->OnLeftButton(true);
  EXPECT_EQ(Events("press YES"), std::vector<std::string>{"buttons"});
}

// With an audio device: the button sounds of the screen as listener.
class ScriptedScreenSoundTest : public ScriptedScreenTest {
 protected:
  void SetUp() override {
    ScriptedScreenTest::SetUp();
    // A 440 Hz sine written as a WAV serves as both the press sound and the mouse-over sound that
    // the buttons use.
    const std::string wav = testsupport::WriteTempFile(
        "click.wav", testsupport::Wav16(1, 22050, testsupport::Sine16(1, 22050, 440.0, 22050)));
    audio = engine->UseAudio();
    ASSERT_TRUE(audio->AddSound("OnButtonPress", wav, 1.0f));
    ASSERT_TRUE(audio->AddSound("MouseOver", wav, 1.0f));
  }
  bool Playing(const char* name) {
    // False when no sound of that name was added, as well as when it is added but not playing.
    OrvexFramework::CSoundTrack* track = audio->FindSound(name);
    return track && track->IsPlaying();
  }
  AudioManager* audio = nullptr;
};

TEST_F(ScriptedScreenSoundTest, APressAndAMouseOverOfItsButtonsPlayTheirSounds) {
  testsupport::WriteTempFile("Screens/Button.lua", R"(
function OnCreateContent() fixtureScreen:AddButton(100, 100, 1, "", "", "", "GO") end
function OnUpdate(dt) end
)");
  auto* screen = new FixtureScreen("sounds", testsupport::TempDir() + "Screens/Button.lua");
  ASSERT_EQ(screen->GetChildren().size(), 1u);
  auto* button = static_cast<ButtonExEntity*>(screen->GetChildren().front());
  // The skip comes after the button checks, so those still run on a machine without an audio
  // device.
  if (!audio->GetDevice()) GTEST_SKIP() << "no audio device";
  EXPECT_FALSE(Playing("OnButtonPress"));
  // Hovering plays only the mouse-over sound; the press then plays its own sound and still reaches
  // the screen's ButtonPress.
  button->OnMouseOver(true);
  EXPECT_TRUE(Playing("MouseOver"));
  EXPECT_FALSE(Playing("OnButtonPress"));
  button->OnLeftButton(true);
  EXPECT_TRUE(Playing("OnButtonPress"));
  EXPECT_EQ(Events("press GO"), std::vector<std::string>{"sounds"});
}

}  // namespace
