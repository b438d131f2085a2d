// Fixtures for entity tests: the tests' engine front (a fresh entity
// manager and what else a test asks for), a probe entity that records what happens to it and runs hooks
// from inside its operations, and the HTML log in the test's folder.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/kesResourceManager.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/Entity.h"
#include "framework/EntityManager.h"
#include "framework/ScreenEntity.h"
#include "framework/StringManager.h"
#include "platform/Audio.h"
#include "support/LuaTestSupport.h"
#include "support/test_support.h"

namespace entitytest {

// The tests' one engine front: an entity manager (the program's start-up
// makes it there; tests make it here) and, when a test asks, the engine
// object, an audio manager on the default or on a manual output, a
// resource manager over a script and a string manager. What it is given it
// deletes (the engine object it releases) when it goes.
class TestEngine : public OrvexFramework::CEngine {
 public:
  TestEngine() { m_entityManager = new EntityManager; }
  ~TestEngine() override {
    if (m_kesBorrowed) m_kes = nullptr;
  }
  void SetKES(KES* kes) { m_kes = kes; }
  // Fronts the engine object of the test's fixture, which stays the
  // fixture's to end: the front neither shuts it down nor releases it.
  void BorrowKES(KES* kes) {
    m_kes = kes;
    m_kesBorrowed = true;
  }
  void SetResourceManager(kesResourceManager* resources) {
    delete m_resourceManager;
    m_resourceManager = resources;
  }
  // A resource manager over the script text, written to that file in the
  // test's folder first.
  void UseResourceScript(const std::string& script, const std::string& file = "engine.res") {
    const std::string path = testsupport::WriteTempFile(file, script);
    SetResourceManager(new kesResourceManager(path.c_str()));
  }
  void SetStringManager(StringManager* strings) {
    delete m_stringManager;
    m_stringManager = strings;
  }
  // A string manager over an engine string table of one key.
  void SetString(const std::string& key, const std::string& text) {
    testsupport::WriteTempFile("strings.txt", "[KESSTRINGTABLE]\n" + key + " = \"" + text + "\"\n");
    auto* strings = new StringManager;
    strings->Load(testsupport::TempDir() + "strings.txt");
    SetStringManager(strings);
  }
  // An audio manager on the default output (the dummy driver in tests).
  AudioManager* UseAudio() {
    delete m_audioManager;
    m_audioManager = new AudioManager;
    m_audioManager->OpenDevice();
    return m_audioManager;
  }
  // An audio manager on a manual output, which plays only when pulled.
  AudioManager* UseManualAudio(int rate = 44100) {
    delete m_audioManager;
    m_audioManager = new AudioManager;
    audioDevice = plat::OpenManualAudioDevice(rate);
    m_audioManager->SetDevice(audioDevice);
    return m_audioManager;
  }
  // Pulls that many frames of stereo from the manual output.
  void PullAudio(int frames) {
    std::vector<float> out(size_t(frames) * 2);
    audioDevice->PullAudio(out.data(), frames);
  }

  // The manual output of UseManualAudio.
  plat::AudioDevicePtr audioDevice;

 private:
  bool m_kesBorrowed = false;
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
