// The entity script classes driven by real Lua through the script host,
// and the hand-over of entities that scripts construct to the entity
// manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/RenderClipper.h"
#include "framework/ScriptEntityHolder.h"
#include "framework/script/ScriptCalls.h"
#include "support/EntityTestSupport.h"
#include "support/LuaTestSupport.h"

using namespace entitytest;
using OrvexFramework::CEntity;
using Names_t = std::vector<std::string>;

namespace {

// An entity class with a script constructor, as later entity classes
// register theirs.
class MadeByScript : public Probe {
 public:
  // Registered with the ScriptEntityHolder holder, so an instance a script constructs is handed to
  // the entity manager's owned list and is never freed by the Lua collector.
  explicit MadeByScript(const std::string& name) : Probe(name) {}
};

// One whose C++ constructor already adds it to the manager.
class SelfAdding : public Probe {
 public:
  explicit SelfAdding(const std::string& name) : Probe(name) {
    // The entity is already pending in the manager by the time the holder hands it over, so the
    // hand-over test can check that it stays pending and is not also owned.
    OrvexFramework::GetGlobalEngine()->GetEntityManager()->AddEntity(this);
  }
};

// A clipper whose override scripts must reach through the base's methods.
class CountingClipper : public CRenderClipper {
 public:
  // Counts each call before delegating, so a script call through the base class's registered
  // method shows whether it reached this override.
  void SetClippingRect(float a, float b, float c, float d) override {
    ++sets;
    CRenderClipper::SetClippingRect(a, b, c, d);
  }
  int sets = 0;
};

// The test's own classes, registered after the program's table.
bool RegisterTestClasses(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  using OrvexFramework::ScriptEntityHolder;
  // Vector exposes x and y so scripts can read what GetPosition and GetPos return. The two entity
  // classes get a string constructor and the holder; CountingClipper gets no constructor, so
  // scripts can only receive one from C++.
  luabind::module(L)[
      class_<kesVector>("Vector").def_readwrite("x", &kesVector::x).def_readwrite("y", &kesVector::y),
      class_<MadeByScript, bases<CEntity>, ScriptEntityHolder<MadeByScript>>("MadeByScript")
          .def(luabind::constructor<const std::string&>()),
      class_<SelfAdding, bases<CEntity>, ScriptEntityHolder<SelfAdding>>("SelfAdding")
          .def(luabind::constructor<const std::string&>()),
      class_<CountingClipper, bases<CRenderClipper>>("CountingClipper")];
  return true;
}

// The script host on a fresh state with the program's registrations, and an
// engine with an entity manager; every test ends with all entities deleted.
class EntityScriptTest : public luatest::LuaTest {
 protected:
  void SetUp() override {
    Journal().clear();
    // The live count is read before the host or the engine creates anything, so TearDown can prove
    // that every entity made during the test was deleted exactly once.
    m_liveAtStart = OrvexFramework::CCountBase::GetLiveCount();
    LuaTest::SetUp();
    engine = std::make_unique<TestEngine>();
    manager = engine->GetEntityManager();
  }
  void TearDown() override {
    // The host goes first, then the engine together with its manager and the entities the manager
    // holds; only after both are gone can the live count be compared with the start.
    LuaTest::TearDown();
    engine.reset();
    EXPECT_EQ(OrvexFramework::CCountBase::GetLiveCount(), m_liveAtStart) << "entities leaked or deleted twice";
  }
  std::vector<luatest::ScriptWave> LaterWaves() const override { return {&RegisterTestClasses}; }

  // The manager owns the new Probe from here on. Tests call Update before relying on it being
  // listed, since an added entity waits as pending until an update.
  Probe* Add(const std::string& name) {
    Probe* p = new Probe(name);
    manager->AddEntity(p);
    return p;
  }
  // Runs a chunk through the host; answers true when it ran without an
  // error report.
  bool Runs(const std::string& code) {
    // Counting the reports before the chunk keeps errors from earlier chunks from failing this
    // one.
    const size_t before = Errors().size();
    Run(code);
    return Errors().size() == before;
  }
  // Scripts see an object as its registered class.
  void SetGlobal(const char* name, CEntity* entity) { SetScriptGlobal(name, entity); }
  // Each overload passes the pointer with its own static type, so the host binds it to that
  // registered class rather than to a derived one.
  void SetGlobal(const char* name, CRenderClipper* clipper) { SetScriptGlobal(name, clipper); }

  std::unique_ptr<TestEngine> engine;
  // Borrowed from the engine; it dangles once the engine is gone and is reassigned whenever a test
  // rebuilds the engine.
  EntityManager* manager = nullptr;

 private:
  int m_liveAtStart = 0;
};

TEST_F(EntityScriptTest, ScriptsDriveAnEntityThroughItsMethods) {
  Probe* parent = Add("panel");
  Probe* child = Add("icon");
  // The update takes both entities out of pending, so the child is in the render list when the
  // script runs.
  manager->Update(0.0f);
  SetGlobal("parent", parent);
  SetGlobal("child", child);
  // With the parent at (100, 50) and scale 2, the child's local (10, 5) lands on screen at
  // 100+2·10 = 120 and 50+2·5 = 60. SetScrX(300) gives (300−100)/2 = 100, SetScrY(70) gives
  // (70−50)/2 = 10, an opacity of 2 is clamped to 1, and the screen depth adds up as 1.5+1 = 2.5.
  const bool ok = Runs(R"(
    local function check(cond, what) if not cond then error(what, 2) end end
    parent:SetXY(100, 50)
    parent:SetScale(2)
    check(parent:GetScale() == 2 and parent:GetScaleX() == 2 and parent:GetScaleY() == 2, "scale")
    child:AttachTo(parent)
    child:SetX(10)
    child:SetY(5)
    check(child:GetScrX() == 120 and child:GetScrY() == 60, "screen position")
    child:SetScrX(300)
    check(child:GetX() == 100, "SetScrX")
    child:SetScrXY(300, 0)
    check(child:GetX() == -50 and child:GetY() == -100, "SetScrXY")
    child:SetScrY(70)
    check(child:GetY() == 10, "SetScrY")
    local p = child:GetPosition()
    check(p.x == -50 and p.y == 10, "GetPosition")
    local q = child:GetPos()
    check(q.x == -50 and q.y == 10, "GetPos")
    child:SetScaleX(3) child:SetScaleY(0.5)
    check(child:GetScaleX() == 3 and child:GetScaleY() == 0.5, "own scales")
    child:SetAngle(0.5)
    check(child:GetAngle() == 0.5, "angle")
    child:SetOpacity(2)
    check(child:GetOpacity() == 1, "opacity clamped")
    child:SetZ(1.5) parent:SetZ(1)
    check(child:GetZ() == 1.5 and child:GetScrZ() == 2.5, "depth")
    child:SetLayer(4)
    check(child:GetName() == "icon", "name")
    child:SetName("badge")
    parent:Stop()
    check(child:IsPaused(), "inherited pause")
    parent:Go()
    check(not child:IsPaused(), "go")
    child:SetVisible(false)
    check(not child:IsVisible(), "visible")
  )");
  // On failure, the host's error reports are printed so the failed check's message is visible.
  ASSERT_TRUE(ok) << ::testing::PrintToString(Errors());
  // The script's SetName renamed the child, and the full name joins it to the parent's name with a
  // dot.
  EXPECT_EQ(child->GetFullName(), "panel.badge");
  EXPECT_EQ(child->GetLayer(), 4.0f);
  // SetVisible(false) from the script took the child out of the render list.
  EXPECT_FALSE(child->IsInRenderList());
  EXPECT_EQ(manager->FindEntity("panel.badge"), child);
}

TEST_F(EntityScriptTest, WrongArgumentsRaiseAScriptErrorAndChangeNothing) {
  Probe* e = Add("e");
  SetGlobal("e", e);
  // Each bad chunk must raise a script error before it changes anything; no Entity constructor is
  // registered, so the third chunk fails too.
  EXPECT_FALSE(Runs("e:SetX('far')"));
  EXPECT_FALSE(Runs("e:AttachTo(42)"));
  EXPECT_FALSE(Runs("Entity()")) << "scripts cannot construct a bare entity";
  EXPECT_EQ(e->GetX(), 0.0f);
  EXPECT_EQ(e->GetParent(), nullptr);
}

TEST_F(EntityScriptTest, EntitiesPassedToScriptsAreNotOwnedByLua) {
  Probe* e = Add("e");
  manager->Update(0.0f);
  SetGlobal("e", e);
  // Two full collections give any finalizer that a first cycle only queues a chance to run.
  ASSERT_TRUE(Runs("e = nil collectgarbage('collect') collectgarbage('collect')"));
  CScriptManager::ResetState();
  EXPECT_TRUE(Events("deleted").empty());
  EXPECT_EQ(manager->GetEntities(), std::vector<CEntity*>{e});
}

TEST_F(EntityScriptTest, AScriptMadeEntitySurvivesTheCollectorAndTheManagerDeletesIt) {
  ASSERT_TRUE(Runs(R"(
    local made = MadeByScript("made")
    made:SetX(5)
    made = nil
    collectgarbage("collect")
    collectgarbage("collect")
  )"));
  // The collected script object left its entity in the owned list, with the position the script
  // set.
  ASSERT_EQ(Names(manager->GetOwned()), Names_t{"made"});
  EXPECT_TRUE(Events("deleted").empty());
  EXPECT_EQ(manager->GetOwned()[0]->GetX(), 5.0f);
  manager->Update(0.0f);
  // Owned entities are kept alive but are not among those the manager updates.
  EXPECT_TRUE(Events("update").empty()) << "owned, not updated";
  // Closing the state frees every holder; the entity stays.
  CScriptManager::ResetState();
  EXPECT_TRUE(Events("deleted").empty());
  // Only deleting the engine deletes the manager's owned entity.
  engine.reset();
  EXPECT_EQ(Events("deleted"), Names_t{"made"});
}

TEST_F(EntityScriptTest, AScriptMadeEntityThatDiesIsDeletedAtTheNextUpdate) {
  Probe* parent = Add("parent");
  manager->Update(0.0f);
  SetGlobal("parent", parent);
  ASSERT_TRUE(Runs(R"(
    child = MadeByScript("child")
    child:AttachTo(parent)
    child:SetOpacity(0.5)
  )"));
  // AttachTo moved the script-made entity under the parent, which is what put it into the render
  // list after parent.
  ASSERT_EQ(parent->GetChildren().size(), 1u);
  CEntity* child = parent->GetChildren()[0];
  EXPECT_TRUE(child->IsInRenderList());
  manager->Render();
  EXPECT_EQ(Events("render"), (Names_t{"parent", "child"}));
  parent->Destroy();
  // Attached, the child joined pending: it is listed dead at this update
  // and deleted at the next, as any entity added dead.
  manager->Update(0.0f);
  EXPECT_EQ(Events("deleted"), Names_t{"parent"});
  manager->Update(0.0f);
  Names_t deleted = Events("deleted");
  // The events accumulate over both updates, so the list is sorted before comparing; its order is
  // not checked.
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (Names_t{"child", "parent"}));
  EXPECT_TRUE(manager->GetOwned().empty());
  // The script still names it: a dangling reference it must not use.
}

TEST_F(EntityScriptTest, AnEntityItsConstructorAddedStaysPendingAfterTheHandOver) {
  // A single collection is enough here because the constructor already gave the entity to the
  // manager.
  ASSERT_TRUE(Runs("local s = SelfAdding('self') s = nil collectgarbage('collect')"));
  EXPECT_TRUE(manager->GetOwned().empty());
  EXPECT_EQ(Names(manager->GetPending()), Names_t{"self"});
  EXPECT_EQ(Events("added"), Names_t{"self"});
  manager->Update(0.0f);
  manager->Update(0.0f);
  // After two updates the entity has exactly one update event, so it went through the ordinary
  // pending path rather than the owned list.
  EXPECT_EQ(Events("update"), Names_t{"self"});
}

TEST_F(EntityScriptTest, WithoutAManagerAScriptMadeEntityIsKeptAndReported) {
  // release() before delete keeps the unique_ptr from deleting the engine a second time; manager
  // dangles until it is reassigned below.
  OrvexFramework::CEngine* saved = engine.release();
  delete saved;  // the global engine is gone
  // The global keep holds a second reference, so this test can still reach the entity after orphan
  // is cleared.
  ASSERT_TRUE(Runs("orphan = MadeByScript('orphan') keep = orphan collectgarbage('collect')"));
  ASSERT_TRUE(Runs("orphan = nil collectgarbage('collect')"));
  EXPECT_TRUE(Events("deleted").empty()) << "the collector never frees an entity";
  ASSERT_FALSE(Warnings().empty());
  EXPECT_EQ(Warnings().back(), "HandScriptEntityToManager : no entity manager owns the script's entity \"orphan\"");
  // Nobody owns it; the test deletes it.
  delete luabind::object_cast<CEntity*>(luabind::globals(State())["keep"]);
  EXPECT_EQ(Events("deleted"), Names_t{"orphan"});
  // A new engine restores the manager for TearDown, and the chunk below checks that the hand-over
  // works again.
  engine = std::make_unique<TestEngine>();
  manager = engine->GetEntityManager();
  ASSERT_TRUE(Runs("again = MadeByScript('again')"));
  EXPECT_EQ(Names(manager->GetOwned()), Names_t{"again"});
}

TEST_F(EntityScriptTest, ClipperMethodsReachTheVirtualOperations) {
  CountingClipper clipper;
  CRenderClipper other;
  // The other clipper's rectangle is set from C++ and then copied by the script.
  other.SetClippingRect(7, 8, 9, 10);
  SetGlobal("clipper", &clipper);
  SetGlobal("other", &other);
  // The override counted the call, so the script's call went through virtual dispatch.
  ASSERT_TRUE(Runs("clipper:SetClippingRect(1.5, 2, 3, 4)"));
  EXPECT_EQ(clipper.sets, 1);
  ASSERT_NE(clipper.GetClippingRect(), nullptr);
  EXPECT_EQ(clipper.GetClippingRect()->a, 1.5f);
  EXPECT_EQ(clipper.GetClippingRect()->d, 4.0f);
  ASSERT_TRUE(Runs("clipper:AssignClippingRect(other)"));
  EXPECT_EQ(clipper.GetClippingRect()->a, 7.0f);
  // After a reset, no rectangle remains and the getter answers null.
  ASSERT_TRUE(Runs("clipper:ResetClippingRect()"));
  EXPECT_EQ(clipper.GetClippingRect(), nullptr);
  EXPECT_FALSE(Runs("CRenderClipper()")) << "no script constructor";
}

TEST_F(EntityScriptTest, ScreenAndListenerClassesExistForScriptBases) {
  // These classes come from the program's own table, so scripts can derive from them.
  EXPECT_TRUE(Runs(R"(
    assert(ScreenEntity ~= nil and ButtonListener ~= nil and QuestionListener ~= nil)
  )"));
}

}  // namespace
