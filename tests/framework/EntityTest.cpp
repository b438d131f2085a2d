// The entity base: render-list membership, inherited states, layers, names,
// the screen-space getters and setters and the tree operations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/EntityTestSupport.h"

using namespace entitytest;
using OrvexFramework::CCountBase;
using OrvexFramework::CEntity;

namespace {

// The float nearest to π/2; its cosine is not exactly zero, which is why the screen tests compare
// within a tolerance.
constexpr float kQuarterTurn = 1.5707964f;

class EntityTest : public EntityFixture {};

// ---- Render-list membership ------------------------------------------

struct MembershipCase {
  std::string name;
  // Runs on a listed parent P with a listed child C and a free listed
  // entity F (all visible).
  std::function<void(Probe& p, Probe& c, Probe& f)> act;
  // The expected render-list flags of P, C and F after act has run.
  bool parentListed, childListed, freeListed;
};

class RenderMembership : public EntityFixture, public ::testing::WithParamInterface<MembershipCase> {};

TEST_P(RenderMembership, FollowsVisibility) {
  Probe* p = Add("P");
  Probe* c = Add("C");
  Probe* f = Add("F");
  c->AttachTo(p);
  // The update takes all three out of pending, so each starts in the render list.
  manager->Update(0.0f);
  ASSERT_TRUE(p->IsInRenderList() && c->IsInRenderList() && f->IsInRenderList());

  GetParam().act(*p, *c, *f);

  EXPECT_EQ(p->IsInRenderList(), GetParam().parentListed);
  EXPECT_EQ(c->IsInRenderList(), GetParam().childListed);
  EXPECT_EQ(f->IsInRenderList(), GetParam().freeListed);
  // The flag and the list agree.
  std::vector<std::string> expected;
  // Expected names are built from the flags; both sides are sorted because the list's order
  // follows depth sorting, not insertion order.
  for (Probe* e : {p, c, f}) {
    if (e->IsInRenderList()) expected.push_back(e->GetName());
  }
  std::vector<std::string> listed = Names(manager->GetRenderList());
  std::sort(listed.begin(), listed.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
}

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const MembershipCase& c, std::ostream* os) { *os << c.name; }

// Hide is inherited by the subtree while SetVisible(false) affects only the entity it is called
// on. Attaching re-evaluates membership under the new parent, and Destroy leaves the list alone
// until an update or UpdateRenderState.
INSTANTIATE_TEST_SUITE_P(
    Entity, RenderMembership,
    ::testing::Values(
        MembershipCase{"HidingAParentRemovesItsSubtree", [](Probe& p, Probe&, Probe&) { p.Hide(); }, false, false, true},
        MembershipCase{"ShowingAParentRestoresItsVisibleChildren",
                       [](Probe& p, Probe&, Probe&) {
                         p.Hide();
                         p.Show();
                       },
                       true, true, true},
        MembershipCase{"ShowingAParentLeavesAnInvisibleChildOut",
                       [](Probe& p, Probe& c, Probe&) {
                         c.SetVisible(false);
                         p.Hide();
                         p.Show();
                       },
                       true, false, true},
        MembershipCase{"ShowingAParentLeavesAHiddenChildOut",
                       [](Probe& p, Probe& c, Probe&) {
                         c.Hide();
                         p.Hide();
                         p.Show();
                       },
                       true, false, true},
        MembershipCase{"SetVisibleFalseOnAParentKeepsItsChildren",
                       [](Probe& p, Probe&, Probe&) { p.SetVisible(false); }, false, true, true},
        MembershipCase{"ShowingAChildUnderAHiddenParentKeepsItOut",
                       [](Probe& p, Probe& c, Probe&) {
                         p.Hide();
                         c.Show();
                       },
                       false, false, true},
        MembershipCase{"AttachingUnderAHiddenParentTakesTheEntityOut",
                       [](Probe& p, Probe&, Probe& f) {
                         p.Hide();
                         f.AttachTo(&p);
                       },
                       false, false, false},
        MembershipCase{"AttachingUnderAShownParentBringsAnEntityBack",
                       [](Probe& p, Probe& c, Probe& f) {
                         p.Hide();
                         c.AttachTo(&f);
                       },
                       false, true, true},
        MembershipCase{"DestroyLeavesTheListToTheNextUpdate",
                       [](Probe& p, Probe&, Probe&) { p.Destroy(); }, true, true, true},
        MembershipCase{"UpdateRenderStateOfADestroyedEntityTakesItOut",
                       [](Probe& p, Probe&, Probe&) {
                         p.Destroy();
                         p.UpdateRenderState();
                       },
                       false, false, true}),
    [](const ::testing::TestParamInfo<MembershipCase>& info) { return info.param.name; });

TEST_F(EntityTest, DestroyMarksTheSubtreeAndTheNextUpdateDeletesItAll) {
  Probe* p = Add("P");
  Probe* c = Add("C");
  Probe* g = Add("G");
  c->AttachTo(p);
  g->AttachTo(c);
  manager->Update(0.0f);
  // Destroy marks the whole subtree dead and not visible at once; the deletes wait for the next
  // update.
  p->Destroy();
  EXPECT_TRUE(c->IsDead());
  EXPECT_TRUE(g->IsDead());
  EXPECT_FALSE(g->IsVisible());
  manager->Render();
  EXPECT_TRUE(Events("render").empty()) << "dead entities are not drawn";
  manager->Update(0.0f);
  // The deletes run parent first, then child, then grandchild.
  EXPECT_EQ(Events("deleted"), (std::vector<std::string>{"P", "C", "G"}));
  EXPECT_TRUE(manager->GetEntities().empty());
  EXPECT_TRUE(manager->GetRenderList().empty());
}

// ---- Inherited states, layers and names -------------------------------

TEST_F(EntityTest, StopOnAParentPausesTheSubtreeWithoutTouchingTheirFlags) {
  Probe* p = Add("P");
  Probe* c = Add("C");
  Probe* g = Add("G");
  c->AttachTo(p);
  g->AttachTo(c);
  manager->Update(0.0f);
  p->Stop();
  // Go clears only C's own flag; the stop it inherits from P still applies.
  c->Go();  // its own flag was never set; this does not override the parent
  EXPECT_TRUE(c->IsPaused());
  EXPECT_TRUE(g->IsPaused());
  // Clearing the journal here means only updates from the paused frame are counted.
  Journal().clear();
  manager->Update(0.1f);
  EXPECT_TRUE(Events("update").empty());
  p->Go();
  EXPECT_FALSE(g->IsPaused());
  manager->Update(0.1f);
  // Once P goes again, the whole chain updates in parent-to-child order.
  EXPECT_EQ(Events("update"), (std::vector<std::string>{"P", "C", "G"}));
}

TEST_F(EntityTest, HiddenIsInheritedButVisibleIsNot) {
  Probe p("P"), c("C");
  c.AttachTo(&p);
  // SetVisible(false) on the parent leaves the child visible and not hidden; Hide on the parent
  // makes the child hidden and not visible.
  p.SetVisible(false);
  EXPECT_FALSE(p.IsVisible());
  EXPECT_TRUE(c.IsVisible());
  EXPECT_FALSE(c.IsHidden());
  p.Hide();
  EXPECT_TRUE(c.IsHidden());
  EXPECT_FALSE(c.IsVisible());
}

struct LayerCase {
  std::string name;
  std::vector<float> layers;  // root first
  float leafLayer;
};

class EffectiveLayer : public EntityFixture, public ::testing::WithParamInterface<LayerCase> {};

// Each probe after the first is attached to the one before it, so the last one is the leaf whose
// layer is checked.
TEST_P(EffectiveLayer, ComesFromTheNearestNonZeroLayer) {
  std::vector<std::unique_ptr<Probe>> chain;
  for (float layer : GetParam().layers) {
    chain.push_back(std::make_unique<Probe>());
    chain.back()->SetLayer(layer);
    if (chain.size() > 1) chain.back()->AttachTo(chain[chain.size() - 2].get());
  }
  EXPECT_EQ(chain.back()->GetEffectiveLayer(), GetParam().leafLayer);
}

void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

// A layer of zero defers to the nearest ancestor with a non-zero layer; any non-zero value counts,
// including a negative one, and an all-zero chain gives zero.
INSTANTIATE_TEST_SUITE_P(Entity, EffectiveLayer,
                         ::testing::Values(LayerCase{"AllZeroGivesZero", {0, 0, 0}, 0.0f},
                                           LayerCase{"TheRootLayerReachesTheLeaf", {5, 0, 0}, 5.0f},
                                           LayerCase{"TheNearestAncestorWins", {5, 3, 0}, 3.0f},
                                           LayerCase{"TheOwnLayerWins", {5, 3, 7}, 7.0f},
                                           LayerCase{"ANegativeLayerCounts", {5, 0, -2}, -2.0f},
                                           LayerCase{"ALoneEntityHasItsOwn", {4}, 4.0f}),
                         [](const ::testing::TestParamInfo<LayerCase>& info) { return info.param.name; });

TEST_F(EntityTest, FullNameJoinsTheChainWithDots) {
  Probe a("a"), b("b"), c("c");
  EXPECT_EQ(a.GetFullName(), "a");
  b.AttachTo(&a);
  c.AttachTo(&b);
  EXPECT_EQ(b.GetFullName(), "a.b");
  EXPECT_EQ(c.GetFullName(), "a.b.c");
  // An unnamed child still adds its dot, giving "a.".
  Probe unnamed;
  unnamed.AttachTo(&a);
  EXPECT_EQ(unnamed.GetFullName(), "a.");
}

TEST_F(EntityTest, PositionSettersReportMovedScaleSettersScaledAndTheAngleNothing) {
  Probe e("E");
  e.SetX(1);
  e.SetY(2);
  e.SetXY(3, 4);
  e.SetAngle(1.0f);
  e.SetScale(2);
  e.SetScaleX(3);
  e.SetScaleY(0.5f);
  // Each position setter reports a move and each scale setter reports a scale; SetAngle reports
  // nothing.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"E:moved", "E:moved", "E:moved", "E:scaled", "E:scaled",
                                                 "E:scaled"}));
  // With scale X at 3 and Y at 0.5, GetScale answers 3.
  EXPECT_EQ(e.GetScale(), 3.0f);
  EXPECT_EQ(e.GetPos(), kesVector(3, 4));
}

TEST_F(EntityTest, OpacityIsClampedToTheUnitRange) {
  Probe e;
  const std::vector<std::pair<float, float>> cases = {
      {0.5f, 0.5f}, {-0.1f, 0.0f}, {1.5f, 1.0f}, {std::nanf(""), 0.0f}, {INFINITY, 1.0f}};
  for (const auto& c : cases) {
    e.SetOpacity(c.first);
    EXPECT_EQ(e.GetOpacity(), c.second) << "SetOpacity(" << c.first << ")";
  }
}

TEST_F(EntityTest, SetZAndSetLayerMarkTheRenderListForSorting) {
  Probe* a = Add("A");
  Probe* b = Add("B");
  manager->Update(0.0f);
  manager->Render();
  // Equal depth and layer keep insertion order.
  EXPECT_EQ(Names(manager->GetRenderList()), (std::vector<std::string>{"A", "B"}));
  a->SetZ(1.0f);
  manager->Render();
  // Raising A's Z to 1 sorts it after B.
  EXPECT_EQ(Names(manager->GetRenderList()), (std::vector<std::string>{"B", "A"}));
  b->SetLayer(2.0f);
  manager->Render();
  // B's layer of 2 outranks A's Z of 1, so layer orders before Z.
  EXPECT_EQ(Names(manager->GetRenderList()), (std::vector<std::string>{"A", "B"}));
}

// ---- Tree operations ----------------------------------------------------

TEST_F(EntityTest, AttachToMovesTheEntityToTheEndOfTheNewParent) {
  Probe p1("P1"), p2("P2"), a("A"), b("B");
  a.AttachTo(&p1);
  // A null parent is ignored, and it raises no attached event, which is why the journal shows only
  // A, B, A.
  a.AttachTo(nullptr);
  EXPECT_EQ(a.GetParent(), &p1) << "AttachTo(null) changes nothing";
  b.AttachTo(&p2);
  // Reattaching removes A from P1 and appends it after B.
  a.AttachTo(&p2);
  EXPECT_TRUE(p1.GetChildren().empty());
  EXPECT_EQ(p2.GetChildren(), (std::vector<CEntity*>{&b, &a}));
  EXPECT_EQ(Events("attached"), (std::vector<std::string>{"A", "B", "A"}));
  a.Detach();
  EXPECT_EQ(a.GetParent(), nullptr);
  EXPECT_EQ(p2.GetChildren(), (std::vector<CEntity*>{&b}));
  a.Detach();  // nothing without a parent
}

TEST_F(EntityTest, AttachingToItselfOrADescendantIsRefused) {
  Probe a("A"), b("B"), c("C");
  b.AttachTo(&a);
  c.AttachTo(&b);
  // Both attaches would create a cycle; the tree and full names stay unchanged.
  a.AttachTo(&a);
  a.AttachTo(&c);
  EXPECT_EQ(a.GetParent(), nullptr);
  EXPECT_EQ(c.GetParent(), &b);
  EXPECT_EQ(c.GetFullName(), "A.B.C");
}

TEST_F(EntityTest, DeletingAParentLeavesItsChildrenWithoutOne) {
  Probe child("C");
  {
    // The parent is destroyed at the end of this scope while the child lives on.
    Probe parent("P");
    child.AttachTo(&parent);
  }
  EXPECT_EQ(child.GetParent(), nullptr);
  EXPECT_EQ(child.GetFullName(), "C");
}

TEST_F(EntityTest, ChildNotificationsSurviveAChildThatDetachesItself) {
  Probe p("P"), a("A"), b("B"), c("C");
  for (Probe* child : {&a, &b, &c}) child->AttachTo(&p);
  a.onMoved = [](Probe* self) { self->Detach(); };
  Journal().clear();
  // A detaching itself while it is notified does not stop B and C from being notified.
  p.SetX(5);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"P:moved", "A:moved", "B:moved", "C:moved"}));
  // A child that takes a later sibling away: that one is no longer
  // notified.
  b.onMoved = [&c](Probe*) { c.Detach(); };
  Journal().clear();
  // A has already left, and B removes C before C's turn, so only P and B report a scale.
  p.SetScale(2);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"P:scaled", "B:scaled"}));
}

TEST_F(EntityTest, UpdateRenderStateSurvivesADetachedChild) {
  Probe* p = Add("P");
  Probe* a = Add("A");
  Probe* b = Add("B");
  a->AttachTo(p);
  b->AttachTo(p);
  manager->Update(0.0f);
  // A leaves P and hides itself during P's move, so P's later Show must not bring it back.
  a->onMoved = [](Probe* self) {
    self->Detach();
    self->Hide();
  };
  p->SetX(1);
  // Hide and Show on P walk its children; A is no longer one of them and stays out because it is
  // hidden.
  p->Hide();
  EXPECT_FALSE(a->IsInRenderList());
  EXPECT_FALSE(b->IsInRenderList());
  p->Show();
  EXPECT_FALSE(a->IsInRenderList());
  EXPECT_TRUE(b->IsInRenderList());
}

// ---- Screen space ---------------------------------------------------------

struct Node {
  // Local position, scales and angle of one entity.
  float x, y, scaleX, scaleY, angle;
};

struct ScreenCase {
  std::string name;
  Node parent, child;
  // The child's expected screen position.
  float scrX, scrY;
};

class ScreenPosition : public EntityFixture, public ::testing::WithParamInterface<ScreenCase> {};

void Place(CEntity& e, const Node& n) {
  // Setters run before attaching, so these are local values.
  e.SetXY(n.x, n.y);
  e.SetScaleX(n.scaleX);
  e.SetScaleY(n.scaleY);
  e.SetAngle(n.angle);
}

TEST_P(ScreenPosition, CombinesTheParentChain) {
  Probe parent, child;
  Place(parent, GetParam().parent);
  Place(child, GetParam().child);
  child.AttachTo(&parent);
  EXPECT_NEAR(child.GetScrX(), GetParam().scrX, 1e-4);
  EXPECT_NEAR(child.GetScrY(), GetParam().scrY, 1e-4);
}

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Entity, ScreenPosition,
    ::testing::Values(ScreenCase{"AnUnscaledParentAddsItsPosition", {100, 50, 1, 1, 0}, {10, 20, 1, 1, 0}, 110, 70},
                      ScreenCase{"AParentScaleStretchesTheOffset", {100, 50, 2, 3, 0}, {10, 20, 5, 5, 0}, 120, 110},
                      ScreenCase{"AQuarterTurnParentTurnsTheOffset",
                                 {100, 50, 1, 1, kQuarterTurn},
                                 {10, 0, 1, 1, 0},
                                 100,
                                 60},
                      ScreenCase{"AQuarterTurnScaledParent", {100, 50, 2, 3, kQuarterTurn}, {0, 10, 1, 1, 0}, 70, 50},
                      ScreenCase{"TheChildsOwnAngleDoesNotMoveIt", {0, 0, 1, 1, 0}, {10, 20, 1, 1, 2}, 10, 20}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

TEST_F(EntityTest, ChainedScreenValuesMultiplyOrAdd) {
  Probe a, b, c;
  b.AttachTo(&a);
  c.AttachTo(&b);
  a.SetScaleX(2);
  b.SetScaleX(3);
  c.SetScaleY(4);
  a.SetZ(1);
  b.SetZ(2);
  c.SetZ(3);
  a.SetAngle(0.5f);
  c.SetAngle(0.25f);
  a.SetOpacity(0.5f);
  b.SetOpacity(0.5f);
  // Scales multiply along the chain (2·3 = 6, 1·1·4 = 4), Z and angle add (1+2+3 = 6, 0.5+0.25 =
  // 0.75), and opacity multiplies (0.5·0.5 = 0.25).
  EXPECT_EQ(c.GetScrScaleX(), 6.0f);
  EXPECT_EQ(c.GetScrScaleY(), 4.0f);
  // With screen scale X at 6 and Y at 4, GetScrScale answers 6.
  EXPECT_EQ(c.GetScrScale(), 6.0f);
  EXPECT_EQ(c.GetScrZ(), 6.0f);
  EXPECT_EQ(c.GetScrAngle(), 0.75f);
  EXPECT_EQ(c.GetScrOpacity(), 0.25f);
}

TEST_F(EntityTest, UnrotatedScreenValuesIgnoreTheParentAngle) {
  Probe p, c;
  Place(p, {100, 50, 2, 3, kQuarterTurn});
  Place(c, {10, 20, 1, 1, 0});
  c.AttachTo(&p);
  // The parent's scales apply without its turn: 100+2·10 = 120 and 50+3·20 = 110.
  EXPECT_EQ(c.GetScrXUnrotated(), 120.0f);
  EXPECT_EQ(c.GetScrYUnrotated(), 110.0f);
}

struct SetterCase {
  std::string name;
  Node grandparent, parent;
  std::function<void(CEntity&)> set;
  float x, y;  // the local result
};

class ScreenSetter : public EntityFixture, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(ScreenSetter, TurnsTheScreenValueIntoTheLocalPositionAndReportsAMove) {
  Probe g, p, c;
  Place(g, GetParam().grandparent);
  Place(p, GetParam().parent);
  p.AttachTo(&g);
  c.AttachTo(&p);
  Journal().clear();
  GetParam().set(c);
  EXPECT_NEAR(c.GetX(), GetParam().x, 1e-3);
  EXPECT_NEAR(c.GetY(), GetParam().y, 1e-3);
  // c has no name, so its journal entry reads ":moved".
  EXPECT_EQ(Journal().back(), ":moved");
}

void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Entity, ScreenSetter,
    ::testing::Values(
        SetterCase{"SetScrXUnderAScale2ParentAt100", {0, 0, 1, 1, 0}, {100, 0, 2, 2, 0},
                   [](CEntity& e) { e.SetScrX(300); }, 100, 0},
        SetterCase{"SetScrXYUnderAScale2ParentAt100", {0, 0, 1, 1, 0}, {100, 0, 2, 2, 0},
                   [](CEntity& e) { e.SetScrXY(300, 0); }, -50, 0},
        SetterCase{"SetScrYDividesByTheOwnScaleNotTheAbsolute", {0, 0, 1, 2, 0}, {0, 10, 1, 2, 0},
                   [](CEntity& e) { e.SetScrY(30); }, 0, 5},
        SetterCase{"SetScrXIgnoresTheParentTurn", {0, 0, 1, 1, 0}, {100, 0, 1, 1, kQuarterTurn},
                   [](CEntity& e) { e.SetScrX(150); }, 50, 0},
        SetterCase{"SetScrXYUndoesTheParentTurn", {0, 0, 1, 1, 0}, {0, 0, 1, 1, kQuarterTurn},
                   [](CEntity& e) { e.SetScrXY(0, 10); }, 10, 0},
        SetterCase{"SetScrXYRoundTripsUnderAnUnscaledUnturnedParent", {40, 30, 1, 1, 0}, {100, 50, 1, 1, 0},
                   [](CEntity& e) { e.SetScrXY(150, 90); }, 10, 10}),
    [](const ::testing::TestParamInfo<SetterCase>& info) { return info.param.name; });

TEST_F(EntityTest, ScreenSettersWithoutAParentSetTheLocalValues) {
  Probe e;
  // Without a parent, the screen setters write the local position directly.
  e.SetScrX(7);
  e.SetScrY(8);
  EXPECT_EQ(e.GetPos(), kesVector(7, 8));
  e.SetScrXY(-1, -2);
  EXPECT_EQ(e.GetPos(), kesVector(-1, -2));
}

TEST_F(EntityTest, ScreenSettersUnderAScaleZeroParentGiveNonFiniteValues) {
  Probe p, c;
  p.SetScale(0);
  c.AttachTo(&p);
  // With the parent's scale at 0, (10−0)/0 is infinite and 0/0 in the next step is NaN; the
  // setters do not guard against either.
  c.SetScrX(10);
  EXPECT_TRUE(std::isinf(c.GetX()));
  c.SetScrY(0);
  EXPECT_TRUE(std::isnan(c.GetY()));
  c.SetScrXY(5, 5);
  EXPECT_FALSE(std::isfinite(c.GetX()));
  EXPECT_FALSE(std::isfinite(c.GetScrX()));
}

// ---- Without an engine or a manager ---------------------------------------

TEST(EntityWithoutManager, KeepsItsFlagsAndTouchesNoList) {
  // Compared at the end so both blocks are shown to leave no entity behind.
  const int live = CCountBase::GetLiveCount();
  {
    // Flags and Z are still kept, but nothing is ever listed because there is no manager.
    OrvexFramework::CEngine bare;  // an engine front without an entity manager
    Probe a("A"), b("B");
    b.AttachTo(&a);
    a.Hide();
    a.Show();
    a.SetVisible(false);
    a.SetZ(3);
    EXPECT_FALSE(a.IsInRenderList());
    EXPECT_FALSE(b.IsInRenderList());
    EXPECT_FALSE(a.IsVisible());
    EXPECT_EQ(a.GetZ(), 3.0f);
  }
  {
    Probe lone("L");
    lone.Hide();
    lone.Show();
    EXPECT_FALSE(lone.IsInRenderList());
    // Made after the engine was gone, the probe has no engine at all.
    EXPECT_EQ(lone.GetEngine(), nullptr);
  }
  EXPECT_EQ(CCountBase::GetLiveCount(), live);
}

TEST(EntityWithoutManager, AnEntityThatOutlivesItsEngineTouchesNothing) {
  auto engine = std::make_unique<TestEngine>();
  auto survivor = std::make_unique<Probe>("S");
  survivor->Show();
  // While the engine exists, Show puts the survivor into the render list.
  EXPECT_TRUE(survivor->IsInRenderList());
  engine.reset();
  // Hide, SetZ and destruction after the engine is deleted must not reach the manager that went
  // with it.
  survivor->Hide();
  survivor->SetZ(1);
  survivor.reset();
}

}  // namespace
