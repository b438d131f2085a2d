// The entity manager: its passes, ownership, the screen stack, the render
// order and every path on which code run by a pass changes the lists.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/EntityTestSupport.h"

using namespace entitytest;
using OrvexFramework::CEntity;
using Names_t = std::vector<std::string>;

namespace {

// Drives the entity manager with Probe and ProbeScreen entities and checks the order of named
// events in a shared journal, such as added, update, render, deleted, activate and deactivate. An
// added entity waits in pending until an Update lists it. Only listed, live, active, running
// entities are updated, and dead ones are deleted in the death pass of a later Update. Adopted
// entities are owned but not updated, released ones leave every list undeleted, and rendering
// sorts stably by layer then depth. Callbacks change lists, stack and shutdown mid-pass to show
// these rules hold.
class EntityManagerTest : public EntityFixture {};

// ---- The three passes -----------------------------------------------------

TEST_F(EntityManagerTest, AnEntityAddedInFrameNIsFirstUpdatedInFrameNPlus1) {
  Probe* a = Add("A");
  EXPECT_EQ(Events("added"), Names_t{"A"});
  EXPECT_EQ(Names(manager->GetPending()), (Names_t{"A"}));
  a->onUpdate = [this](Probe* self) {
    if (self->lastDt == 0.5f) Add("B");
  };
  // The first Update (dt 0) only moves A from pending to listed. The second (dt 0.5) updates A,
  // whose callback adds B; B is listed by the end of that Update but is first updated in the
  // third.
  manager->Update(0.0f);
  EXPECT_TRUE(Events("update").empty()) << "added before the update: still pending during it";
  manager->Update(0.5f);
  EXPECT_EQ(Events("update"), Names_t{"A"});
  EXPECT_EQ(Names(manager->GetEntities()), (Names_t{"A", "B"}));
  Journal().clear();
  manager->Update(0.25f);
  EXPECT_EQ(Events("update"), (Names_t{"A", "B"}));
}

TEST_F(EntityManagerTest, AnEntityDestroyedByAnEarlierOnesUpdateIsSkippedThenDeleted) {
  Probe* a = Add("A");
  Probe* b = Add("B");
  manager->Update(0.0f);
  // A comes before B in list order, so B is already dead when the pass reaches it and is skipped.
  // Its deletion waits for the death pass of the following Update, and the render in between draws
  // only A.
  a->onUpdate = [b](Probe*) { b->Destroy(); };
  Journal().clear();
  manager->Update(0.1f);
  EXPECT_EQ(Events("update"), Names_t{"A"});
  EXPECT_TRUE(Events("deleted").empty());
  manager->Render();
  EXPECT_EQ(Events("render"), Names_t{"A"});
  a->onUpdate = nullptr;
  manager->Update(0.1f);
  EXPECT_EQ(Events("deleted"), Names_t{"B"});
  EXPECT_EQ(Names(manager->GetEntities()), Names_t{"A"});
}

TEST_F(EntityManagerTest, AnEntityAddedAndDestroyedInOneFrameIsListedThenDeleted) {
  Probe* a = Add("A");
  // Destroyed while still pending, A is still listed by the next Update but is never updated or
  // put in the render list. The Update after that deletes it.
  a->Destroy();
  manager->Update(0.0f);
  EXPECT_EQ(Names(manager->GetEntities()), Names_t{"A"});
  EXPECT_TRUE(Events("update").empty());
  EXPECT_FALSE(a->IsInRenderList());
  manager->Update(0.0f);
  EXPECT_EQ(Events("deleted"), Names_t{"A"});
  EXPECT_TRUE(manager->GetEntities().empty());
}

TEST_F(EntityManagerTest, InactiveAndPausedEntitiesAreNotUpdated) {
  Probe* a = Add("A");
  Probe* b = Add("B");
  Probe* c = Add("C");
  manager->Update(0.0f);
  // SetActive(false) and Stop each keep an entity out of the update pass on their own, so C is the
  // only one updated.
  a->SetActive(false);
  b->Stop();
  Journal().clear();
  manager->Update(0.0f);
  EXPECT_EQ(Events("update"), Names_t{"C"});
  (void)c;
}

TEST_F(EntityManagerTest, FindEntitySeesOnlyListedEntitiesByFullName) {
  Probe* parent = Add("menu");
  Probe* child = Add("play");
  child->AttachTo(parent);
  EXPECT_EQ(manager->FindEntity("menu"), nullptr) << "pending entities are not found";
  manager->Update(0.0f);
  EXPECT_EQ(manager->FindEntity("menu"), parent);
  EXPECT_EQ(manager->FindEntity("menu.play"), child);
  // Lookup matches the dotted full name built from the parent chain, so the child is found as
  // menu.play and not as play. An empty name finds nothing, even with an unnamed entity listed.
  EXPECT_EQ(manager->FindEntity("play"), nullptr);
  EXPECT_EQ(manager->FindEntity(""), nullptr);
  Probe* unnamed = Add("");
  manager->Update(0.0f);
  EXPECT_EQ(manager->FindEntity(""), nullptr);
  (void)unnamed;
}

TEST_F(EntityManagerTest, DestroyEntityActsOnlyOnListedEntities) {
  Probe* listed = Add("listed");
  manager->Update(0.0f);
  Probe* pending = Add("pending");
  Probe loose("loose");
  // A pending entity, an entity never added, and null are all left alive. Only entities already
  // listed are marked dead, whether by pointer or by name.
  manager->DestroyEntity(pending);
  manager->DestroyEntity(&loose);
  manager->DestroyEntity(nullptr);
  EXPECT_FALSE(pending->IsDead());
  EXPECT_FALSE(loose.IsDead());
  manager->DestroyEntityByName("nobody");
  manager->DestroyEntityByName("");
  manager->DestroyEntityByName("listed");
  EXPECT_TRUE(listed->IsDead());
  manager->DestroyEntity(pending);  // still pending: nothing
  manager->Update(0.0f);
  EXPECT_EQ(Events("deleted"), Names_t{"listed"});
  // Once the Update has listed it, the same call now marks the former pending entity dead.
  manager->DestroyEntity(pending);
  EXPECT_TRUE(pending->IsDead());
}

TEST_F(EntityManagerTest, ASecondAddIsRefusedWithAWarning) {
  Probe* a = Add("twice");
  // A refused add leaves the entity in the one list it was in, and the added event fires only for
  // the first call.
  manager->AddEntity(a);  // while pending
  manager->Update(0.0f);
  manager->AddEntity(a);  // while listed
  EXPECT_EQ(Events("added"), Names_t{"twice"});
  EXPECT_EQ(Names(manager->GetEntities()), Names_t{"twice"});
  EXPECT_TRUE(manager->GetPending().empty());
  const std::string refused = "EntityManager::AddEntity : entity \"twice\" is already added";
  EXPECT_EQ(LogRows("Warning"), (Names_t{refused, refused})) << "one row per refused add";
  // These two calls have no checked result: the test only needs them not to disturb the single
  // deletion.
  manager->CheckForEntityDuplication();
  manager->AddEntity(nullptr);
  // The fixture checks that the entity is deleted exactly once.
}

// ---- Script-made entities and releasing ------------------------------------

TEST_F(EntityManagerTest, AnAdoptedEntityIsOwnedButNotUpdated) {
  Probe* owned = new Probe("owned");
  // Adopting gives the manager ownership without listing the entity, so it is neither updated nor
  // found by name. Adopting the same pointer twice keeps one entry.
  manager->AdoptEntity(owned);
  manager->AdoptEntity(owned);  // once only
  EXPECT_EQ(Names(manager->GetOwned()), Names_t{"owned"});
  manager->Update(0.0f);
  EXPECT_TRUE(Events("update").empty());
  EXPECT_EQ(manager->FindEntity("owned"), nullptr);
  // It reaches the render list through its parent.
  Probe* parent = Add("parent");
  manager->Update(0.0f);
  // Attaching to a listed parent puts the adopted entity in the render list at once and moves it
  // out of the owned set.
  owned->AttachTo(parent);
  EXPECT_TRUE(owned->IsInRenderList());
  manager->Render();
  EXPECT_EQ(Events("render"), (Names_t{"parent", "owned"}));
  // Attached, it left the owned set for pending; dead, it is listed at the
  // next update and goes at the one after, as any entity added dead.
  EXPECT_TRUE(manager->GetOwned().empty());
  owned->Destroy();
  manager->Update(0.0f);
  EXPECT_EQ(Events("update"), Names_t{"parent"}) << "dead, it is not updated";
  manager->Update(0.0f);
  EXPECT_EQ(Events("deleted"), Names_t{"owned"});
  EXPECT_TRUE(manager->GetOwned().empty());
  // Deleting the child also removes it from its parent's children, so the parent holds no stale
  // pointer.
  EXPECT_TRUE(parent->GetChildren().empty());
}

TEST_F(EntityManagerTest, AddingAnAdoptedEntityMovesItToPending) {
  Probe* e = new Probe("e");
  manager->AdoptEntity(e);
  // AddEntity on an adopted entity moves it from the owned set to pending. From there it is
  // updated from the second Update on, like any added entity.
  manager->AddEntity(e);
  EXPECT_TRUE(manager->GetOwned().empty());
  EXPECT_EQ(Names(manager->GetPending()), Names_t{"e"});
  manager->Update(0.0f);
  manager->Update(0.0f);
  EXPECT_EQ(Events("update"), Names_t{"e"});
  // An entity the manager already holds stays where it is.
  manager->AdoptEntity(e);
  EXPECT_TRUE(manager->GetOwned().empty());
}

TEST_F(EntityManagerTest, AdoptedAndPendingEntitiesAreDeletedAtShutDown) {
  manager->AdoptEntity(new Probe("owned"));
  Add("pending");
  Probe* listed = Add("listed");
  manager->Update(0.0f);
  Add("late");
  (void)listed;
  // Resetting the engine shuts the manager down. Sorting makes the check independent of the order
  // in which the owned, pending, listed and late entities are deleted.
  engine.reset();
  Names_t deleted = Events("deleted");
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (Names_t{"late", "listed", "owned", "pending"}));
}

TEST_F(EntityManagerTest, ReleasedEntitiesLeaveEveryListWithoutBeingDeleted) {
  Probe* listed = Add("listed");
  Probe* owned = new Probe("owned");
  manager->AdoptEntity(owned);
  manager->Update(0.0f);
  Probe* pending = Add("pending");
  ASSERT_TRUE(listed->IsInRenderList());
  // ReleaseEntity takes an entity out of the listed, owned, pending and render lists and leaves
  // deletion to the caller. A later Destroy and Update therefore delete nothing.
  for (Probe* e : {listed, owned, pending}) manager->ReleaseEntity(e);
  EXPECT_TRUE(manager->GetEntities().empty());
  EXPECT_TRUE(manager->GetOwned().empty());
  EXPECT_TRUE(manager->GetPending().empty());
  EXPECT_TRUE(manager->GetRenderList().empty());
  EXPECT_FALSE(listed->IsInRenderList());
  listed->Destroy();
  manager->Update(0.0f);
  EXPECT_TRUE(Events("deleted").empty());
  // The new owner deletes them.
  delete listed;
  delete owned;
  delete pending;
}

TEST_F(EntityManagerTest, ReleasingInTheMiddleOfTheUpdatePassKeepsThePassIntact) {
  Probe* a = Add("A");
  Probe* b = Add("B");
  Probe* c = Add("C");
  manager->Update(0.0f);
  std::unique_ptr<Probe> taken;
  // A releases B in the middle of the pass. The pass must not touch B afterwards and must still
  // reach C without skipping or repeating an entry.
  a->onUpdate = [&](Probe*) {
    manager->ReleaseEntity(b);
    taken.reset(b);
  };
  Journal().clear();
  manager->Update(0.0f);
  a->onUpdate = nullptr;
  EXPECT_EQ(Events("update"), (Names_t{"A", "C"}));
  EXPECT_EQ(Names(manager->GetEntities()), (Names_t{"A", "C"}));
  // Released in the death pass by a destructor, too.
  Probe* d = Add("D");
  manager->Update(0.0f);
  std::unique_ptr<Probe> second;
  // C's destructor releases D while the death pass is running, so D leaves the listed entities. D
  // is then deleted only when second goes out of scope at the end of the test.
  c->onDelete = [&](Probe*) {
    manager->ReleaseEntity(d);
    second.reset(d);
  };
  c->Destroy();
  manager->Update(0.0f);
  EXPECT_EQ(Names(manager->GetEntities()), Names_t{"A"});
  EXPECT_TRUE(second != nullptr);
}

TEST_F(EntityManagerTest, AnEntityDeletedByItsOwnerOutsideTheManagerLeavesNoDanglingEntry) {
  Probe* a = Add("A");
  manager->Update(0.0f);
  ASSERT_TRUE(a->IsInRenderList());
  // Deleting a listed entity directly removes it from the listed entities and the render list, so
  // the Update and Render that follow touch no freed entity.
  delete a;
  EXPECT_TRUE(manager->GetEntities().empty());
  EXPECT_TRUE(manager->GetRenderList().empty());
  manager->Update(0.0f);
  manager->Render();
}

// ---- Screen stack -----------------------------------------------------------

class ScreenStackTest : public EntityFixture {
 protected:
  // AddEntity hands the screen to the manager, which deletes it later. Putting it on the stack is
  // a separate PushScreen call.
  ProbeScreen* Screen(const std::string& name) {
    auto* s = new ProbeScreen(name);
    manager->AddEntity(s);
    return s;
  }
  // The stack is listed bottom to top, with the active screen last.
  Names_t Stack() const {
    Names_t names;
    for (auto* s : manager->GetScreens()) names.push_back(s->GetName());
    return names;
  }
};

TEST_F(ScreenStackTest, PushingDeactivatesTheOldTopAndActivatesTheNew) {
  ProbeScreen* a = Screen("A");
  ProbeScreen* b = Screen("B");
  Journal().clear();
  // These pushes work on screens that are still pending, since no Update has run yet.
  manager->PushScreen(a);
  EXPECT_EQ(Journal(), Names_t{"A:activate"});
  manager->PushScreen(b);
  EXPECT_EQ(Journal(), (Names_t{"A:activate", "A:deactivate", "B:activate"}));
  EXPECT_FALSE(a->IsActiveScreen());
  EXPECT_TRUE(b->IsActiveScreen());
  EXPECT_EQ(Stack(), (Names_t{"A", "B"}));
}

TEST_F(ScreenStackTest, RemovingTheTopReactivatesTheOneBelow) {
  ProbeScreen* a = Screen("A");
  ProbeScreen* b = Screen("B");
  ProbeScreen* c = Screen("C");
  for (auto* s : {a, b, c}) manager->PushScreen(s);
  Journal().clear();
  manager->RemoveScreen(b);  // not the top: only its own deactivation
  EXPECT_EQ(Journal(), Names_t{"B:deactivate"});
  EXPECT_EQ(Stack(), (Names_t{"A", "C"}));
  Journal().clear();
  manager->RemoveScreen(c);
  EXPECT_EQ(Journal(), (Names_t{"C:deactivate", "A:activate"}));
  // Removing A leaves the stack empty.
  manager->RemoveScreen(a);
  Journal().clear();
  manager->RemoveScreen(a);  // empty stack: nothing at all
  EXPECT_TRUE(Journal().empty());
}

TEST_F(ScreenStackTest, DestroyingTheTopActivatesTheScreenBelowAtTheNextUpdate) {
  ProbeScreen* a = Screen("A");
  ProbeScreen* b = Screen("B");
  ProbeScreen* c = Screen("C");
  manager->Update(0.0f);
  for (auto* s : {a, b, c}) manager->PushScreen(s);
  Journal().clear();
  b->Destroy();  // below the top: no activation changes
  manager->Update(0.0f);
  EXPECT_EQ(Journal(), Names_t{"B:deleted"});
  EXPECT_EQ(Stack(), (Names_t{"A", "C"}));
  Journal().clear();
  // Destroy alone changes no activation. A is activated only when the death pass removes C, and C
  // gets a deleted event instead of a deactivate.
  c->Destroy();
  EXPECT_FALSE(a->IsActiveScreen());
  manager->Update(0.0f);
  EXPECT_EQ(Journal(), (Names_t{"A:activate", "C:deleted"})) << "the dead top gets no deactivation";
  EXPECT_TRUE(a->IsActiveScreen());
}

TEST_F(ScreenStackTest, OnActivateDuringTheDeathPassMayChangeEverything) {
  ProbeScreen* a = Screen("A");
  ProbeScreen* b = Screen("B");
  Probe* victim = Add("victim");
  Probe* released = Add("released");
  manager->Update(0.0f);
  manager->PushScreen(a);
  manager->PushScreen(b);
  std::unique_ptr<Probe> kept;
  ProbeScreen* dialog = nullptr;
  bool fired = false;
  // A is activated inside the death pass that deletes B. From there it adds an entity, kills
  // another, releases a third and pushes a new screen, and the stack and listed entities
  // afterwards show every change applied.
  a->onActivate = [&](ProbeScreen*) {
    // The flag limits these changes to the first activation.
    if (fired) return;
    fired = true;
    Add("created");
    victim->Destroy();
    manager->ReleaseEntity(released);
    kept.reset(released);
    dialog = Screen("dialog");
    manager->PushScreen(dialog);
  };
  b->Destroy();
  manager->Update(0.0f);
  EXPECT_EQ(Stack(), (Names_t{"A", "dialog"}));
  EXPECT_TRUE(dialog->IsActiveScreen());
  Names_t names = Names(manager->GetEntities());
  // victim was deleted and released was taken out, while created and dialog, both added during the
  // pass, are listed by its end.
  EXPECT_EQ(names, (Names_t{"A", "created", "dialog"}));
}

TEST_F(ScreenStackTest, AScreenDestructorMayRemoveItselfDuringShutDown) {
  struct SelfRemoving : ProbeScreen {
    using ProbeScreen::ProbeScreen;
    // This destructor runs during engine shutdown, while the manager is still reachable. It takes
    // S off the stack and adds a new entity, which shutdown must still delete after S.
    ~SelfRemoving() override {
      if (auto* m = OrvexFramework::GetGlobalEngine()->GetEntityManager()) {
        m->RemoveScreen(this);
        m->AddEntity(new Probe("born in a destructor"));
      }
    }
  };
  auto* s = new SelfRemoving("S");
  manager->AddEntity(s);
  manager->Update(0.0f);
  manager->PushScreen(s);
  engine.reset();
  EXPECT_EQ(Events("deleted"), (Names_t{"S", "born in a destructor"}));
}

// ---- Render order -------------------------------------------------------------

TEST_F(EntityManagerTest, RenderOrderIsLayerThenDepthWithTiesInListOrder) {
  // Many ties among other keys, so that an unstable sort would show.
  Names_t expected = {"low", "deep"};
  Names_t ties;
  for (int i = 0; i < 40; ++i) {
    const std::string tie = "tie" + std::to_string(i);
    Probe* t = Add(tie);
    t->SetLayer(1);
    ties.push_back(tie);
    // top, on layer 2, draws last. low, on layer 0 with depth 9, draws first because layer
    // outranks depth. deep, on layer 1 with depth -1, comes before every tie at depth 0.
    if (i == 10) Add("top")->SetLayer(2);
    if (i == 20) Add("low")->SetZ(9);
    if (i == 30) {
      Probe* deep = Add("deep");
      deep->SetLayer(1);
      deep->SetZ(-1);
    }
  }
  expected.insert(expected.end(), ties.begin(), ties.end());
  expected.push_back("top");
  manager->Update(0.0f);
  for (int round = 0; round < 3; ++round) {
    Journal().clear();
    manager->Render();
    EXPECT_EQ(Events("render"), expected) << "round " << round;
    // MarkUnsorted forces a fresh sort each round, so three identical results show that ties keep
    // list order every time.
    manager->MarkUnsorted();
  }
}

TEST_F(EntityManagerTest, ChildrenTakeTheParentLayerAndAddTheParentDepth) {
  Probe* parent = Add("parent");
  Probe* child = Add("child");
  Probe* other = Add("other");
  parent->SetLayer(3);
  parent->SetZ(1);
  child->SetZ(-0.5f);
  // The child takes layer 3 from the parent and depth 1 + -0.5 = 0.5. That is below other at 0.75
  // and parent at 1, which gives child, other, parent.
  child->AttachTo(parent);
  other->SetLayer(3);
  other->SetZ(0.75f);
  manager->Update(0.0f);
  manager->Render();
  EXPECT_EQ(Events("render"), (Names_t{"child", "other", "parent"}));
}

TEST_F(EntityManagerTest, NaNLayersAndDepthsSortLowestAndNeverBreakTheSort) {
  const float nan = std::nanf("");
  struct Row {
    const char* name;
    float layer, z;
  };
  const std::vector<Row> rows = {{"b", 1, 0},   {"nanLayer1", nan, 0}, {"a", 0, 0},         {"nanZ", 1, nan},
                                   {"c", 1, 2},   {"nanLayer2", nan, 5}, {"negInf", -INFINITY, 0}};
  for (const Row& s : rows) {
    Probe* p = Add(s.name);
    p->SetLayer(s.layer);
    p->SetZ(s.z);
  }
  manager->Update(0.0f);
  manager->Render();
  // NaN layers come before negative infinity. A NaN depth comes first within its layer, so nanZ
  // precedes b and c on layer 1.
  EXPECT_EQ(Events("render"), (Names_t{"nanLayer1", "nanLayer2", "negInf", "a", "nanZ", "b", "c"}));
  // The comparison itself is a strict weak order.
  std::vector<CEntity*> all = manager->GetEntities();
  // Irreflexivity and asymmetry are checked over all pairs, because a comparator that is not a
  // strict weak order makes standard sorting undefined.
  for (CEntity* x : all) {
    EXPECT_FALSE(EntityManager::CompareRenderOrder(x, x)) << x->GetName();
    for (CEntity* y : all) {
      if (EntityManager::CompareRenderOrder(x, y)) {
        EXPECT_FALSE(EntityManager::CompareRenderOrder(y, x));
      }
    }
  }
}

TEST_F(EntityManagerTest, MoreEntitiesThanTheReservedRoomAreAllUpdatedAndDrawnInOrder) {
  const int count = 3000;
  std::vector<Probe*> probes;
  for (int i = 0; i < count; ++i) {
    Probe* p = Add("p");
    // Depths fall from 3000 to 1 as i rises, so the render list is the insertion order reversed:
    // list[0] is the last probe, whose depth is 1.
    p->SetZ(float(count - i));
    probes.push_back(p);
  }
  // The first Update moves all 3000 out of pending, and the second updates each of them.
  manager->Update(0.0f);
  manager->Update(0.0f);
  EXPECT_EQ(Events("update").size(), size_t(count));
  manager->Render();
  const std::vector<CEntity*>& list = manager->GetRenderList();
  ASSERT_EQ(list.size(), size_t(count));
  for (int i = 0; i < count; ++i) ASSERT_EQ(list[size_t(i)], probes[size_t(count - 1 - i)]) << i;
}

// ---- Re-entrant paths ------------------------------------------------------------

TEST_F(EntityManagerTest, AnUpdateMayCreateDestroyAttachAndPushScreens) {
  Probe* a = Add("A");
  Probe* b = Add("B");
  Probe* c = Add("C");
  manager->Update(0.0f);
  ProbeScreen* screen = nullptr;
  bool fired = false;
  // In one update A adds N, attaches N to B and kills it, kills C, reparents B under A, and
  // pushes, removes and pushes a new screen. B still updates after A, with full name A.B, while C
  // is skipped as dead.
  a->onUpdate = [&](Probe* self) {
    if (fired) return;
    fired = true;
    Probe* n = Add("N");
    n->AttachTo(b);
    n->Destroy();
    c->Destroy();
    b->AttachTo(self);
    screen = new ProbeScreen("S");
    manager->AddEntity(screen);
    manager->PushScreen(screen);
    manager->RemoveScreen(screen);
    manager->PushScreen(screen);
  };
  Journal().clear();
  manager->Update(0.0f);
  EXPECT_EQ(Events("update"), (Names_t{"A", "B"}));
  EXPECT_EQ(b->GetFullName(), "A.B");
  manager->Update(0.0f);
  Names_t deleted = Events("deleted");
  std::sort(deleted.begin(), deleted.end());
  // N and C go in the following Update's death pass; the sort leaves their relative order
  // unchecked.
  EXPECT_EQ(deleted, (Names_t{"C", "N"}));
  EXPECT_TRUE(screen->IsActiveScreen());
}

TEST_F(EntityManagerTest, DestructorsMayAddEntitiesAndMarkOnesAlreadyPassed) {
  Probe* first = Add("first");
  Probe* dying = Add("dying");
  Probe* last = Add("last");
  manager->Update(0.0f);
  // heir, added from a destructor, is listed by the end of the same Update. The deleted order
  // shows dying, then last, within one pass.
  dying->onDelete = [&](Probe*) {
    first->Destroy();  // already passed: goes next update
    last->Destroy();   // not yet passed: goes in this pass
    Add("heir");
  };
  dying->Destroy();
  manager->Update(0.0f);
  EXPECT_EQ(Events("deleted"), (Names_t{"dying", "last"}));
  EXPECT_EQ(Names(manager->GetEntities()), (Names_t{"first", "heir"}));
  manager->Update(0.0f);
  EXPECT_EQ(Events("deleted"), (Names_t{"dying", "last", "first"}));
}

TEST_F(EntityManagerTest, DestructorsMayPushAndRemoveScreensDuringTheDeathPass) {
  auto* menu = new ProbeScreen("menu");
  auto* top = new ProbeScreen("top");
  manager->AddEntity(menu);
  manager->AddEntity(top);
  Probe* dying = Add("dying");
  manager->Update(0.0f);
  manager->PushScreen(menu);
  manager->PushScreen(top);
  ProbeScreen* dialog = nullptr;
  // Removing top reactivates menu, then pushing dialog deactivates it again, so dialog ends as the
  // only active screen.
  dying->onDelete = [&](Probe*) {
    manager->RemoveScreen(top);
    top->Destroy();
    dialog = new ProbeScreen("dialog");
    manager->AddEntity(dialog);
    manager->PushScreen(dialog);
  };
  dying->Destroy();
  manager->Update(0.0f);  // "top" was passed before it died: it goes next time
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsActiveScreen());
  EXPECT_FALSE(menu->IsActiveScreen());
  manager->Update(0.0f);
  // top is already off the stack, so after its deletion menu lies below dialog.
  ASSERT_EQ(manager->GetScreens().size(), 2u);
  EXPECT_EQ(manager->GetScreens().back(), dialog);
  EXPECT_EQ(Events("deleted"), (Names_t{"dying", "top"}));
}

TEST_F(EntityManagerTest, UpdateIsNeverReentered) {
  Probe* a = Add("A");
  Add("B");
  manager->Update(0.0f);
  int depth = 0;
  // The nested Update is ignored, not run, so the journal shows A and B updated once each.
  a->onUpdate = [&](Probe*) {
    ++depth;
    manager->Update(0.0f);  // a nested frame loop reaches the manager
    --depth;
  };
  Journal().clear();
  manager->Update(0.0f);
  EXPECT_EQ(Events("update"), (Names_t{"A", "B"}));
  EXPECT_EQ(depth, 0);
}

TEST_F(EntityManagerTest, RenderIsSafeWithAnUpdatePassHalfDone) {
  Probe* a = Add("A");
  Probe* b = Add("B");
  Probe* c = Add("C");
  manager->Update(0.0f);
  std::unique_ptr<Probe> released;
  // The nested Render draws only B: A was released, C is dead and fresh is still pending. C, after
  // B in the list, is then skipped by the rest of the pass as dead.
  b->onUpdate = [&](Probe*) {
    // A blocking console draws from inside an update.
    manager->ReleaseEntity(a);
    released.reset(a);
    c->Destroy();
    Add("fresh");
    manager->Render();
  };
  Journal().clear();
  manager->Update(0.0f);
  EXPECT_EQ(Journal(), (Names_t{"A:update", "B:update", "fresh:added", "B:render"}));
  (void)c;
}

TEST_F(EntityManagerTest, HideAndShowInsideARenderTakeEffectAtTheNextRender) {
  Probe* a = Add("A");
  Probe* b = Add("B");
  Probe* c = Add("C");
  c->Hide();
  manager->Update(0.0f);
  bool fired = false;
  // Hide and Show called while drawing take effect later. This render still draws B and leaves out
  // C, and the next render swaps them.
  a->onRender = [&](Probe*) {
    if (fired) return;
    fired = true;
    b->Hide();
    c->Show();
  };
  manager->Render();
  EXPECT_EQ(Events("render"), (Names_t{"A", "B"}));
  Journal().clear();
  manager->Render();
  EXPECT_EQ(Events("render"), (Names_t{"A", "C"}));
}

TEST_F(EntityManagerTest, AnUpdateCalledFromARenderDoesNothing) {
  Probe* a = Add("A");
  Probe* b = Add("B");
  manager->Update(0.0f);
  b->Destroy();
  // The Update called from inside Render is ignored, so B, though dead, is not deleted.
  a->onRender = [&](Probe*) {
    manager->Update(0.0f);
  };
  manager->Render();
  EXPECT_TRUE(Events("deleted").empty());
}

TEST_F(EntityManagerTest, ShutDownDeletesEntitiesThatDestructorsCreateUntilNoneIsLeft) {
  Probe* a = Add("A");
  manager->Update(0.0f);
  // During shutdown, A's destructor adds a child whose own destructor adopts a grandchild and
  // calls lookup, render and update. Shutdown keeps deleting until none is left, giving A, child,
  // grandchild in that order.
  a->onDelete = [](Probe*) {
    auto* manager = OrvexFramework::GetGlobalEngine()->GetEntityManager();
    ASSERT_NE(manager, nullptr) << "destructors may still reach the manager";
    Probe* child = new Probe("child");
    child->onDelete = [](Probe*) {
      auto* m = OrvexFramework::GetGlobalEngine()->GetEntityManager();
      m->AdoptEntity(new Probe("grandchild"));
      m->FindEntity("A");
      m->Render();
      m->Update(0.0f);
    };
    manager->AddEntity(child);
  };
  engine.reset();
  EXPECT_EQ(Events("deleted"), (Names_t{"A", "child", "grandchild"}));
}

}  // namespace
