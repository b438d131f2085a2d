// Composition sequences: the timeline (duration, speed, loop, end handling,
// delay, pause), the end action through real Lua, parent links by name and
// the one-owner rule for elements.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/script/ScriptCalls.h"
#include "game/entities/CompositionSequence.h"
#include "support/EntityTestSupport.h"
#include "support/LuaTestSupport.h"

using namespace entitytest;
using OrvexFramework::CEntity;

namespace {

class CompositionTest : public luatest::LuaTest {
 protected:
  void SetUp() override {
    // Read before anything of the test exists, so none of the fixture's own entities are in this
    // count and all of them must be gone again by TearDown.
    m_liveAtStart = OrvexFramework::CCountBase::GetLiveCount();
    LuaTest::SetUp();
    engine = std::make_unique<TestEngine>();
    manager = engine->GetEntityManager();
    root = new Probe("root");
    manager->AddEntity(root);
    // A zero-length update moves the root from the pending list into the entity list, so tests can
    // attach to a listed parent at once.
    manager->Update(0.0f);
  }
  void TearDown() override {
    // Lua is shut down before the engine is reset, and the live count is compared only after both,
    // once the manager has deleted what it held.
    LuaTest::TearDown();
    engine.reset();
    EXPECT_EQ(OrvexFramework::CCountBase::GetLiveCount(), m_liveAtStart) << "entities leaked or deleted twice";
  }
  // An element without a picture, made as scripts make them (added to the
  // manager).
  CCompositionElement* Element(const std::string& name) {
    auto* e = new CCompositionElement(nullptr);
    e->SetName(name);
    manager->AddEntity(e);
    return e;
  }
  // A sequence as scripts make it (in the manager's keeping, not updated).
  CCompositionSequence* Sequence(const std::string& name) {
    auto* s = new CCompositionSequence;
    s->SetName(name);
    // Adopted rather than added: the sequence sits in the manager's owned list, not its update
    // list, until its first AttachTo.
    manager->AdoptEntity(s);
    return s;
  }
  static bool Holds(const std::vector<CEntity*>& list, const CEntity* e) {
    return std::find(list.begin(), list.end(), e) != list.end();
  }
  bool InManager(const CEntity* e) const {
    // An entity counts as in the manager if it is listed, still pending after AddEntity, or owned
    // after AdoptEntity; the one-owner tests expect an element held by a sequence to be in none of
    // the three.
    return Holds(manager->GetEntities(), e) || Holds(manager->GetPending(), e) || Holds(manager->GetOwned(), e);
  }

  std::unique_ptr<TestEngine> engine;
  EntityManager* manager = nullptr;
  Probe* root = nullptr;

 private:
  int m_liveAtStart = 0;
};

// ---- Timeline ------------------------------------------------------------

struct TimelineCase {
  std::string name;
  std::function<void(CCompositionSequence&)> setUp;  // before play
  bool playAt;                                       // PlayAt(0.5) instead of Play
  // Frame times; a negative entry pauses (-1) or resumes (-2) instead.
  std::vector<float> steps;
  // Expected GetCurrentTime after all steps.
  float time;
  float x;  // the element's x (keys 0 -> 0, 1 -> 100)
  // Expected to end paused or dead; either way the case counts as ended.
  bool ended;
  bool dead;
  // How many times the Lua onEnd ran, read back from the script's counter.
  int endActions;
};

class Timeline : public CompositionTest, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(Timeline, Cases) {
  const TimelineCase& c = GetParam();
  // onEnd counts its calls in the global "ends", which is compared with endActions at the end.
  Run("ends = 0 function onEnd(s) ends = ends + 1 endTime = s:GetCurrentTime() end");
  CCompositionSequence* s = Sequence("S");
  CCompositionElement* e = Element("E");
  s->AddElement(e);
  // Two keys on track 1 move x linearly from 0 at 0 s to 100 at 1 s, so x reads as the element's
  // time times 100, e.g. 0.3 s gives 30.
  e->GetEffector()->SetKey(1, 0.0f, 0.0f);
  e->GetEffector()->SetKey(1, 1.0f, 100.0f);
  s->SetEndAction("onEnd");
  c.setUp(*s);
  s->AttachTo(root);  // the first attachment joins the manager
  // This update puts the sequence into the update list before Play, so only the steps below
  // advance its time.
  manager->Update(0.0f);
  ASSERT_TRUE(Holds(manager->GetEntities(), s));
  // With PlayAt(0.5) and steps 0.3, 0.3, the first frame is spent waiting (0.3 < 0.5) and the
  // second, reaching 0.6, starts playback with its whole 0.3, hence time 0.3 and x 30.
  if (c.playAt) {
    s->PlayAt(0.5f);
  } else {
    s->Play();
  }
  // In the pause case 0.25 plays, both 0.5 frames pass while paused, and the 0.25 after Resume
  // gives 0.5; in the restart case Resume without a pause sends time back to 0, so only the final
  // 0.125 counts.
  for (float dt : c.steps) {
    if (dt == -1.0f) {
      s->Pause();
    } else if (dt == -2.0f) {
      s->Resume();
    } else {
      manager->Update(dt);
    }
  }
  EXPECT_NEAR(s->GetCurrentTime(), c.time, 1e-4f);
  EXPECT_NEAR(e->GetX(), c.x, 1e-3f);
  // A sequence that keeps itself on end is left paused, one that destroys itself is dead; both
  // count as ended.
  EXPECT_EQ(s->IsPaused() || s->IsDead(), c.ended);
  EXPECT_EQ(s->IsDead(), c.dead);
  EXPECT_EQ(EvalText("ends"), std::to_string(c.endActions));
  EXPECT_TRUE(Errors().empty());
}

// Lets gtest print the case name in failure output instead of the struct's bytes.
void PrintTo(const TimelineCase& c, std::ostream* os) { *os << c.name; }

// Without a duration time stays at 0 while the element still reaches x = 100; with duration 1 the
// steps 0.5, 0.5 land exactly on 1.0 and nothing ends, and only a further 0.25 (1.25 > 1) runs
// onEnd once and kills the sequence.
INSTANTIATE_TEST_SUITE_P(
    Composition, Timeline,
    ::testing::Values(
        TimelineCase{"WithoutADurationTimeStandsAndNothingEnds", [](CCompositionSequence&) {}, false,
                     {0.5f, 0.5f, 0.5f}, 0.0f, 100.0f, false, false, 0},
        TimelineCase{"AnEndedSequenceRunsItsEndActionAndDies", [](CCompositionSequence& s) { s.SetDuration(1.0f); },
                     false, {0.5f, 0.5f, 0.25f}, 1.25f, 100.0f, true, true, 1},
        TimelineCase{"TheEndIsStrictlyAfterTheDuration", [](CCompositionSequence& s) { s.SetDuration(1.0f); },
                     false, {0.5f, 0.5f}, 1.0f, 100.0f, false, false, 0},
        TimelineCase{"WithoutDestroyOnEndItStopsThenCallsTheAction",
                     [](CCompositionSequence& s) {
                       // Two 0.75 steps reach 1.5, past the 1.0 duration: the sequence stops and
                       // runs onEnd once, x stays 75 as at 0.75, and the third step is spent
                       // paused.
                       s.SetDuration(1.0f);
                       s.SetDestroysOnEnd(false);
                     },
                     false, {0.75f, 0.75f, 0.75f}, 1.5f, 75.0f, true, false, 1},
        TimelineCase{"ACyclicSequenceRewindsItsElements",
                     [](CCompositionSequence& s) {
                       // Steps 0.5 then 0.75 go past 1.0 and the sequence rewinds; the final 0.25
                       // leaves time at 0.25 and x at 25, with no end action.
                       s.SetDuration(1.0f);
                       s.SetCyclic(true);
                     },
                     false, {0.5f, 0.75f, 0.25f}, 0.25f, 25.0f, false, false, 0},
        TimelineCase{"SpeedScalesTheElementsTime",
                     [](CCompositionSequence& s) {
                       // Speed 2 doubles each frame's time: one 0.25 frame moves the sequence to
                       // 0.5 and x to 50, far short of the 4.0 duration.
                       s.SetDuration(4.0f);
                       s.SetSpeed(2.0f);
                     },
                     false, {0.25f}, 0.5f, 50.0f, false, false, 0},
        TimelineCase{"PlayAtWaitsThenUsesTheWholeFrame", [](CCompositionSequence& s) { s.SetDuration(4.0f); }, true,
                     {0.3f, 0.3f}, 0.3f, 30.0f, false, false, 0},
        TimelineCase{"PauseHoldsTimeAndResumeGoesOn", [](CCompositionSequence& s) { s.SetDuration(4.0f); }, false,
                     {0.25f, -1.0f, 0.5f, 0.5f, -2.0f, 0.25f}, 0.5f, 50.0f, false, false, 0},
        TimelineCase{"ResumeWithoutAPauseRestarts", [](CCompositionSequence& s) { s.SetDuration(4.0f); }, false,
                     {0.25f, -2.0f, 0.125f}, 0.125f, 12.5f, false, false, 0}),
    [](const ::testing::TestParamInfo<TimelineCase>& info) { return info.param.name; });

TEST_F(CompositionTest, TheEndActionGetsTheSequenceAndItsErrorIsCaught) {
  // The end action stores the duration it reads from its argument, then raises an error; the test
  // checks the call happened and the program keeps updating.
  Run("function onEnd(s) seen = s:GetDuration() error('boom') end");
  CCompositionSequence* s = Sequence("S");
  s->SetDuration(0.5f);
  s->SetDestroysOnEnd(false);
  s->SetEndAction("onEnd");
  s->AttachTo(root);
  manager->Update(0.0f);
  s->Play();
  // One 1.0 s step passes the 0.5 s duration, so onEnd runs in this update.
  manager->Update(1.0f);
  EXPECT_EQ(EvalText("seen"), "0.5");
  // With SetDestroysOnEnd(false) the sequence is left paused even though its end action failed.
  EXPECT_TRUE(s->IsPaused());
  manager->Update(1.0f);  // the program goes on
}

// ---- Names and parent links ------------------------------------------------

TEST_F(CompositionTest, ParentLinksResolveByNameToTheLaterOfTwo) {
  CCompositionSequence* s = Sequence("S");
  CCompositionElement* first = Element("arm");
  CCompositionElement* second = Element("arm");
  CCompositionElement* hand = Element("hand");
  for (auto* e : {first, second, hand}) s->AddElement(e);
  // Two elements share the name "arm"; the lookup returns the one added later, and an unknown name
  // gives null.
  EXPECT_EQ(s->GetElementByName("arm"), second);
  EXPECT_EQ(s->GetElementByName("leg"), nullptr);
  s->RegisterParentInfo("hand", "arm");
  s->RegisterParentInfo("hand", "hand");  // ignored
  s->RegisterParentInfo("", "arm");       // ignored
  s->RegisterParentInfo("leg", "arm");    // no such child: dropped
  s->Play();
  // The link is resolved by name at Play, so "hand" hangs from the second "arm", the later of the
  // two.
  EXPECT_EQ(hand->GetParentElement(), second);
  EXPECT_EQ(second->GetParentElement(), nullptr);
  // Removing the parent from the sequence also clears the child's link to it.
  s->RemoveElement(second);
  EXPECT_EQ(hand->GetParentElement(), nullptr) << "no link to an element that left";
}

TEST_F(CompositionTest, ClampLifeTimesLengthensShortEffectors) {
  CCompositionSequence* s = Sequence("S");
  CCompositionElement* e = Element("E");
  s->AddElement(e);
  // The effector's only key sits at 0.5 s, shorter than the 3 s the sequence will run.
  e->GetEffector()->SetKey(1, 0.5f, 1.0f);
  s->SetDuration(3.0f);
  // Play stretches the element's animation time to the sequence duration, so it reads 3.0 here.
  s->Play();
  EXPECT_FLOAT_EQ(e->GetEffector()->GetAnimationTime(), 3.0f);
}

// ---- One owner per element -------------------------------------------------

TEST_F(CompositionTest, AnAddedElementLeavesTheManagerAndComesBackWhenRemoved) {
  CCompositionSequence* s = Sequence("S");
  // Never added to a sequence, so it stays in the manager and shows that only added elements leave
  // it.
  CCompositionElement* pending = Element("pending");
  CCompositionElement* listed = Element("listed");
  manager->Update(0.0f);
  ASSERT_TRUE(Holds(manager->GetEntities(), listed));
  // Same name as the element above, yet only this one is added, so leaving the manager goes by the
  // object and not by its name.
  CCompositionElement* pending2 = Element("pending");
  s->AddElement(pending2);
  s->AddElement(listed);
  // Both the pending and the listed element have left all of the manager's lists once a sequence
  // holds them.
  EXPECT_FALSE(InManager(pending2));
  EXPECT_FALSE(InManager(listed));
  s->RemoveElement(listed);
  // Removed from the sequence, the element comes back as owned, not listed, so the manager keeps
  // it without updating it.
  EXPECT_TRUE(Holds(manager->GetOwned(), listed));
  EXPECT_TRUE(Holds(manager->GetPending(), pending) || Holds(manager->GetEntities(), pending));
  manager->Update(0.0f);
}

TEST_F(CompositionTest, AnElementHasOneOwnerAndNoSequenceHoldsItself) {
  CCompositionSequence* a = Sequence("A");
  CCompositionSequence* b = Sequence("B");
  CCompositionElement* e = Element("E");
  a->AddElement(e);
  // Of this call and the four below only a->AddElement(b) is accepted; the four refused calls each
  // log one warning, which the count of 4 checks.
  a->AddElement(e);  // twice
  b->AddElement(e);  // held by another
  a->AddElement(a);  // itself
  a->AddElement(b);
  b->AddElement(a);  // through the sequence it holds
  // A holds e once, then b; B holds nothing, since a sequence inside another cannot take its
  // holder.
  EXPECT_EQ(a->GetElements(), (std::vector<CCompositionElement*>{e, b}));
  EXPECT_TRUE(b->GetElements().empty());
  EXPECT_EQ(Warnings().size(), 4u);
  // Destroying A and updating deletes A, E and B; the fixture's live count in TearDown fails if
  // any is deleted twice or not at all.
  a->Destroy();
  manager->Update(0.0f);  // deletes A, and with it E and B, once each
}

TEST_F(CompositionTest, ScriptsBuildACompositionThatTheManagerOwns) {
  SetScriptGlobal("root", static_cast<CEntity*>(root));
  // The element as "CreateCompositionElement" makes it, without a picture.
  CCompositionElement* made = Element("part");
  SetScriptGlobal("part", made);
  // Clearing "part" and collecting garbage drops the script's hold on the element, so the checks
  // below see the sequence keeping it.
  Run(R"(
    local s = CreateCompositionSequence()
    s:AddElement(part)
    part:GetEffector():SetKey(1, 0, 0)
    part:GetEffector():SetKey(1, 1, 10)
    part:GetEffector():SetLifeTime(0.25, 0.5)
    s:SetDuration(2)
    s:SetClippingRect(0, 0, 10, 10)
    s:AttachTo(root)
    s:Play()
    found = s:GetElementByName("part") == part
    part = nil
    collectgarbage()
  )");
  for (const std::string& e : Errors()) ADD_FAILURE() << e;
  EXPECT_EQ(EvalText("found"), "true");
  manager->Update(0.0f);
  // After this update root's one child is the sequence the script made.
  ASSERT_EQ(root->GetChildren().size(), 1u);
  auto* s = dynamic_cast<CCompositionSequence*>(root->GetChildren()[0]);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(made->IsElementVisible()) << "before its life window";
  // 0.25 s into playback the element is inside the life window that starts at 0.25.
  manager->Update(0.25f);
  EXPECT_TRUE(made->IsElementVisible()) << "inside its life window";
  // The sequence draws its elements itself, so the element stays out of the render list.
  EXPECT_FALSE(made->IsInRenderList()) << "the sequence draws it";
  // At 0.75 s of playback the window has closed again.
  manager->Update(0.5f);
  EXPECT_FALSE(made->IsElementVisible()) << "after its life window";
}

TEST_F(CompositionTest, AnElementOfAnUnknownPictureIsAScriptError) {
  // A texture that does not exist makes CreateCompositionElement raise a script error, so the
  // assignment never happens and e stays nil.
  Run("e = CreateCompositionElement('NoSuchTexture')");
  EXPECT_FALSE(Errors().empty());
  EXPECT_EQ(EvalText("e"), "nil");
}

}  // namespace
