// The demo script's picture: made from the shipped texture through the
// framework's cache when the demo asks for it.
#include <gtest/gtest.h>

#include <string>

#include "engine/KES_Impl.h"
#include "engine/kesAnimation.h"
#include "support/HeadlessEngineFixture.h"
#include "framework/ResourceManager.h"
#include "framework/script/ScriptManager.h"
#include "platform/Paths.h"
#include "support/GameManagerTestSupport.h"

namespace {

class DemoPictureTest : public gametest::GameScriptTest {
 protected:
  void SetUp() override {
    engine.Open();
    KES_Impl::_Instance()->m_appPath = plat::ProgramFolder();  // the shipped data/
    engine.Start();
    gametest::GameScriptTest::SetUp();
  }
  void TearDown() override {
    gametest::GameScriptTest::TearDown();
    engine.Close();
  }
  HeadlessEngine engine;
};

TEST_F(DemoPictureTest, IsTheWholeTextureCentred) {
  Host()->DoFile(plat::ProgramFolder() + "data/Scripts/Demo.lua");
  CAnimation* picture = Host()->CallFunction<CAnimation*>("GetDemoPicture");
  ASSERT_NE(picture, nullptr) << (Errors().empty() ? "" : Errors().front());
  EXPECT_EQ(picture->GetWidth(), 256);
  EXPECT_EQ(picture->GetHeight(), 128);
  EXPECT_EQ(picture->GetHotX(), 128);
  EXPECT_EQ(picture->GetHotY(), 64);
  EXPECT_EQ(Host()->CallFunction<CAnimation*>("GetDemoPicture"), picture);  // made once
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
