// Movie screens from a real Lua script: the duration its script sets, the
// automatic end and the end message, closing by a button once, the free
// function before "OnFreeContent", a stopped screen that still fades out,
// and the intro's music and the screen it opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/MusicTrack.h"
#include "game/startup/IntroScreen.h"
#include "game/screens/MovieScreen.h"
#include "support/GameManagerTestSupport.h"
#include "support/audio_fixtures.h"

using namespace entitytest;

namespace {

// Sets the duration that the test put in `movieDuration` from
// "OnCreateContent", and records the callbacks the program makes.
const char kMovieScript[] = R"(
calls = calls or {}
function OnCreateContent()
  table.insert(calls, "OnCreateContent")
  if movieDuration then movieScreen:SetDuration(movieDuration) end
end
function OnUpdate(dt) end
function FreeMovie() table.insert(calls, "FreeMovie") end
function OnFreeContent() table.insert(calls, "OnFreeContent") end
)";

// A movie screen that records its end, its close and every press.
class RecordingMovie : public CMovieScreen {
 public:
  explicit RecordingMovie(const std::string& script)
      : CMovieScreen("Movie", "movieScreen", script, "LoadMovie", "FreeMovie", DeferredStart{}) {
    StartMovie();
  }
  ~RecordingMovie() override { Journal().push_back("Movie:deleted"); }
  void ButtonPress(const std::string& name) override {
    Journal().push_back("Movie:press " + name);
    CMovieScreen::ButtonPress(name);
  }
  void OnMovieClosed() override { Journal().push_back("Movie:closed"); }
  void OnMovieEnd() override { Journal().push_back("Movie:end"); }
};

class MovieScreenTest : public gametest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    script = testsupport::WriteTempFile("Screens/Movie.lua", kMovieScript);
  }
  RecordingMovie* Make(float duration) {
    Run("movieDuration = " + std::to_string(duration));
    auto* movie = new RecordingMovie(script);
    manager->Update(0.0f);  // the new screen joins the update list
    return movie;
  }
  void RunFor(float seconds, float dt = 0.05f) {
    for (float t = 0.0f; t < seconds; t += dt) manager->Update(dt);
  }
  static size_t Count(const std::string& line) {
    size_t n = 0;
    for (const std::string& l : Journal()) n += l == line;
    return n;
  }

  std::string script;
};

TEST_F(MovieScreenTest, ADurationSetInOnCreateContentHoldsAndEndsTheScreenOnce) {
  RecordingMovie* movie = Make(2.0f);
  EXPECT_FLOAT_EQ(movie->GetDuration(), 2.0f) << "the construction must not reset what the script set";
  EXPECT_FLOAT_EQ(movie->GetOpacity(), 0.0f);
  EXPECT_TRUE(movie->IsFadingIn());
  RunFor(1.9f);
  EXPECT_EQ(Count("Movie:end"), 0u);
  EXPECT_FALSE(movie->IsClosing());
  RunFor(0.2f);
  EXPECT_EQ(Count("Movie:end"), 1u);
  EXPECT_EQ(Count("Movie:press MSG_END_OF_MOVIE"), 1u);
  EXPECT_EQ(Count("Movie:closed"), 1u);
  RunFor(1.0f);
  EXPECT_EQ(Count("Movie:deleted"), 1u) << "the screen fades out and goes";
  EXPECT_EQ(Count("Movie:end"), 1u);
  // The movie's data go before the content callback.
  EXPECT_EQ(EvalText("table.concat(calls, ',')"), "OnCreateContent,FreeMovie,OnFreeContent");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(MovieScreenTest, AMovieWithoutADurationNeverEndsByItself) {
  RecordingMovie* movie = Make(0.0f);
  RunFor(30.0f, 0.5f);
  EXPECT_EQ(Count("Movie:end"), 0u);
  EXPECT_EQ(Count("Movie:closed"), 0u);
  EXPECT_FALSE(movie->IsClosing());
  movie->ButtonPress("SKIP");
  RunFor(1.0f);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Movie:press SKIP", "Movie:closed", "Movie:deleted"}));
}

struct SameFrameCase {
  const char* title;
  bool buttonFirst;  // the button's press comes before the screen's update of that frame
  std::vector<std::string> journal;
};

class MovieScreenSameFrameTest : public MovieScreenTest,
                                 public ::testing::WithParamInterface<SameFrameCase> {};

TEST_P(MovieScreenSameFrameTest, AButtonInTheFrameTheDurationPassesClosesTheScreenOnce) {
  const SameFrameCase& c = GetParam();
  RecordingMovie* movie = Make(1.0f);
  RunFor(0.95f);  // elapsed just under the duration
  ASSERT_EQ(Count("Movie:end"), 0u);
  if (c.buttonFirst) movie->ButtonPress("SKIP");
  manager->Update(0.1f);
  if (!c.buttonFirst) movie->ButtonPress("SKIP");
  RunFor(1.0f);
  EXPECT_EQ(Journal(), c.journal);
}

void PrintTo(const SameFrameCase& c, std::ostream* os) { *os << c.title; }

INSTANTIATE_TEST_SUITE_P(
    Cases, MovieScreenSameFrameTest,
    ::testing::Values(
        // Already closing when the time passes: the end runs, the message is not sent.
        SameFrameCase{"button_before_the_update",
                      true,
                      {"Movie:press SKIP", "Movie:closed", "Movie:end", "Movie:deleted"}},
        // The message closes it first; the button only clicks.
        SameFrameCase{"button_after_the_update",
                      false,
                      {"Movie:end", "Movie:press MSG_END_OF_MOVIE", "Movie:closed", "Movie:press SKIP",
                       "Movie:deleted"}}),
    [](const ::testing::TestParamInfo<SameFrameCase>& info) { return std::string(info.param.title); });

TEST_F(MovieScreenTest, AStoppedScreenClosedByAButtonStillFadesOutAndGoes) {
  RecordingMovie* movie = Make(0.0f);
  RunFor(0.6f);  // fully faded in
  auto* cover = new VuskScreen("cover");
  manager->Update(0.0f);
  ASSERT_TRUE(movie->IsPaused()) << "a covered movie screen is stopped";
  movie->ButtonPress("SKIP");
  EXPECT_FALSE(movie->IsPaused());
  RunFor(1.0f);
  EXPECT_EQ(Count("Movie:deleted"), 1u);
  EXPECT_EQ(manager->GetTopScreen(), cover);
}

TEST_F(MovieScreenTest, TheScriptReachesTheMovieScreenThroughItsScriptClass) {
  RecordingMovie* movie = Make(0.0f);
  Run("movieScreen:SetDuration(4.5)");
  EXPECT_FLOAT_EQ(movie->GetDuration(), 4.5f);
  EXPECT_EQ(EvalText("movieScreen:GetName()"), "Movie");
  EXPECT_TRUE(Errors().empty());
}

// The intro, in a program folder of its own: its script and the main
// menu's script that follows it.
class IntroScreenTest : public MovieScreenTest {
 protected:
  void SetUp() override {
    MovieScreenTest::SetUp();
    testsupport::WriteTempFile("program/data/Scripts/Screens/IntroScreen.lua", R"(
function OnCreateContent() Log("IntroScreen OnCreateContent") end
function OnUpdate(dt) end
function FreeIntroData() Log("FreeIntroData") end
function OnFreeContent() end
)");
    testsupport::WriteTempFile("program/data/Scripts/Screens/MainMenu.lua", R"(
function OnCreateContent() Log("MainMenu OnCreateContent") end
function OnMenuDestroy() end
function OnUpdate(dt) end
function OnFreeContent() end
)");
    const std::string wav = testsupport::WriteTempFile(
        "program/music.wav", testsupport::Wav16(1, 22050, testsupport::Sine16(1, 22050, 440.0, 22050)));
    audio = engine->UseAudio();
    ASSERT_TRUE(audio->AddMusic("introAnimationSound", wav, 1.0f));
    folder = std::make_unique<gametest::WorkingFolderScope>(testsupport::TempDir() + "program");
    ASSERT_TRUE(folder->Changed());
  }
  void TearDown() override {
    MovieScreenTest::TearDown();
    folder.reset();
    OrvexFramework::EnableExitRequests();
  }
  AudioManager* audio = nullptr;
  std::unique_ptr<gametest::WorkingFolderScope> folder;
};

TEST_F(IntroScreenTest, TheIntroStartsItsMusicWithAFade) {
  if (!audio->GetDevice()) GTEST_SKIP() << "no audio device";
  auto* intro = new CIntroScreen;
  EXPECT_EQ(intro->GetName(), "IntroScreen");
  OrvexFramework::CMusicTrack* music = audio->GetCurrentMusic();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->GetName(), "introAnimationSound");
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(music->GetFade()) << "the intro music cross-fades in";
  EXPECT_EQ(EvalText("introScreen:GetName()"), "IntroScreen");
}

TEST_F(IntroScreenTest, ClosingTheIntroOpensTheMainMenuAndFreesItsData) {
  OrvexFramework::DisableExitRequests();
  // A current player: the menu then opens no players screen.
  Profiles()->AddNewProfile("A");
  Profiles()->SetCurrentProfile("A");
  auto* intro = new CIntroScreen;
  manager->Update(0.0f);
  intro->ButtonPress("SKIP");
  ASSERT_NE(manager->GetTopScreen(), nullptr);
  EXPECT_EQ(manager->GetTopScreen()->GetName(), "MenuScreen");
  EXPECT_EQ(manager->GetTopScreen()->GetZ(), -1.0f) << "below the intro while both fade";
  EXPECT_TRUE(OrvexFramework::exitRequestsEnabled) << "from the main menu on, closing saves and quits";
  RunFor(1.0f);
  // The intro's data go after the next screen made its content.
  const std::vector<std::string> rows = luatest::LogTexts("Info");
  std::vector<std::string> lua;
  for (const std::string& row : rows)
    if (row == "Lua: FreeIntroData" ||
        (row.rfind("Lua: ", 0) == 0 &&
         (row.find("Screen ") != std::string::npos || row.find("MainMenu ") != std::string::npos)))
      lua.push_back(row.substr(5));
  EXPECT_EQ(lua, (std::vector<std::string>{"IntroScreen OnCreateContent", "MainMenu OnCreateContent",
                                           "FreeIntroData"}));
  EXPECT_EQ(EvalText("introScreen"), "nil");
}

}  // namespace
