// The comics manager and the comic screen on a headless engine front, from
// real Lua: how a scene is cut into steps, what each action does to its
// character, the manager's Warning and Error rows, the comic screen's
// stepping without input, and the characters' hand-over between comic
// screens that overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "engine/kesAnimation.h"
#include "framework/QuestionListener.h"
#include "game/comics/ComicScreen.h"
#include "game/comics/ComicsManager.h"
#include "game/base/VuskAnimationEffector.h"
#include "support/GameManagerTestSupport.h"

namespace {

// Keeps every input it hears as "<id> <value>", in order.
class InputRecorder : public OrvexFramework::CQuestionListener {
 public:
  // Each call appends one entry, so a test can compare the whole sequence, for example exactly one
  // "ComicScreen COMIC_CLOSED".
  void OnInput(const std::string& id, const std::string& value) override {
    inputs.push_back(id + " " + value);
  }
  std::vector<std::string> inputs;
};

// Characters A and B drawn with a shipped picture; the start-up script's
// own comics are left out.
const char kCharacters[] = R"(
function LoadGlobalComicsData() Log("fixture comics") end
local comics = GetComicsManager()
comics:RegisterCharacter("A", CreateAnimation("data/Textures/Comics/nela.png", 0, 0, 240, 520, 1, 1), "0xFF112233")
comics:RegisterCharacter("B", CreateAnimation("data/Textures/Comics/orrin.png", 0, 0, 260, 520, 1, 1), "4278190335")
)";

// The cue Warning of a line played with no comic screen open.
std::string NoScreenRow(const std::string& who, const std::string& text) {
  // The text is quoted as given, so an empty line yields two adjacent quotes at the end of the
  // row.
  return "CComicsManager::ExecuteAddCharacterCue : No comic screen is open to show the line of \"" + who +
         "\": \"" + text + "\"";
}

// Every test starts with characters A and B registered. TearDown destroys the singleton before the
// base teardown, so the next test's GetInstance builds a fresh manager.
class ComicsTest : public gametest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Run(kCharacters);
    // An Error from registering the fixture characters fails the test at once, instead of
    // surfacing later inside a test's own row expectations.
    for (const std::string& e : Errors()) ADD_FAILURE() << e;
  }
  void TearDown() override {
    CComicsManager::Destroy();
    ScreenTest::TearDown();
  }
  CComicsManager* Comics() { return CComicsManager::GetInstance(); }
  CComicsManager::CCharacter* Character(const char* name) { return Comics()->FindCharacter(name); }
  // Reads the animation's colour; the tests compare it against 0xFFFFFFFF for undimmed and
  // 0xFF808080 for dimmed.
  uint32_t Colour(const char* name) { return Character(name)->GetAnimation()->GetColor(); }
  // The character's opacity keys as "time:value" texts, in time order.
  std::string OpacityKeys(const char* name) {
    // Only times 0, 0.5 and 2 are probed, so keys at any other time are never seen. A null from
    // FindKey is skipped. A default show reads "0:0 0.5:1", a two-second show "0:0 2:1".
    VuskAnimationEffector* fader = Character(name)->GetEffector();
    std::string keys;
    for (float t : {0.0f, 0.5f, 2.0f}) {
      if (const auto* key = fader->FindKey(OrvexFramework::CAnimationEffector::kOpacity, t))
        keys += (keys.empty() ? "" : " ") + ToString(key->time) + ":" + ToString(key->value);
    }
    return keys;
  }
  static std::string ToString(float v) {
    char text[32];
    // %g drops trailing zeros, so 0.5 prints as "0.5" and 1.0 as "1", matching the expected key
    // texts.
    snprintf(text, sizeof text, "%g", v);
    return text;
  }
  void RunFor(float seconds, float dt = 0.1f) {
    // Time is summed in float steps of dt while below seconds, so the number of updates only
    // approximates seconds/dt. For example, RunFor(19.9f) makes about 199 updates, stopping just
    // short of the 20-second step.
    for (float t = 0.0f; t < seconds; t += dt) manager->Update(dt);
  }
};

// The scene cuts into three steps. The first step runs both shows and A's line and stops there.
// The second step dims A and plays B's line. The third step holds only the two hides and no line,
// so it is the step that answers false.
TEST_F(ComicsTest, AStepRunsUpToAndIncludingTheNextLine) {
  Run(R"(
local c = GetComicsManager()
c:BeginComic("S")
c:ShowCharacter("A", 0) c:ShowCharacter("B", 1) c:AddCharacterCue("A", "one")
c:FadeCharacter("A") c:AddCharacterCue("B", "two")
c:HideCharacter("A") c:HideCharacter("B")
c:EndComic()
)");
  EXPECT_TRUE(Comics()->DoComic("S"));
  EXPECT_TRUE(Character("A")->IsVisible());
  EXPECT_TRUE(Character("B")->IsVisible());
  // No comic screen is open, so each line played here becomes a Warning row rather than text on a
  // screen.
  EXPECT_EQ(Warnings(), std::vector<std::string>{NoScreenRow("A", "one")});
  EXPECT_EQ(Colour("A"), 0xFFFFFFFFu);

  EXPECT_TRUE(Comics()->UpdateCurrentComic());
  EXPECT_EQ(Colour("A"), 0xFF808080u) << "dimmed";
  EXPECT_EQ(Warnings().back(), NoScreenRow("B", "two"));
  // The fade left B's opacity keys alone; they are still 0 at time 0 rising to 1 at 0.5, written
  // by ShowCharacter with its default duration.
  EXPECT_EQ(OpacityKeys("B"), "0:0 0.5:1") << "still the show's fade-in";

  EXPECT_FALSE(Comics()->UpdateCurrentComic()) << "the last step answers false";
  // HideCharacter writes the reverse keys, 1 at time 0 down to 0 at 0.5, so the character fades
  // out rather than being switched off.
  EXPECT_EQ(OpacityKeys("A"), "0:1 0.5:0");
  EXPECT_EQ(OpacityKeys("B"), "0:1 0.5:0");
  EXPECT_TRUE(Character("A")->IsVisible()) << "a hidden character stays visible at opacity 0";
  // Once the steps are used up, further calls keep answering false and write no rows, which is why
  // the Warning count stays at the two lines.
  EXPECT_FALSE(Comics()->UpdateCurrentComic()) << "used up";
  EXPECT_EQ(Warnings().size(), 2u);
  EXPECT_TRUE(Errors().empty());
}

// An empty line does not end a step, so this whole scene is one step. That step also holds the
// last line, so DoComic itself answers false. The third argument to ShowCharacter, 2, becomes the
// time of the second opacity key.
TEST_F(ComicsTest, ALineWithoutTextDoesNotEndAStepAndALastLineAnswersFalse) {
  Run(R"(
local c = GetComicsManager()
c:BeginComic("S")
c:AddCharacterCue("A", "") c:ShowCharacter("A", 0, 2) c:AddCharacterCue("A", "said")
c:EndComic()
)");
  EXPECT_FALSE(Comics()->DoComic("S")) << "the step that runs the last line answers false";
  EXPECT_TRUE(Character("A")->IsVisible()) << "the empty line did not stop the step";
  EXPECT_EQ(OpacityKeys("A"), "0:0 2:1");
  // Even the empty line writes its no-screen Warning, with an empty pair of quotes for the text.
  EXPECT_EQ(Warnings(), (std::vector<std::string>{NoScreenRow("A", ""), NoScreenRow("A", "said")}));
}

// One placement case: optional Lua to run first, the appearance passed to ShowCharacter, and the
// expected x and horizontal scale.
struct PlaceCase {
  const char* name;
  const char* setUp;  // Lua run before the show
  int appearance;
  float x;
  float scaleX;
};
// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class ComicsPlaceTest : public ComicsTest, public ::testing::WithParamInterface<PlaceCase> {};

// Every case expects y of 768, the bottom edge. The cases give left x as 100 plus
// GetScreenLeftIndent(): 120 by default gives 220, and 40 gives 140. Without the function, left x
// is plain 100. Appearance 1, and any value other than 0, gives x of 924 with scale -1, a mirrored
// figure.
TEST_P(ComicsPlaceTest, AShownCharacterStandsOnTheBottomEdgeAtItsSide) {
  const PlaceCase& c = GetParam();
  // The set-up runs before the show. The 40-indent case therefore shows the indent being read at
  // show time, not cached when the manager was made.
  Run(c.setUp);
  Run(std::string("local m = GetComicsManager() m:BeginComic('S') m:ShowCharacter('A', ") +
      std::to_string(c.appearance) + ") m:EndComic()");
  Comics()->DoComic("S");
  CComicsManager::CCharacter* a = Character("A");
  EXPECT_FLOAT_EQ(a->GetX(), c.x);
  EXPECT_FLOAT_EQ(a->GetY(), 768.0f);
  EXPECT_FLOAT_EQ(a->GetScaleX(), c.scaleX);
  EXPECT_EQ(OpacityKeys("A"), "0:0 0.5:1") << "the default duration";
  EXPECT_TRUE(a->IsVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Comics, ComicsPlaceTest,
    ::testing::Values(PlaceCase{"LeftAtTheShippedIndent", "", 0, 220.0f, 1.0f},
                      PlaceCase{"RightMirrored", "", 1, 924.0f, -1.0f},
                      PlaceCase{"AnyOtherAppearanceIsTheRight", "", 7, 924.0f, -1.0f},
                      PlaceCase{"LeftAtTheIndentAskedEachTime",
                                "function GetScreenLeftIndent() return 40 end", 0, 140.0f, 1.0f},
                      PlaceCase{"LeftWithoutAnIndentFunction", "GetScreenLeftIndent = nil", 0, 100.0f, 1.0f}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// The manager's rows: Lua run on a fresh manager, then the scenes played
// in order (scripts do not start scenes; comic screens do), then the
// Warning and Error rows it wrote, exactly.
struct RowsCase {
  const char* name;
  const char* lua;
  std::vector<std::string> play;
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
};
void PrintTo(const RowsCase& c, std::ostream* out) { *out << c.name; }

class ComicsRowsTest : public ComicsTest, public ::testing::WithParamInterface<RowsCase> {};

// DoComic's answers are ignored here; only the Warning and Error rows are compared, in order and
// in full.
TEST_P(ComicsRowsTest, WritesItsRowsExactly) {
  Run(std::string("local c = GetComicsManager()\n") + GetParam().lua);
  for (const std::string& scene : GetParam().play) Comics()->DoComic(scene);
  EXPECT_EQ(Warnings(), GetParam().warnings);
  EXPECT_EQ(Errors(), GetParam().errors);
}

// The format keeps the text after the method name; ActionError prefixes the class and method and
// fills %s with the action's duration.
const char kActionError[] =
    " : Attempt to create comic scene action (time: 0, duration: %s, ...) without creating the last one "
    "(scene).";
// The cases show the durations used: 0.5 when AddCharacterCue or HideCharacter is given none, and
// otherwise the value passed, 2 for the show and 0.25 for the fade.
std::string ActionError(const char* method, const char* duration) {
  char text[200];
  snprintf(text, sizeof text, kActionError, duration);
  return std::string("CComicsManager::") + method + text;
}

// Actions recorded outside Begin/End are Errors, and the other misuses are Warnings. An unknown
// scene warns from UpdateCurrentComic, which DoComic runs as its first step. Scene P is left with
// line y unplayed when Q starts; played again, P restarts at line x. Registering a character twice
// writes no rows, and actions on unregistered characters are silently ignored.
INSTANTIATE_TEST_SUITE_P(
    Comics, ComicsRowsTest,
    ::testing::Values(
        RowsCase{"ASceneRecordedTwice",
                 "c:BeginComic('Twice') c:EndComic() c:BeginComic('Twice') c:EndComic()",
                 {},
                 {"CComicsManager::BeginComic : Comic scene with name \"Twice\" already exists and will be "
                  "overwritten with other one with same name."},
                 {}},
        RowsCase{
            "ASceneBegunWhileAnotherIsRecorded",
            "c:BeginComic('Old') c:BeginComic('New') c:EndComic()",
            {},
            {"CComicsManager::BeginComic : Current comic scene \"Old\" hasn't been closed by calling method "
             "\"EndScene()\" and will be closed because the new one (\"New\") begins."},
            {}},
        RowsCase{"AnEndWithNothingRecorded",
                 "c:EndComic()",
                 {},
                 {"CComicsManager::EndComic :  Attempt to close not existing comic scene."},
                 {}},
        RowsCase{"ActionsOutsideBeginAndEnd",
                 "c:BeginComic('S') c:EndComic() c:AddCharacterCue('A', 'lost') c:ShowCharacter('A', 1, 2) "
                 "c:HideCharacter('A') c:FadeCharacter('A', 0.25)",
                 {},
                 {},
                 {ActionError("AddCharacterCue", "0.5"), ActionError("ShowCharacter", "2"),
                  ActionError("HideCharacter", "0.5"), ActionError("FadeCharacter", "0.25")}},
        RowsCase{"AnUnknownSceneStarted",
                 "",
                 {"Nowhere"},
                 {"CComicsManager::UpdateCurrentComic :  Attempt to update comic logic without starting"},
                 {}},
        RowsCase{
            "ASceneStartedWhileAnotherHasStepsLeft",
            "c:BeginComic('P') c:AddCharacterCue('A', 'x') c:AddCharacterCue('A', 'y') c:EndComic() "
            "c:BeginComic('Q') c:EndComic()",
            {"P", "Q", "P"},
            {NoScreenRow("A", "x"),
             "CComicsManager::DoComic :  New comic scene \"Q\" was started while previous one \"P\" hadn't "
             "been completed",
             NoScreenRow("A", "x")},
            {}},
        RowsCase{"ACharacterRegisteredTwice",
                 "c:RegisterCharacter('A', CreateAnimation('data/Textures/Comics/orrin.png', 0, 0, 260, 520, "
                 "1, 1), "
                 "'0xFF00FF00') c:BeginComic('S') c:ShowCharacter('A', 0) c:EndComic()",
                 {"S"},
                 {},
                 {}},
        RowsCase{"AnActionOnAnUnregisteredCharacterDoesNothing",
                 "c:BeginComic('S') c:ShowCharacter('Z', 0) c:AddCharacterCue('Z', 'hi') c:EndComic()",
                 {"S"},
                 {},
                 {}}),
    [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

TEST_F(ComicsTest, ASceneRecordedAgainReplacesItsActions) {
  Run(R"(
local c = GetComicsManager()
c:BeginComic("S") c:AddCharacterCue("A", "one") c:AddCharacterCue("A", "two") c:EndComic()
c:BeginComic("S") c:AddCharacterCue("B", "three") c:EndComic()
)");
  // Only the second recording counts: its single line gives length 1, and playing it runs that
  // last line and answers false.
  EXPECT_EQ(Comics()->GetSceneLength("S"), 1);
  EXPECT_FALSE(Comics()->DoComic("S"));
  EXPECT_EQ(Warnings().back(), NoScreenRow("B", "three"));
}

// After Destroy, the next GetInstance runs the freshly defined LoadGlobalComicsData. The check
// that loads is 1 shows repeated GetInstance calls do not load again. The GetComicsManager call
// made during loading reaches the same manager.
TEST_F(ComicsTest, TheStartUpScriptRecordsOnceAndMayAskForTheManagerItself) {
  CComicsManager::Destroy();
  Run(R"(
loads = 0
function LoadGlobalComicsData()
  loads = loads + 1
  local c = GetComicsManager()
  c:BeginComic("FromStartUp") c:AddCharacterCue("A", "x") c:EndComic()
end
)");
  CComicsManager* first = CComicsManager::GetInstance();
  EXPECT_EQ(CComicsManager::GetInstance(), first);
  // EvalText returns the Lua expression's value as text, so booleans and numbers read as "true"
  // and "1".
  EXPECT_EQ(EvalText("GetComicsManager() ~= nil"), "true");
  EXPECT_EQ(EvalText("loads"), "1");
  EXPECT_EQ(first->GetSceneLength("FromStartUp"), 1) << "recorded on the one manager";
}

TEST_F(ComicsTest, TheShippedComicsAreRecorded) {
  CComicsManager::Destroy();
  // GameInit.lua ran when the game manager was made.
  Run("dofile('data/Scripts/GameInit.lua')");
  CComicsManager* comics = CComicsManager::GetInstance();
  EXPECT_EQ(comics->GetSceneLength("Opening"), 11);
  EXPECT_EQ(comics->GetSceneLength("Victory"), 7);
  EXPECT_EQ(comics->GetSceneLength("Closing"), 10);
  ASSERT_NE(comics->FindCharacter("Nela"), nullptr);
  ASSERT_NE(comics->FindCharacter("Orrin"), nullptr);
  EXPECT_EQ(comics->FindCharacter("Nela")->GetCueColor(), 0xFFFFD890u);
  // Orrin's picture is 260 by 520 and its hot spot is at (130, 520), the bottom centre. That fits
  // characters being placed by that point on the bottom edge.
  EXPECT_FLOAT_EQ(comics->FindCharacter("Orrin")->GetAnimation()->GetHotX(), 130.0f);
  EXPECT_FLOAT_EQ(comics->FindCharacter("Orrin")->GetAnimation()->GetHotY(), 520.0f);
  for (const std::string& row : Errors()) ADD_FAILURE() << row;
}

// ---- The comic screen, without input: it steps after 20 seconds ----

class ComicScreenTest : public ComicsTest {
 protected:
  // The manager's Warning rows (the headless front has no fonts for the
  // comic script's text, which the text entity reports too).
  std::vector<std::string> ComicsWarnings() {
    // Keeps only rows starting with the manager's prefix; rfind with position 0 is a starts-with
    // test.
    std::vector<std::string> rows;
    for (const std::string& row : Warnings())
      if (row.rfind("CComicsManager::", 0) == 0) rows.push_back(row);
    return rows;
  }
  // Keeps the Info rows the Lua comic script logs for each line shown, with the leading "Lua: "
  // (five characters) cut off. B's colour string "4278190335" is decimal for 0xFF0000FF.
  std::vector<std::string> TextRows() {
    std::vector<std::string> rows;
    for (const std::string& row : Infos())
      if (row.rfind("Lua: comicScreen.lua: SetComicText", 0) == 0) rows.push_back(row.substr(5));
    return rows;
  }
};

TEST_F(ComicScreenTest, AnUnknownSceneClosesAtItsFirstStep) {
  InputRecorder listener;
  // The test never deletes the screen; it removes itself by closing and fading out.
  auto* screen = new CComicScreen("Nowhere", &listener);
  const std::string warning =
      "CComicsManager::UpdateCurrentComic :  Attempt to update comic logic without starting";
  EXPECT_EQ(ComicsWarnings(), std::vector<std::string>{warning}) << "the constructor's step";
  RunFor(19.9f);
  EXPECT_TRUE(listener.inputs.empty()) << "a used-up scene still waits for its step";
  RunFor(0.3f);
  EXPECT_EQ(listener.inputs, std::vector<std::string>{"ComicScreen COMIC_CLOSED"});
  EXPECT_EQ(ComicsWarnings(), (std::vector<std::string>{warning, warning}));
  EXPECT_TRUE(screen->IsClosing());
  RunFor(0.6f);
  EXPECT_EQ(manager->GetTopScreen(), nullptr) << "faded out and gone";
}

// With no listener the screen still steps. The constructor shows A and line one, the 20-second
// step plays line two, and the following step closes the screen. Its end then hides A and detaches
// it.
TEST_F(ComicScreenTest, WithoutAListenerTheScreenStepsAndCloses) {
  Run("local c = GetComicsManager() c:BeginComic('S') c:ShowCharacter('A', 0) c:AddCharacterCue('A', 'one') "
      "c:AddCharacterCue('A', 'two') c:EndComic()");
  new CComicScreen("S", nullptr);
  EXPECT_EQ(TextRows(), std::vector<std::string>{"comicScreen.lua: SetComicText [one] 0xFF112233"});
  RunFor(20.3f);
  EXPECT_EQ(TextRows().size(), 2u);
  RunFor(21.0f);
  EXPECT_EQ(manager->GetTopScreen(), nullptr);
  EXPECT_FALSE(Character("A")->IsVisible()) << "the screen's end hides its characters";
  EXPECT_EQ(Character("A")->GetParent(), nullptr);
  EXPECT_TRUE(ComicsWarnings().empty());
}

TEST_F(ComicScreenTest, TheCharactersHangFromTheScreenAndPauseWithIt) {
  Run("local c = GetComicsManager() c:BeginComic('S') c:ShowCharacter('A', 1) c:AddCharacterCue('A', 'one') "
      "c:EndComic()");
  // The screen is moved by (10, -20), so A's right-side place of (924, 768) is expected at (934,
  // 748) on screen. A also takes the screen's layer.
  auto* screen = new CComicScreen("S", nullptr);
  screen->SetXY(10.0f, -20.0f);
  screen->SetLayer(10.0f);
  EXPECT_EQ(Comics()->GetCurrentComicScreen(), screen);
  CComicsManager::CCharacter* a = Character("A");
  EXPECT_FLOAT_EQ(a->GetScrX(), 934.0f);
  EXPECT_FLOAT_EQ(a->GetScrY(), 748.0f);
  EXPECT_FLOAT_EQ(a->GetEffectiveLayer(), 10.0f);
  EXPECT_TRUE(std::find(screen->GetChildren().begin(), screen->GetChildren().end(), a) ==
              screen->GetChildren().end())
      << "not among the screen's children";
  // About 0.3 s into the 0.5-second fade-in, the opacity should sit strictly between 0 and 1.
  RunFor(0.3f);
  const float halfway = a->GetOpacity();
  EXPECT_GT(halfway, 0.0f);
  EXPECT_LT(halfway, 1.0f);
  screen->Stop();
  RunFor(0.5f);
  EXPECT_FLOAT_EQ(a->GetOpacity(), halfway) << "its fader pauses with the screen";
}

// A comic opened as the previous one closes (the previous one still fades
// out) keeps its characters once the previous one is gone.
TEST_F(ComicScreenTest, AComicOpenedWhileThePreviousFadesOutKeepsItsCharacters) {
  // First ends with A hidden. Second, opened from First's COMIC_CLOSED while First still fades
  // out, shows A again. Once First is gone, A and B must still be visible, listed for drawing and
  // fully opaque.
  Run(R"(
local c = GetComicsManager()
c:BeginComic("First") c:ShowCharacter("A", 0) c:AddCharacterCue("A", "one") c:HideCharacter("A") c:EndComic()
c:BeginComic("Second") c:ShowCharacter("A", 0) c:ShowCharacter("B", 1) c:AddCharacterCue("B", "two") c:EndComic()
)");
  class Chainer : public OrvexFramework::CQuestionListener {
   public:
    void OnInput(const std::string&, const std::string& value) override {
      // The null check lets only the first COMIC_CLOSED open Second.
      if (value == "COMIC_CLOSED" && !second) second = new CComicScreen("Second", nullptr);
    }
    CComicScreen* second = nullptr;
  } chainer;
  auto* first = new CComicScreen("First", &chainer);
  RunFor(20.3f);
  ASSERT_NE(chainer.second, nullptr);
  EXPECT_TRUE(first->IsClosing());
  RunFor(1.0f);  // the first one has faded out and is gone
  EXPECT_EQ(manager->GetTopScreen(), chainer.second);
  EXPECT_EQ(Comics()->GetCurrentComicScreen(), chainer.second);
  for (const char* name : {"A", "B"}) {
    CComicsManager::CCharacter* c = Character(name);
    EXPECT_TRUE(c->IsVisible() && c->IsInRenderList()) << name;
    EXPECT_FLOAT_EQ(c->GetScrOpacity(), 1.0f) << name;
  }
  EXPECT_EQ(TextRows(), (std::vector<std::string>{"comicScreen.lua: SetComicText [one] 0xFF112233",
                                                  "comicScreen.lua: SetComicText [two] 0xFF0000FF"}));
  // Played again with no screen open, the line is a Warning, not a crash.
  Run("local c = GetComicsManager() c:BeginComic('Third') c:AddCharacterCue('B', 'three') c:EndComic()");
  // After Second is destroyed and faded out, the manager has no current screen, so playing Third
  // gives the no-screen Warning.
  chainer.second->ScreenDestroy();
  RunFor(1.0f);
  EXPECT_EQ(Comics()->GetCurrentComicScreen(), nullptr);
  Comics()->DoComic("Third");
  EXPECT_EQ(ComicsWarnings().back(), NoScreenRow("B", "three"));
}

// A character registered again while a comic shows it stays with that
// comic until the comic lets it go; the new one plays from then on.
TEST_F(ComicScreenTest, ACharacterRegisteredAgainIsReplacedOnceTheScreenLetsItGo) {
  // Re-registering A while the screen shows it leaves the old object visible on that screen. The
  // next step's line already uses the new character's colour, 0xFF445566.
  Run("local c = GetComicsManager() c:BeginComic('S') c:ShowCharacter('A', 0) c:AddCharacterCue('A', 'one') "
      "c:AddCharacterCue('A', 'two') c:EndComic()");
  // Live objects are counted before the screen exists. After the screen is destroyed, the old
  // character and its fader are gone and the new character and its fader took their places, so the
  // count matches again.
  const int live = OrvexFramework::CCountBase::GetLiveCount();
  auto* screen = new CComicScreen("S", nullptr);
  CComicsManager::CCharacter* old = Character("A");
  Run("GetComicsManager():RegisterCharacter('A', CreateAnimation('data/Textures/Comics/orrin.png', 0, 0, "
      "260, 520, "
      "1, 1), '0xFF445566')");
  EXPECT_NE(Character("A"), old);
  EXPECT_TRUE(old->IsVisible()) << "the open comic still shows the old one";
  RunFor(20.3f);  // the next step: the new character speaks
  EXPECT_EQ(TextRows().back(), "comicScreen.lua: SetComicText [two] 0xFF445566");
  screen->ScreenDestroy();
  RunFor(1.0f);
  EXPECT_EQ(OrvexFramework::CCountBase::GetLiveCount(), live)
      << "the screen with its content, the old character and its fader are gone; the new character and its "
         "fader took their places";
}

}  // namespace
