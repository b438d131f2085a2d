// Fixtures for entity tests: an engine front that owns a fresh entity
// manager, a probe entity that records what happens to it and runs hooks
// from inside its operations, and the HTML log in the test's folder.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Engine.h"
#include "framework/Entity.h"
#include "framework/EntityManager.h"
#include "framework/ScreenEntity.h"
#include "support/LuaTestSupport.h"
#include "support/test_support.h"

namespace entitytest {

// An engine front with an entity manager (the program's start-up makes it
// there; tests make it here). The engine object can be given too.
class TestEngine : public OrvexFramework::CEngine {
 public:
  TestEngine() { m_entityManager = new EntityManager; }
  void SetKES(KES* kes) { m_kes = kes; }
  // The engine front deletes it.
  void SetResourceManager(kesResourceManager* resources) { m_resourceManager = resources; }
  void SetStringManager(StringManager* strings) { m_stringManager = strings; }
};

// The journal of one test: entity events in order, as "<name>:<event>".
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Names of the entities in a list, in order.
inline std::vector<std::string> Names(const std::vector<OrvexFramework::CEntity*>& list) {
  std::vector<std::string> names;
  for (auto* e : list) names.push_back(e->GetName());
  return names;
}

// Journal entries that end in the given event, as names, in order.
inline std::vector<std::string> Events(const std::string& event) {
  std::vector<std::string> names;
  const std::string suffix = ":" + event;
  for (const std::string& line : Journal()) {
    if (line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(line.substr(0, line.size() - suffix.size()));
  }
  return names;
}

// Records its operations and runs optional hooks inside them.
class Probe : public OrvexFramework::CEntity {
 public:
  explicit Probe(const std::string& name = "") { SetName(name); }
  ~Probe() override {
    Journal().push_back(GetName() + ":deleted");
    if (onDelete) onDelete(this);
  }
  void Update(float dt) override {
    Journal().push_back(GetName() + ":update");
    lastDt = dt;
    if (onUpdate) onUpdate(this);
  }
  void Render() override {
    Journal().push_back(GetName() + ":render");
    if (onRender) onRender(this);
  }
  void OnActivate() override { Journal().push_back(GetName() + ":activate"); }
  void OnDeactivate() override { Journal().push_back(GetName() + ":deactivate"); }
  void OnAddedToManager() override { Journal().push_back(GetName() + ":added"); }
  void OnAttached() override { Journal().push_back(GetName() + ":attached"); }
  void OnPositionChanged() override {
    Journal().push_back(GetName() + ":moved");
    if (onMoved) onMoved(this);
    CEntity::OnPositionChanged();
  }
  void OnScaleChanged() override {
    Journal().push_back(GetName() + ":scaled");
    if (onMoved) onMoved(this);
    CEntity::OnScaleChanged();
  }

  std::function<void(Probe*)> onUpdate, onRender, onDelete, onMoved;
  float lastDt = -1.0f;
};

// A screen that records its activation and button presses.
class ProbeScreen : public OrvexFramework::CScreenEntity {
 public:
  explicit ProbeScreen(const std::string& name) : CScreenEntity(name) {}
  ~ProbeScreen() override { Journal().push_back(GetName() + ":deleted"); }
  void OnActivate() override {
    CScreenEntity::OnActivate();
    Journal().push_back(GetName() + ":activate");
    if (onActivate) onActivate(this);
  }
  void OnDeactivate() override {
    CScreenEntity::OnDeactivate();
    Journal().push_back(GetName() + ":deactivate");
  }
  void ButtonPress(const std::string& name) override { Journal().push_back(GetName() + ":press " + name); }

  std::function<void(ProbeScreen*)> onActivate;
};

// Every test gets an engine with an entity manager, an empty journal and
// the HTML log in its folder; it ends with the engine (and with it every
// entity) deleted and the live count back where it started.
class EntityFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    m_liveAtStart = OrvexFramework::CCountBase::GetLiveCount();
    luatest::OpenTestLog();
    engine = std::make_unique<TestEngine>();
    manager = engine->GetEntityManager();
  }
  void TearDown() override {
    engine.reset();
    manager = nullptr;
    luatest::CloseTestLog();
    EXPECT_EQ(OrvexFramework::CCountBase::GetLiveCount(), m_liveAtStart) << "entities leaked or deleted twice";
    OrvexFramework::SetScreenSoundHook(nullptr);
  }

  // Makes a probe and adds it to the manager.
  Probe* Add(const std::string& name) {
    Probe* p = new Probe(name);
    manager->AddEntity(p);
    return p;
  }
  // The texts of the log rows of one level ("Info", "Warning", ...).
  static std::vector<std::string> LogRows(const std::string& level) { return luatest::LogTexts(level); }

  std::unique_ptr<TestEngine> engine;
  EntityManager* manager = nullptr;

 private:
  int m_liveAtStart = 0;
};

}  // namespace entitytest
