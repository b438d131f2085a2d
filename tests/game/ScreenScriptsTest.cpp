// The shipped screen scripts in real Lua 5.2, outside any screen: each file
// runs as a whole, defines the callbacks its screen calls and nothing but
// functions, and its "OnUpdate" and "OnFreeContent" bear being called for
// another screen. The intro's data name the shipped movie with the length
// that its generator gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "framework/MovieDecoder.h"
#include "platform/Files.h"
#include "support/GameManagerTestSupport.h"
#include "support/LuaTestSupport.h"
#include "support/test_support.h"

namespace {

struct ScriptCase {
  const char* name;
  const char* file;
  std::vector<std::string> callbacks;  // beside OnCreateContent, OnUpdate and OnFreeContent
  const char* folder = "data/Scripts/Screens/";
};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ScreenScriptTest : public gametest::GameScriptTest, public ::testing::WithParamInterface<ScriptCase> {
 protected:
  // The globals, each as its name and type.
  std::set<std::string> Globals() {
    const std::string text = EvalText(
        "(function() local t = {} for k, v in pairs(_G) do t[#t + 1] = tostring(k) .. ' ' .. type(v) end "
        "return table.concat(t, '\\n') end)()");
    std::set<std::string> globals;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      globals.insert(text.substr(start, end - start));
      start = end + 1;
    }
    return globals;
  }
};

TEST_P(ScreenScriptTest, RunsAsAWholeAndDefinesOnlyItsCallbacks) {
  const ScriptCase& c = GetParam();
  const std::string path = std::string(c.folder) + c.file;
  std::string text;
  ASSERT_TRUE(plat::ReadWholeFile(path, text)) << path;
  EXPECT_EQ(text.rfind("-- " + std::string(c.file) + ": ", 0), 0u) << "the file opens with what calls it";

  const std::set<std::string> before = Globals();
  Host()->DoFile(path);
  ASSERT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_TRUE(Infos().empty()) << "the top level writes nothing: " << Infos().front();

  // Every global the file added is a function.
  std::vector<std::string> added;
  for (const std::string& global : Globals())
    if (!before.count(global)) added.push_back(global);
  std::vector<std::string> expected = {"OnCreateContent function", "OnFreeContent function", "OnUpdate function"};
  for (const std::string& name : c.callbacks) expected.push_back(name + " function");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(added, expected);

  // Called while no screen of this file exists (a screen fading out calls
  // the newest file's): no error, and only OnFreeContent writes its row.
  Run("OnUpdate(0.02) OnFreeContent()");
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  const std::string stem = std::string(c.file);
  EXPECT_EQ(Infos(), std::vector<std::string>{"Lua: " + stem + ": OnFreeContent"});
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ScreenScriptTest,
    ::testing::Values(ScriptCase{"the_yes_no_dialog", "DialogScreen.lua", {"OnSetCaptionText", "OnSetQuestionText"}},
                      ScriptCase{"the_message_dialog", "OKScreen.lua", {"OnSetCaptionText", "OnSetQuestionText"}},
                      ScriptCase{"the_input_dialog", "InputDialog.lua",
                                 {"OnSetCaptionText", "OnSetQuestionText", "OnSetValue", "OnRefuseCharacter",
                                  "InputDialog_OnRefusalOver"}},
                      ScriptCase{"the_info_screen", "InfoScreen.lua", {"OnSetCaptionText", "OnSetQuestionText"}},
                      ScriptCase{"the_pause_screen", "PauseScreen.lua", {}},
                      ScriptCase{"the_intro", "IntroScreen.lua", {"LoadIntroData", "FreeIntroData"}},
                      ScriptCase{"the_comic_screen", "comicScreen.lua", {"SetComicText"}, "data/Scripts/Comics/"}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

// The seconds the movie generator makes the intro last.
int GeneratorSeconds() {
  const std::string script = testsupport::ReadFile(testsupport::SourceDir() + "tools/make_intro_movie.py");
  std::smatch match;
  if (!std::regex_search(script, match, std::regex("\\nSECONDS = ([0-9]+)\\n"))) return -1;
  return std::stoi(match[1]);
}

class IntroDataTest : public gametest::GameScriptTest {};

TEST_F(IntroDataTest, LoadIntroDataNamesTheShippedMovieWithTheGeneratorsLengthAndFreeDropsIt) {
  const int seconds = GeneratorSeconds();
  ASSERT_GT(seconds, 0) << "tools/make_intro_movie.py states the movie's seconds";

  Host()->DoFile("data/Scripts/Screens/IntroScreen.lua");
  EXPECT_EQ(EvalText("introData"), "nil") << "nothing is loaded by running the file";
  Run("LoadIntroData()");
  EXPECT_EQ(EvalText("introData.seconds"), std::to_string(seconds));
  EXPECT_EQ(EvalText("introData.movie"), "data/Movies/intro.ogv");
  EXPECT_EQ(EvalText("introData.sound"), "data/Movies/intro_sound.ogg");

  // The committed movie is as long as both say: its frames at 25 a second.
  std::string bytes;
  ASSERT_TRUE(plat::ReadWholeFile("data/Movies/intro.ogv", bytes));
  OrvexFramework::CMovieDecoder decoder;
  ASSERT_EQ(decoder.OpenMemory(bytes), OrvexFramework::CMovieDecoder::OpenResult::Opened);
  while (decoder.Front()) decoder.PopFront();
  decoder.DecodeAhead(UINT_MAX);
  EXPECT_EQ(decoder.GetDecodedCount(), unsigned(seconds) * decoder.GetFpsNumerator() / decoder.GetFpsDenominator());

  Run("FreeIntroData()");
  EXPECT_EQ(EvalText("introData"), "nil");
  EXPECT_EQ(Infos(), (std::vector<std::string>{"Lua: IntroScreen.lua: LoadIntroData",
                                               "Lua: IntroScreen.lua: FreeIntroData"}));
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
