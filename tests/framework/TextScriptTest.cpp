// The script forms of the text utilities and of "CreateAnimationByTextureName",
// run from real Lua on a state with the program's registrations.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>

#include <luabind/luabind.hpp>

#include "support/HeadlessEngineFixture.h"
#include "engine/kesAnimation.h"
#include "framework/FontTable.h"
#include "framework/ResourceManager.h"
#include "platform/Paths.h"
#include "support/LuaTestSupport.h"
#include "support/test_support.h"

namespace {

// The state is closed before the engine ends: animations the script owns
// let go of their textures while the engine still exists.
class TextScriptTest : public WithHeadlessEngine<luatest::LuaTest, HeadlessEngine> {
 protected:
  // The engine is started before each test, since the scripts here load textures through it.
  TextScriptTest() { engineStage = EngineStage::kStarted; }
  std::string Image(const std::string& name, int w, int h) {
    // Writes a w by h TGA and then clears the path cache, so lookups see the new file.
    const std::string path = testsupport::WriteTempFile(name, Tga(w, h));
    plat::ClearPathCache();
    return path;
  }
  // A texture counts as live while the engine reports a positive width for it.
  bool IsLiveTexture(HTEXTURE texture) { return kes->Texture_GetWidth(texture, true) > 0; }
  CAnimation* Global(const char* name) {
    lua_State* L = State();
    // Reads a Lua global as the CAnimation it holds.
    return luabind::object_cast<CAnimation*>(luabind::globals(L)[name]);
  }
};

TEST_F(TextScriptTest, MeasuresAndWrapsFromLua) {
  LoadFont("Test", testsupport::WriteTempFile(
                       "Font/Test.fnt", "[KESFONT]\nChar=\" \",0,0,5,20,0,0\nChar=\"'\",0,0,3,20,0,0\n"
                                        "Char=\"d\",0,0,10,20,0,0\nChar=\"o\",0,0,10,20,0,0\n"
                                        "Char=\"n\",0,0,10,20,0,0\nChar=\"t\",0,0,10,20,0,0\n"
                                        "Char=\"s\",0,0,10,20,0,0\nChar=\"p\",0,0,10,20,0,0\n"));
  // "d", "o" and "n" are 10 pixels each, and the tracking of 4 is added for each of the 3
  // characters: 30 + 12 = 42.
  EXPECT_EQ(EvalText("GetTextWidth(\"Test\", 4, \"don\")"), "42");
  // "don't " measures 10 + 10 + 10 + 3 + 10 + 5 = 48, within 50, and adding "stop" would pass the
  // limit, so the break goes after the blank.
  EXPECT_EQ(EvalText("AddNewLineMarkersByWidth(\"Test\", 0, \"don't stop\", 50)"), "don't \nstop");
  // An unknown font measures 0 and logs one warning.
  EXPECT_EQ(EvalText("GetTextWidth(\"Nope\", 0, \"abc\")"), "0");
  EXPECT_EQ(Warnings(), std::vector<std::string>{"GetTextWidth : Font not found: Nope"});
}

TEST_F(TextScriptTest, AnAnimationFromATextureIsOneCentredFrame) {
  // A 6 by 4 image makes one frame at speed 1, with its hot spot at the centre, (3, 2).
  const std::string path = Image("pic.tga", 6, 4);
  Run("pic = CreateAnimationByTextureName(\"" + path + "\")");
  EXPECT_EQ(EvalText("pic:GetFrames()"), "1");
  EXPECT_EQ(EvalText("pic:GetSpeed()"), "1");
  EXPECT_EQ(EvalText("pic:GetWidth() .. ' ' .. pic:GetHeight()"), "6 4");
  EXPECT_EQ(EvalText("pic:GetHotX() .. ' ' .. pic:GetHotY()"), "3 2");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TextScriptTest, TheTextureOutlivesTheScriptsReferenceWhileACopyLives) {
  const std::string path = Image("pic.tga", 8, 8);
  Run("pic = CreateAnimationByTextureName(\"" + path + "\")");
  CAnimation* scripts = Global("pic");
  ASSERT_NE(scripts, nullptr);
  const HTEXTURE texture = scripts->GetTexture();
  // A C++ copy of the script's animation keeps the texture. After the script's reference is
  // collected, the resource manager still holds the texture and it stays live; both go only when
  // the copy is destroyed.
  auto copy = std::make_unique<CAnimation>(*scripts);
  Run("pic = nil; collectgarbage(); collectgarbage()");
  EXPECT_TRUE(CResourceManager::GetInstance()->HasTexture(path));
  EXPECT_TRUE(IsLiveTexture(texture));
  copy.reset();
  EXPECT_FALSE(CResourceManager::GetInstance()->HasTexture(path));
  EXPECT_FALSE(IsLiveTexture(texture));
}

TEST_F(TextScriptTest, TheScriptOwnsItsAnimation) {
  const std::string path = Image("pic.tga", 8, 8);
  // The animation is made and dropped within the same chunk, so the collection releases it
  // together with its texture.
  Run("local a = CreateAnimationByTextureName(\"" + path + "\"); a = nil; collectgarbage(); collectgarbage()");
  EXPECT_FALSE(CResourceManager::GetInstance()->HasTexture(path));  // collected with its texture
}

TEST_F(TextScriptTest, AMissingTextureIsAScriptError) {
  const std::string path = testsupport::TempDir() + "none.tga";
  // pic is set to 1 first, so a failed call leaves 1 behind. The errors must include the missing
  // texture's message and end with a Lua error.
  Run("pic = 1; pic = CreateAnimationByTextureName(\"" + path + "\")");
  EXPECT_EQ(EvalText("pic"), "1");  // the assignment never happened
  const std::vector<std::string> errors = Errors();
  ASSERT_GE(errors.size(), 2u);
  EXPECT_NE(std::find(errors.begin(), errors.end(), "Texture not found (1):" + path), errors.end());
  EXPECT_EQ(errors.back().rfind("Lua error: ", 0), 0u) << errors.back();
  EXPECT_FALSE(CResourceManager::GetInstance()->HasTexture(path));
}

}  // namespace
