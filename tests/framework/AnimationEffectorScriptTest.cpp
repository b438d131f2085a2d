// The effector script classes driven by real Lua: the twice-registered
// "AnimationEffector", attachment by name, and the ownership of effectors
// that scripts construct.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/AnimationEffectorEx.h"
#include "framework/script/ScriptCalls.h"
#include "game/base/VuskAnimationEffector.h"
#include "support/EntityTestSupport.h"
#include "support/LuaTestSupport.h"

using namespace entitytest;
using OrvexFramework::CAnimationEffector;
using OrvexFramework::CEntity;

namespace {

// Each test gets a fresh Lua state from LuaTest and a fresh TestEngine. TearDown requires the
// count of live CCountBase objects to be back where it started, so an effector that is leaked or
// deleted twice fails the test.
class AnimationEffectorScriptTest : public luatest::LuaTest {
 protected:
  // The live count is read before LuaTest::SetUp and before the engine is made, so everything
  // either of them creates counts as new and must be gone again by TearDown.
  void SetUp() override {
    Journal().clear();
    m_liveAtStart = OrvexFramework::CCountBase::GetLiveCount();
    LuaTest::SetUp();
    engine = std::make_unique<TestEngine>();
    manager = engine->GetEntityManager();
  }
  // The Lua state is closed and the engine reset before the count is compared. An object still
  // held by either one would show up as a mismatch.
  void TearDown() override {
    LuaTest::TearDown();
    engine.reset();
    EXPECT_EQ(OrvexFramework::CCountBase::GetLiveCount(), m_liveAtStart) << "entities leaked or deleted twice";
  }
  // The probe goes to the manager through AddEntity and is never deleted by the test. The engine
  // reset in TearDown must account for it.
  Probe* Add(const std::string& name) {
    Probe* p = new Probe(name);
    manager->AddEntity(p);
    return p;
  }
  // Success means Run added no error. Errors left by earlier calls do not fail a later chunk: with
  // one error already logged and none added, this returns true.
  bool Runs(const std::string& code) {
    const size_t before = Errors().size();
    Run(code);
    return Errors().size() == before;
  }
  // The effectors attached to an entity.
  static std::vector<CAnimationEffector*> EffectorsOf(CEntity* e) {
    // Only direct children are searched. The dynamic_cast skips non-effector children, and an
    // effector attached to a grandchild is not found.
    std::vector<CAnimationEffector*> found;
    for (CEntity* c : e->GetChildren()) {
      if (auto* a = dynamic_cast<CAnimationEffector*>(c)) found.push_back(a);
    }
    return found;
  }

  std::unique_ptr<TestEngine> engine;
  EntityManager* manager = nullptr;

 private:
  // The live count read at SetUp, which TearDown requires to be restored.
  int m_liveAtStart = 0;
};

TEST_F(AnimationEffectorScriptTest, TheConstructorGivesTheCompositionKindAndCreateGivesTheGameKind) {
  // The composition kind must expose PlayAt and SetLifeTime. The game kind from
  // CreateAnimationEffector must still have the base methods, such as SetKey and GetAnimationTime,
  // but no PlayAt.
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
  // Calling the missing PlayAt on the game kind raises a Lua error.
  EXPECT_FALSE(Runs("CreateAnimationEffector():PlayAt(1)"));
  // Exactly one error in the whole test: this proves the first chunk raised none.
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(AnimationEffectorScriptTest, AttachByFullNameOrWarn) {
  Probe* panel = Add("panel");
  Probe* icon = Add("icon");
  icon->AttachTo(panel);
  // The zero-time frame lets the manager take in the two probes before the script looks one up by
  // its dotted name.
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
  // No frame has run yet. The 5 comes from Play writing the first key, value 5 at time 0.
  EXPECT_FLOAT_EQ(icon->GetX(), 5.0f);
  // Two effectors: the failed attach to "nobody" leaves b on the icon, and it adds only the single
  // warning.
  EXPECT_EQ(EffectorsOf(icon).size(), 2u);
  EXPECT_EQ(Warnings(), (std::vector<std::string>{"Attaching to a NULL object"}));
}

TEST_F(AnimationEffectorScriptTest, ScriptMadeEffectorsSurviveTheCollectorAndRunThroughTheManager) {
  Probe* sprite = Add("sprite");
  manager->Update(0.0f);
  SetScriptGlobal("sprite", static_cast<CEntity*>(sprite));
  // Every effector is made inside a helper whose locals are then dropped, and two full collections
  // follow. Each effector must still exist afterwards, held only by its attachment.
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
  // Half a second along: the AE kind's X keys give 0 + 0.5 × 100 = 50, and the game kind's Y keys
  // give 0 + 0.5 × 40 = 20. The other two effectors were never played.
  manager->Update(0.5f);
  EXPECT_NEAR(sprite->GetX(), 50.0f, 1e-4f);
  EXPECT_NEAR(sprite->GetY(), 20.0f, 1e-4f);
  EXPECT_TRUE(Warnings().empty()) << "no effector is added twice";
  // Every effector is in the manager's keeping, none in Lua's.
  size_t held = 0;
  // The entity, pending and owned lists are summed. The total must equal the four effectors made,
  // so the manager holds all of them.
  for (const auto& list : {manager->GetEntities(), manager->GetPending(), manager->GetOwned()}) {
    for (CEntity* e : list) held += dynamic_cast<CAnimationEffector*>(e) ? 1 : 0;
  }
  EXPECT_EQ(held, 4u);
}

TEST_F(AnimationEffectorScriptTest, ADestroyedEffectorIsDeletedOnce) {
  Probe* sprite = Add("sprite");
  manager->Update(0.0f);
  SetScriptGlobal("sprite", static_cast<CEntity*>(sprite));
  // Both effectors are destroyed from Lua before the collector runs. A second delete from Lua's
  // side would show up in TearDown's live count.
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
  // The destroyed effectors are gone from the sprite's children after two frames.
  EXPECT_TRUE(EffectorsOf(sprite).empty());
}

// Each script way of making an effector gives one that moves its entity:
// made, attached, keyed and played by Lua, left to the collector, then run
// by the manager's frames.
struct MadeByScriptCase {
  const char* name;
  // Spliced after "local e = " to form the first line of the chunk.
  const char* make;  // a Lua expression giving the effector
};
// Makes gtest print the case by its name instead of its bytes.
void PrintTo(const MadeByScriptCase& c, std::ostream* os) { *os << c.name; }

class EffectorMadeByScriptTest : public AnimationEffectorScriptTest,
                                 public ::testing::WithParamInterface<MadeByScriptCase> {};

TEST_P(EffectorMadeByScriptTest, ItMovesItsEntityOnceAttachedAndPlayed) {
  Probe* sprite = Add("sprite");
  manager->Update(0.0f);
  SetScriptGlobal("sprite", static_cast<CEntity*>(sprite));
  // The script keys X from 0 to 100 and opacity from 1 to 0 over one second in mode 0, then drops
  // its only reference and collects.
  ASSERT_TRUE(Runs(std::string("local e = ") + GetParam().make + R"(
    e:AttachTo(sprite)
    e:SetKey(1, 0, 0)
    e:SetKey(1, 1, 100)
    e:SetKey(4, 0, 1)
    e:SetKey(4, 1, 0)
    e:SetMode(0)
    e:Play()
    e = nil
    collectgarbage()
    collectgarbage()
  )"));
  EXPECT_FLOAT_EQ(sprite->GetX(), 0.0f) << "Play writes the first keys";
  // Zero time; then 0.25 gives X 25 and opacity 1 − 0.25 = 0.75.
  manager->Update(0.0f);
  manager->Update(0.25f);
  EXPECT_NEAR(sprite->GetX(), 25.0f, 1e-4f);
  EXPECT_NEAR(sprite->GetOpacity(), 0.75f, 1e-5f);
  // Time reaches 0.75 here, which gives X 75.
  manager->Update(0.5f);
  EXPECT_NEAR(sprite->GetX(), 75.0f, 1e-4f);
  // Time reaches 1.25, past the one-second end, so X stays at the last key's 100 and the effector
  // pauses.
  manager->Update(0.5f);
  EXPECT_FLOAT_EQ(sprite->GetX(), 100.0f) << "it holds the last key";
  ASSERT_EQ(EffectorsOf(sprite).size(), 1u);
  EXPECT_TRUE(EffectorsOf(sprite)[0]->IsPaused()) << "it stops at its end";
  EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
}

// Five ways of making an effector, one test each. The name generator uses the case name, so the
// names use underscores to stay valid gtest names.
INSTANTIATE_TEST_SUITE_P(
    Table, EffectorMadeByScriptTest,
    ::testing::Values(MadeByScriptCase{"the_base_class_constructor", "AnimationEffectorBase()"},
                      MadeByScriptCase{"the_composition_kind_constructor", "AnimationEffector()"},
                      MadeByScriptCase{"the_self_registering_constructor", "AnimationEffectorAE()"},
                      MadeByScriptCase{"the_self_registering_creation_function", "CreateAnimationEffectorAE()"},
                      MadeByScriptCase{"the_game_kind_creation_function", "CreateAnimationEffector()"}),
    [](const ::testing::TestParamInfo<MadeByScriptCase>& info) { return std::string(info.param.name); });

// The composition kind's own methods work from Lua: a delay whose expiring
// frame uses the whole frame time, and a life window that shows the target
// only inside it.
TEST_F(AnimationEffectorScriptTest, TheCompositionKindDelaysAndShowsThroughItsLifeWindowFromLua) {
  Probe* sprite = Add("sprite");
  manager->Update(0.0f);
  SetScriptGlobal("sprite", static_cast<CEntity*>(sprite));
  ASSERT_TRUE(Runs(R"(
    local e = AnimationEffector()
    e:AttachTo(sprite)
    e:SetKey(1, 0, 0)
    e:SetKey(1, 1, 100)
    e:SetMode(0)
    e:PlayAt(0.5)
    e = nil
    collectgarbage()
  )"));
  // The 0.5 delay set by PlayAt: after 0.3 the delay is still running.
  manager->Update(0.0f);
  manager->Update(0.3f);
  EXPECT_FLOAT_EQ(sprite->GetX(), 0.0f) << "still waiting";
  // After 0.6 the delay has ended, and the whole 0.3 frame advances the animation, giving X = 30
  // rather than 10.
  manager->Update(0.3f);
  EXPECT_NEAR(sprite->GetX(), 30.0f, 1e-4f) << "the frame that ends the delay uses all of its time";

  Probe* lamp = Add("lamp");
  manager->Update(0.0f);
  SetScriptGlobal("lamp", static_cast<CEntity*>(lamp));
  // Two angle keys at 0 and 2 make the duration 2 without moving anything, so only the life window
  // from 0.5 to 1 affects the lamp.
  ASSERT_TRUE(Runs(R"(
    local e = AnimationEffector()
    e:AttachTo(lamp)
    e:SetKey(3, 0, 0)
    e:SetKey(3, 2, 0)
    e:SetLifeTime(0.5, 1)
    e:SetMode(0)
    e:Play()
  )"));
  manager->Update(0.0f);
  // Visibility is sampled after each 0.25 frame, six times in all.
  std::vector<bool> visible;
  for (int i = 0; i < 6; ++i) {
    manager->Update(0.25f);
    visible.push_back(lamp->IsVisible());
  }
  // At 0.25, 0.5, 0.75, 1.0 (both ends included), 1.25 and 1.5.
  EXPECT_EQ(visible, (std::vector<bool>{false, true, true, true, false, false}));
}

}  // namespace
