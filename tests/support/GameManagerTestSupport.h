// A fixture for the game manager's scripts: a fresh script state with the
// program's registrations and the game manager's wave, the HTML log in the
// test's folder, and the game manager and profile manager ended after each
// test so the next one makes them afresh.
#pragma once
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/AudioManager.h"
#include "game/base/GameManager.h"
#include "game/base/GameManagerScript.h"
#include "game/base/ProfileManager.h"
#include "support/EntityTestSupport.h"
#include "support/HeadlessEngineFixture.h"
#include "support/LuaTestSupport.h"
#include "support/test_support.h"

namespace gametest {

class GameScriptTest : public luatest::LuaTest {
 protected:
  std::vector<luatest::ScriptWave> LaterWaves() const override { return {&RegisterGameManager}; }
  void TearDown() override {
    GameManager::Destroy();
    CProfileManager::Destroy();
    luatest::LuaTest::TearDown();
  }
  GameManager* Manager() { return GameManager::GetInstance(); }
  CProfileManager* Profiles() { return CProfileManager::GetInstance(); }
};

// Game code over a started headless engine, which the game reaches through
// an engine front (front) as it does in the program; the script state lives
// inside the engine's lifetime. The front lets go of the engine before it
// goes, so that what the game manager frees at its end still finds the
// engine; the fixture then ends the engine.
class StartedEngineTest : public WithHeadlessEngine<GameScriptTest, HeadlessEngine> {
 protected:
  StartedEngineTest() { engineStage = EngineStage::kStarted; }
  void SetUp() override {
    WithHeadlessEngine::SetUp();
    if (HasFatalFailure()) return;
    front = std::make_unique<entitytest::TestEngine>();
    front->SetKES(kes);
  }
  void TearDown() override {
    if (front) front->SetKES(nullptr);
    front.reset();  // the entities go with the manager
    WithHeadlessEngine::TearDown();
  }

  std::unique_ptr<entitytest::TestEngine> front;
};

// Screens on a headless engine front: the journal emptied, the game manager
// made as the program makes it before any screen, and after the test the
// engine gone and every entity with it (the live count back where it was).
class ScreenTest : public GameScriptTest {
 protected:
  void SetUp() override {
    entitytest::Journal().clear();
    liveAtStart = OrvexFramework::CCountBase::GetLiveCount();
    GameScriptTest::SetUp();
    engine = std::make_unique<entitytest::TestEngine>();
    manager = engine->GetEntityManager();
    Manager();
  }
  void TearDown() override {
    engine.reset();
    GameScriptTest::TearDown();
    EXPECT_EQ(OrvexFramework::CCountBase::GetLiveCount(), liveAtStart) << "entities leaked or deleted twice";
  }

  std::unique_ptr<entitytest::TestEngine> engine;
  EntityManager* manager = nullptr;
  int liveAtStart = 0;
};

// Runs the test with the working folder changed, restoring it afterwards
// (content names such as "data/Scripts/GameInit.lua" are relative to it).
class WorkingFolderScope {
 public:
  explicit WorkingFolderScope(const std::string& folder) {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer)) m_old = buffer;
    m_changed = chdir(folder.c_str()) == 0;
  }
  ~WorkingFolderScope() {
    if (m_changed && chdir(m_old.c_str()) != 0) m_changed = false;
  }
  bool Changed() const { return m_changed; }
  WorkingFolderScope(const WorkingFolderScope&) = delete;
  WorkingFolderScope& operator=(const WorkingFolderScope&) = delete;

 private:
  std::string m_old;
  bool m_changed = false;
};

}  // namespace gametest
