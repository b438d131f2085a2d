// The entity script classes driven by real Lua, and the hand-over of
// entities that scripts construct to the entity manager.
#include <gtest/gtest.h>

#include <luabind/luabind.hpp>
#include <memory>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

#include "framework/EntityScript.h"
#include "framework/RenderClipper.h"
#include "framework/RenderClipperScript.h"
#include "framework/ScreenEntityScript.h"
#include "framework/ScriptEntityHolder.h"
#include "support/EntityTestSupport.h"

using namespace entitytest;
using OrvexFramework::CEntity;
using Names_t = std::vector<std::string>;

namespace {

// An entity class with a script constructor, as later entity classes
// register theirs.
class MadeByScript : public Probe {
 public:
  explicit MadeByScript(const std::string& name) : Probe(name) {}
};

// One whose C++ constructor already adds it to the manager.
class SelfAdding : public Probe {
 public:
  explicit SelfAdding(const std::string& name) : Probe(name) {
    OrvexFramework::GetGlobalEngine()->GetEntityManager()->AddEntity(this);
  }
};

// A clipper whose override scripts must reach through the base's methods.
class CountingClipper : public CRenderClipper {
 public:
  void SetClippingRect(float a, float b, float c, float d) override {
    ++sets;
    CRenderClipper::SetClippingRect(a, b, c, d);
  }
  int sets = 0;
};

class EntityScriptTest : public EntityFixture {
 protected:
  void SetUp() override {
    EntityFixture::SetUp();
    L = luaL_newstate();
    luaL_openlibs(L);
    luabind::open(L);
    ASSERT_TRUE(OrvexFramework::RegisterEntity(L));
    ASSERT_TRUE(RegisterRenderClipperScriptApi(L));
    ASSERT_TRUE(OrvexFramework::RegisterButtonListener(L));
    ASSERT_TRUE(OrvexFramework::RegisterQuestionListener(L));
    ASSERT_TRUE(OrvexFramework::RegisterScreenEntity(L));
    using luabind::bases;
    using luabind::class_;
    using OrvexFramework::ScriptEntityHolder;
    luabind::module(L)[
        class_<kesVector>("Vector").def_readwrite("x", &kesVector::x).def_readwrite("y", &kesVector::y),
        class_<MadeByScript, bases<CEntity>, ScriptEntityHolder<MadeByScript>>("MadeByScript")
            .def(luabind::constructor<const std::string&>()),
        class_<SelfAdding, bases<CEntity>, ScriptEntityHolder<SelfAdding>>("SelfAdding")
            .def(luabind::constructor<const std::string&>()),
        class_<CountingClipper, bases<CRenderClipper>>("CountingClipper")];
  }
  void TearDown() override {
    if (L) lua_close(L);
    L = nullptr;
    EntityFixture::TearDown();
  }
  // Runs a chunk; answers the error text, empty on success.
  std::string Run(const std::string& code) {
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_dostring(L, code.c_str()) != 0) error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_settop(L, top);
    return error;
  }
  // Scripts see an object as its registered class.
  void SetGlobal(const char* name, CEntity* entity) { luabind::globals(L)[name] = entity; }
  void SetGlobal(const char* name, CRenderClipper* clipper) { luabind::globals(L)[name] = clipper; }

  lua_State* L = nullptr;
};

TEST_F(EntityScriptTest, ScriptsDriveAnEntityThroughItsMethods) {
  Probe* parent = Add("panel");
  Probe* child = Add("icon");
  manager->Update(0.0f);
  SetGlobal("parent", parent);
  SetGlobal("child", child);
  const std::string error = Run(R"(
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
  ASSERT_EQ(error, "");
  EXPECT_EQ(child->GetFullName(), "panel.badge");
  EXPECT_EQ(child->GetLayer(), 4.0f);
  EXPECT_FALSE(child->IsInRenderList());
  EXPECT_EQ(manager->FindEntity("panel.badge"), child);
}

TEST_F(EntityScriptTest, WrongArgumentsRaiseAScriptErrorAndChangeNothing) {
  Probe* e = Add("e");
  SetGlobal("e", e);
  EXPECT_NE(Run("e:SetX('far')"), "");
  EXPECT_NE(Run("e:AttachTo(42)"), "");
  EXPECT_NE(Run("Entity()"), "") << "scripts cannot construct a bare entity";
  EXPECT_EQ(e->GetX(), 0.0f);
  EXPECT_EQ(e->GetParent(), nullptr);
}

TEST_F(EntityScriptTest, EntitiesPassedToScriptsAreNotOwnedByLua) {
  Probe* e = Add("e");
  manager->Update(0.0f);
  SetGlobal("e", e);
  ASSERT_EQ(Run("e = nil collectgarbage('collect') collectgarbage('collect')"), "");
  lua_close(L);
  L = nullptr;
  EXPECT_TRUE(Events("deleted").empty());
  EXPECT_EQ(manager->GetEntities(), std::vector<CEntity*>{e});
}

TEST_F(EntityScriptTest, AScriptMadeEntitySurvivesTheCollectorAndTheManagerDeletesIt) {
  ASSERT_EQ(Run(R"(
    local made = MadeByScript("made")
    made:SetX(5)
    made = nil
    collectgarbage("collect")
    collectgarbage("collect")
  )"),
            "");
  ASSERT_EQ(Names(manager->GetOwned()), Names_t{"made"});
  EXPECT_TRUE(Events("deleted").empty());
  EXPECT_EQ(manager->GetOwned()[0]->GetX(), 5.0f);
  manager->Update(0.0f);
  EXPECT_TRUE(Events("update").empty()) << "owned, not updated";
  // Closing the state frees every holder; the entity stays.
  lua_close(L);
  L = nullptr;
  EXPECT_TRUE(Events("deleted").empty());
  engine.reset();
  EXPECT_EQ(Events("deleted"), Names_t{"made"});
}

TEST_F(EntityScriptTest, AScriptMadeEntityThatDiesIsDeletedAtTheNextUpdate) {
  Probe* parent = Add("parent");
  manager->Update(0.0f);
  SetGlobal("parent", parent);
  ASSERT_EQ(Run(R"(
    child = MadeByScript("child")
    child:AttachTo(parent)
    child:SetOpacity(0.5)
  )"),
            "");
  ASSERT_EQ(parent->GetChildren().size(), 1u);
  CEntity* child = parent->GetChildren()[0];
  EXPECT_TRUE(child->IsInRenderList());
  manager->Render();
  EXPECT_EQ(Events("render"), (Names_t{"parent", "child"}));
  parent->Destroy();
  manager->Update(0.0f);
  Names_t deleted = Events("deleted");
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (Names_t{"child", "parent"}));
  EXPECT_TRUE(manager->GetOwned().empty());
  // The script still names it: a dangling reference it must not use.
}

TEST_F(EntityScriptTest, AnEntityItsConstructorAddedStaysPendingAfterTheHandOver) {
  ASSERT_EQ(Run("local s = SelfAdding('self') s = nil collectgarbage('collect')"), "");
  EXPECT_TRUE(manager->GetOwned().empty());
  EXPECT_EQ(Names(manager->GetPending()), Names_t{"self"});
  EXPECT_EQ(Events("added"), Names_t{"self"});
  manager->Update(0.0f);
  manager->Update(0.0f);
  EXPECT_EQ(Events("update"), Names_t{"self"});
}

TEST_F(EntityScriptTest, WithoutAManagerAScriptMadeEntityIsKeptAndReported) {
  OrvexFramework::CEngine* saved = engine.release();
  delete saved;  // the global engine is gone
  ASSERT_EQ(Run("orphan = MadeByScript('orphan') keep = orphan collectgarbage('collect')"), "");
  ASSERT_EQ(Run("orphan = nil collectgarbage('collect')"), "");
  EXPECT_TRUE(Events("deleted").empty()) << "the collector never frees an entity";
  EXPECT_NE(LogText().find("no entity manager owns the script's entity \"orphan\""), std::string::npos);
  // Nobody owns it; the test deletes it.
  delete luabind::object_cast<CEntity*>(luabind::globals(L)["keep"]);
  EXPECT_EQ(Events("deleted"), Names_t{"orphan"});
  engine = std::make_unique<TestEngine>();
  manager = engine->GetEntityManager();
  ASSERT_EQ(Run("again = MadeByScript('again')"), "");
  EXPECT_EQ(Names(manager->GetOwned()), Names_t{"again"});
}

TEST_F(EntityScriptTest, ClipperMethodsReachTheVirtualOperations) {
  CountingClipper clipper;
  CRenderClipper other;
  other.SetClippingRect(7, 8, 9, 10);
  SetGlobal("clipper", &clipper);
  SetGlobal("other", &other);
  ASSERT_EQ(Run("clipper:SetClippingRect(1.5, 2, 3, 4)"), "");
  EXPECT_EQ(clipper.sets, 1);
  ASSERT_NE(clipper.GetClippingRect(), nullptr);
  EXPECT_EQ(clipper.GetClippingRect()->a, 1.5f);
  EXPECT_EQ(clipper.GetClippingRect()->d, 4.0f);
  ASSERT_EQ(Run("clipper:AssignClippingRect(other)"), "");
  EXPECT_EQ(clipper.GetClippingRect()->a, 7.0f);
  ASSERT_EQ(Run("clipper:ResetClippingRect()"), "");
  EXPECT_EQ(clipper.GetClippingRect(), nullptr);
  EXPECT_NE(Run("CRenderClipper()"), "") << "no script constructor";
}

TEST_F(EntityScriptTest, ScreenAndListenerClassesExistForScriptBases) {
  EXPECT_EQ(Run(R"(
    assert(ScreenEntity ~= nil and ButtonListener ~= nil and QuestionListener ~= nil)
  )"),
            "");
}

}  // namespace
