// The effector script classes driven by real Lua: the twice-registered
// "AnimationEffector", attachment by name, and the ownership of effectors
// that scripts construct.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/AnimationEffectorEx.h"
#include "src/Vusk/VuskAnimationEffector.h"
#include "support/EntityTestSupport.h"
#include "support/LuaTestSupport.h"

using namespace entitytest;
using OrvexFramework::CAnimationEffector;
using OrvexFramework::CEntity;

namespace {

class AnimationEffectorScriptTest : public luatest::LuaTest {
 protected:
  void SetUp() override {
    Journal().clear();
    m_liveAtStart = OrvexFramework::CCountBase::GetLiveCount();
    LuaTest::SetUp();
    engine = std::make_unique<TestEngine>();
    manager = engine->GetEntityManager();
  }
  void TearDown() override {
    LuaTest::TearDown();
    engine.reset();
    EXPECT_EQ(OrvexFramework::CCountBase::GetLiveCount(), m_liveAtStart) << "entities leaked or deleted twice";
  }
  Probe* Add(const std::string& name) {
    Probe* p = new Probe(name);
    manager->AddEntity(p);
    return p;
  }
  bool Runs(const std::string& code) {
    const size_t before = Errors().size();
    Run(code);
    return Errors().size() == before;
  }
  // The effectors attached to an entity.
  static std::vector<CAnimationEffector*> EffectorsOf(CEntity* e) {
    std::vector<CAnimationEffector*> found;
    for (CEntity* c : e->GetChildren()) {
      if (auto* a = dynamic_cast<CAnimationEffector*>(c)) found.push_back(a);
    }
    return found;
  }

  std::unique_ptr<TestEngine> engine;
  EntityManager* manager = nullptr;

 private:
  int m_liveAtStart = 0;
};

TEST_F(AnimationEffectorScriptTest, TheConstructorGivesTheCompositionKindAndCreateGivesTheGameKind) {
  ASSERT_TRUE(Runs(R"(
    local e = AnimationEffector()
    assert(e.PlayAt ~= nil and e.SetLifeTime ~= nil, "composition kind methods")
    e:SetKey(1, 0, 0)
    e:SetLifeTime(0, 1)
    local v = CreateAnimationEffector()
    v:SetKey(1, 0, 0)
    assert(v:GetAnimationTime() == 0, "base methods")
    assert(v.PlayAt == nil, "no PlayAt on the game kind")
  )"));
  EXPECT_FALSE(Runs("CreateAnimationEffector():PlayAt(1)"));
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(AnimationEffectorScriptTest, AttachByFullNameOrWarn) {
  Probe* panel = Add("panel");
  Probe* icon = Add("icon");
  icon->AttachTo(panel);
  manager->Update(0.0f);
  ASSERT_TRUE(Runs(R"(
    e = CreateAnimationEffectorAE()
    e:AttachTo("panel.icon")
    e:SetKey(1, 0, 5)
    e:Play()
    b = AnimationEffectorBase()
    b:AttachTo("panel.icon")
    b:AttachTo("nobody")
  )"));
  EXPECT_FLOAT_EQ(icon->GetX(), 5.0f);
  EXPECT_EQ(EffectorsOf(icon).size(), 2u);
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"Attaching to a NULL object"}));
}

TEST_F(AnimationEffectorScriptTest, ScriptMadeEffectorsSurviveTheCollectorAndRunThroughTheManager) {
  Probe* sprite = Add("sprite");
  manager->Update(0.0f);
  Host()->SetGlobal("sprite", static_cast<CEntity*>(sprite));
  ASSERT_TRUE(Runs(R"(
    local function make(e)
      e:AttachTo(sprite)
      return e
    end
    local ae = make(AnimationEffectorAE())
    ae:SetKey(1, 0, 0)
    ae:SetKey(1, 1, 100)
    ae:Play()
    local vusk = make(CreateAnimationEffector())
    vusk:SetKey(2, 0, 0)
    vusk:SetKey(2, 1, 40)
    vusk:Play()
    make(AnimationEffector()):SetKey(3, 0, 1)
    make(AnimationEffectorBase()):SetKey(5, 0, 2)
    collectgarbage()
    collectgarbage()
  )"));
  EXPECT_EQ(EffectorsOf(sprite).size(), 4u);
  manager->Update(0.0f);  // the pending pass lists the self-registering kinds
  manager->Update(0.5f);
  EXPECT_NEAR(sprite->GetX(), 50.0f, 1e-4f);
  EXPECT_NEAR(sprite->GetY(), 20.0f, 1e-4f);
  EXPECT_TRUE(Warnings().empty()) << "no effector is added twice";
  // Every effector is in the manager's keeping, none in Lua's.
  size_t held = 0;
  for (const auto& list : {manager->GetEntities(), manager->GetPending(), manager->GetOwned()}) {
    for (CEntity* e : list) held += dynamic_cast<CAnimationEffector*>(e) ? 1 : 0;
  }
  EXPECT_EQ(held, 4u);
}

TEST_F(AnimationEffectorScriptTest, ADestroyedEffectorIsDeletedOnce) {
  Probe* sprite = Add("sprite");
  manager->Update(0.0f);
  Host()->SetGlobal("sprite", static_cast<CEntity*>(sprite));
  ASSERT_TRUE(Runs(R"(
    local e = AnimationEffectorAE()
    e:AttachTo(sprite)
    e:Destroy()
    local b = AnimationEffectorBase()
    b:AttachTo(sprite)
    b:Destroy()
    collectgarbage()
  )"));
  manager->Update(0.0f);
  manager->Update(0.0f);
  EXPECT_TRUE(EffectorsOf(sprite).empty());
}

}  // namespace
