// The element tree: child order, counted ownership, visibility, the world
// transform and its once-per-frame caching, the render context and input
// events.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Element.h"
#include "app/InputEvent.h"
#include "app/RenderContext.h"
#include "engine/kes.h"

namespace {

// A quarter turn in radians; the corner checks rely on it turning (x, y) into (-y, x).
constexpr float kQuarterTurn = 1.5707964f;

// The journal records the order of renders, updates and deletions across elements. g_alive counts
// live Probes so TearDown can catch leaks.
std::vector<std::string> g_journal;
int g_alive = 0;

// Records its renders and updates, and may run a hook while drawing.
class Probe : public CElement {
 public:
  // Each Probe counts itself as live when built and logs its deletion, so tests see exactly which
  // release deleted it.
  explicit Probe(const std::string& name, int32_t order = 0) {
    SetName(name);
    SetOrder(order);
    ++g_alive;
  }
  ~Probe() override {
    --g_alive;
    g_journal.push_back(GetName() + ":deleted");
  }
  // Logging before calling the base is what puts a parent ahead of its children in the journal.
  void Update(float dt) override {
    g_journal.push_back(GetName() + ":update");
    CElement::Update(dt);
  }
  void Render(int32_t frameId) override {
    g_journal.push_back(GetName() + ":render");
    // The hook runs before the base Render draws the children, so a test can act in the middle of
    // a draw.
    if (onRender) onRender(this);
    CElement::Render(frameId);
  }
  std::function<void(Probe*)> onRender;
};

class ElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_journal.clear();
    g_alive = 0;
  }
  void TearDown() override { EXPECT_EQ(g_alive, 0) << "elements leaked"; }

  // A root element with counted children.
  static CPointer<Probe> Make(const std::string& name, int32_t order = 0) { return CPointer<Probe>(new Probe(name, order)); }
  // Keeps only the names from render entries, in journal order, and skips updates and deletions.
  static std::vector<std::string> Rendered() {
    std::vector<std::string> names;
    for (const std::string& line : g_journal) {
      const size_t colon = line.find(":render");
      if (colon != std::string::npos) names.push_back(line.substr(0, colon));
    }
    return names;
  }
};

TEST_F(ElementTest, ChildrenDrawByOrderWithTiesInTheOrderAdded) {
  CPointer<Probe> root = Make("root");
  // Orders 1, 0, 1, 2, 1 are added in that sequence. The sort on render gives a, then b1, b2 and
  // b3 as added, then c, so ties keep the order in which they were added.
  for (auto [name, order] : std::vector<std::pair<const char*, int>>{{"b1", 1}, {"a", 0}, {"b2", 1}, {"c", 2}, {"b3", 1}})
    root->AddChild(new Probe(name, order));
  // AddChild marks the list changed, and the sort in Render clears the mark.
  EXPECT_TRUE(root->IsListChanged());
  root->Render(1);
  EXPECT_FALSE(root->IsListChanged());
  EXPECT_EQ(Rendered(), (std::vector<std::string>{"root", "a", "b1", "b2", "b3", "c"}));
  // A later child with a lower order is drawn first after the next sort.
  root->AddChild(new Probe("first", -1));
  g_journal.clear();
  root->Render(2);
  EXPECT_EQ(Rendered(), (std::vector<std::string>{"root", "first", "a", "b1", "b2", "b3", "c"}));
}

TEST_F(ElementTest, AnInvisibleChildIsNeitherTransformedNorDrawnNorAreItsChildren) {
  CPointer<Probe> root = Make("root");
  Probe* hidden = new Probe("hidden");
  Probe* grandchild = new Probe("grandchild");
  root->AddChild(hidden);
  hidden->AddChild(grandchild);
  root->AddChild(new Probe("shown"));
  hidden->SetVisible(false);
  hidden->SetPosition(5, 5);
  root->Render(1);
  EXPECT_EQ(Rendered(), (std::vector<std::string>{"root", "shown"}));
  // A transform frame id of 0 means no transform was ever computed; neither the hidden child nor
  // its grandchild got one, despite the hidden child's new position.
  EXPECT_EQ(hidden->GetTransformFrameId(), 0);
  EXPECT_EQ(grandchild->GetTransformFrameId(), 0);
}

TEST_F(ElementTest, TheTreeHoldsItsChildrenAndReleasesThemWithTheRoot) {
  {
    CPointer<Probe> root = Make("root");
    Probe* a = new Probe("a");
    root->AddChild(a);
    // A newly created element starts at 0, so root's list holds the only reference.
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(a->GetParent(), root.Get());
    // Moving to another parent keeps the element alive.
    CPointer<Probe> other = Make("other");
    // Adding the element to another parent takes it out of root's list, and the count stays at 1
    // instead of rising.
    other->AddChild(a);
    EXPECT_TRUE(root->GetChildren().empty());
    EXPECT_EQ(a->GetParent(), other.Get());
    EXPECT_EQ(a->GetRefCount(), 1);
    // Removing an element that is not a child does nothing.
    CPointer<Probe> stranger = Make("stranger");
    root->RemoveChild(stranger.Get());
    // a now belongs to other, so root removing it does nothing, just as removing the stranger did
    // nothing.
    root->RemoveChild(a);
    EXPECT_EQ(a->GetParent(), other.Get());
    // Four are alive: root, a, other and stranger.
    EXPECT_EQ(g_alive, 4);
    // Removing the last reference deletes it.
    other->RemoveChild(a);
    // other held a's last reference, so removing it deletes a and leaves three.
    EXPECT_EQ(g_alive, 3);
    // kept is released together with other at the closing brace, which brings the count to 0.
    other->AddChild(new Probe("kept"));
  }
  EXPECT_EQ(g_alive, 0);
}

TEST_F(ElementTest, AChildHeldElsewhereLosesItsParentWhenTheRootGoes) {
  CPointer<Probe> child = Make("child");
  {
    CPointer<Probe> root = Make("root");
    root->AddChild(child.Get());
    // The test's pointer and root's list give a count of 2. Destroying root drops one reference
    // and clears the child's parent instead of deleting the child.
    EXPECT_EQ(child->GetRefCount(), 2);
  }
  EXPECT_EQ(child->GetParent(), nullptr);
  EXPECT_EQ(child->GetRefCount(), 1);
}

TEST_F(ElementTest, AnElementDestroyedWhileListedLeavesItsParent) {
  CPointer<Probe> root = Make("root");
  {
    Probe local("local");
    root->AddChild(&local);
    local.AddRef();  // the stack owns it; the list's reference must not delete it
    EXPECT_EQ(root->GetChildren().size(), 1u);
  }
  // When local was destroyed at the brace, its destructor took it out of root's list, so this
  // Render walks an empty list.
  EXPECT_TRUE(root->GetChildren().empty());
  root->Render(1);
}

TEST_F(ElementTest, AnElementThatRemovesItselfWhileDrawingIsDeletedAfterItsDraw) {
  CPointer<Probe> root = Make("root");
  Probe* leaving = new Probe("leaving");
  root->AddChild(leaving);
  root->AddChild(new Probe("next"));
  leaving->onRender = [](Probe* self) {
    static_cast<CTreeRoot<CElement>*>(self->GetParent())->RemoveChild(self);
    g_journal.push_back("after remove, alive " + std::to_string(g_alive));
  };
  root->Render(1);
  // The journal shows that removing an element during its own draw is deferred. Three are still
  // alive right after RemoveChild, next still renders, and leaving is deleted only once the loop
  // over the children ends.
  EXPECT_EQ(g_journal, (std::vector<std::string>{"root:render", "leaving:render", "after remove, alive 3",
                                                 "next:render", "leaving:deleted"}));
  EXPECT_EQ(root->GetChildren().size(), 1u);
}

TEST_F(ElementTest, UpdateReachesEveryChildInListOrder) {
  CPointer<Probe> root = Make("root");
  Probe* a = new Probe("a", 5);
  root->AddChild(a);
  a->AddChild(new Probe("a1"));
  root->AddChild(new Probe("b", 1));
  root->Update(0.1f);
  // a has order 5 and b order 1, yet a updates first: Update follows the list in the order added,
  // since no render has sorted it, and goes through each element's children right after the
  // element.
  EXPECT_EQ(g_journal, (std::vector<std::string>{"root:update", "a:update", "a1:update", "b:update"}));
}

// Allows 1e-4 on each axis for float error from the sine and cosine of the turn.
void ExpectPoint(const Point& got, float x, float y) {
  EXPECT_NEAR(got.x, x, 1e-4) << "x";
  EXPECT_NEAR(got.y, y, 1e-4) << "y";
}

TEST_F(ElementTest, AKnownElementsCornersLandWhereTheTransformOrderPutsThem) {
  CPointer<Probe> root = Make("root");
  root->SetPosition(100, 50);
  CGUIElement* e = new CGUIElement;
  root->AddChild(e);
  e->SetRect(Rect2D(0, 0, 20, 10));
  e->SetHotSpot(10, 5);
  e->SetScale(2, 1);
  e->SetAngle(kQuarterTurn);
  e->SetPosition(30, 40);
  root->Render(1);
  const Transform2D& t = e->GetWorldTransform();
  // Hot spot to the origin, scale by (2, 1), a quarter turn, then the
  // element's and the root's positions.
  ExpectPoint(t.ApplyToPoint(Point(0, 0)), 135, 70);
  ExpectPoint(t.ApplyToPoint(Point(20, 0)), 135, 110);
  ExpectPoint(t.ApplyToPoint(Point(20, 10)), 125, 110);
  ExpectPoint(t.ApplyToPoint(Point(0, 10)), 125, 70);
  ExpectPoint(t.ApplyToPoint(Point(10, 5)), 130, 90);
}

// With one axis mirrored, the child's turn runs the other way; with both mirrored, it does not.
// Upright: (10, 0) turns to (0, 10). Mirrored in x: the turn gives (0, -10), and flipping x leaves
// (0, -10). Mirrored in y: the turn gives (0, -10), and flipping y gives (0, 10). Both mirrored:
// the turn gives (0, 10), and flipping both gives (0, -10).
TEST_F(ElementTest, AMirroredParentTurnsItsChildrenTheOtherWay) {
  struct Case {
    const char* name;
    float sx, sy;
    Point corner;  // where the child's point (10, 0) lands
  } cases[] = {
      {"upright parent", 1, 1, {0, 10}},
      {"parent mirrored in x", -1, 1, {0, -10}},
      {"parent mirrored in y", 1, -1, {0, 10}},
      {"parent mirrored in both", -1, -1, {0, -10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPointer<Probe> root = Make("root");
    root->SetScale(c.sx, c.sy);
    Probe* child = new Probe("child");
    root->AddChild(child);
    child->SetAngle(kQuarterTurn);
    root->Render(1);
    const Point p = child->GetWorldTransform().ApplyToPoint(Point(10, 0));
    ExpectPoint(p, c.corner.x, c.corner.y);
  }
}

TEST_F(ElementTest, TheWorldTransformIsComputedOncePerFrameId) {
  CPointer<Probe> root = Make("root");
  Probe* child = new Probe("child");
  root->AddChild(child);
  child->SetPosition(1, 0);
  root->Render(7);
  EXPECT_EQ(child->GetTransformFrameId(), 7);
  ExpectPoint(child->GetWorldTransform().ApplyToPoint(Point()), 1, 0);
  // A change within the same frame id waits for the next frame.
  root->SetPosition(10, 0);
  child->SetPosition(2, 0);
  root->Render(7);
  ExpectPoint(child->GetWorldTransform().ApplyToPoint(Point()), 1, 0);
  root->Render(8);
  ExpectPoint(child->GetWorldTransform().ApplyToPoint(Point()), 12, 0);
  // A parent that changed carries an unchanged child along.
  root->SetPosition(20, 0);
  root->Render(9);
  ExpectPoint(child->GetWorldTransform().ApplyToPoint(Point()), 22, 0);
  // Nothing changed: the transform keeps the frame id it was computed for.
  root->Render(10);
  // Frame 10 finds nothing changed and recomputes nothing, so the id stays at 9.
  EXPECT_EQ(child->GetTransformFrameId(), 9);
  // Setting a field without its notification does not move the child.
  struct Raw : Probe {
    using Probe::Probe;
    void Poke() { m_position = Point(99, 99); }
  };
  Raw* raw = new Raw("raw");
  root->AddChild(raw);
  root->Render(11);
  // Poke writes the position directly, without the setter's notification, so frame 12 leaves raw
  // at the root's 20.
  raw->Poke();
  root->Render(12);
  ExpectPoint(raw->GetWorldTransform().ApplyToPoint(Point()), 20, 0);
}

TEST_F(ElementTest, GuiElementsHoverAndHitTestTheirRectangleEdgesIncluded) {
  CPointer<CGUIElement> e(new CGUIElement);
  // The rectangle spans 10 to 15 on both axes. (10, 15) lies on its edge and counts as a hit,
  // while x 15.5 lies outside.
  e->SetRect(Rect2D(10, 10, 5, 5));
  EXPECT_TRUE(e->HitTest(10, 15));
  EXPECT_FALSE(e->HitTest(15.5f, 12));
  CInputEvent move(12, 12, CInputEvent::kMouseMove, 0);
  // Mouse enter and leave both answer true and switch hover on and off; a left press is not taken.
  EXPECT_TRUE(e->OnMouseEnter(&move));
  EXPECT_TRUE(e->IsHovered());
  EXPECT_TRUE(e->OnMouseLeave(&move));
  EXPECT_FALSE(e->IsHovered());
  EXPECT_FALSE(e->OnLeftButtonDown(&move));
  // A plain element hit-tests nothing and refuses mouse enter, yet answers true to ReservedQuery1
  // and has no next responder.
  CPointer<Probe> plain = Make("plain");
  EXPECT_FALSE(plain->HitTest(0, 0));
  EXPECT_FALSE(plain->OnMouseEnter(&move));
  EXPECT_TRUE(plain->ReservedQuery1());
  EXPECT_EQ(plain->GetNextResponder(), nullptr);
}

TEST(RenderContextTest, FrameIdsRunFromOneToAThousand) {
  CRenderContext context;
  EXPECT_EQ(context.GetFrameId(), 0);
  EXPECT_TRUE(context.NextFrame());
  EXPECT_EQ(context.GetFrameId(), 1);
  for (int i = 2; i <= 1000; ++i) context.NextFrame();
  EXPECT_EQ(context.GetFrameId(), 1000);
  // After 1000 the id wraps to 1 rather than 0; 0 is only the id before the first NextFrame.
  context.NextFrame();
  EXPECT_EQ(context.GetFrameId(), 1);
}

TEST(RenderContextTest, TheStateStackAndTheDefaultContext) {
  CRenderContext context;
  context.PopState();  // empty: nothing
  EXPECT_EQ(context.GetCurrentState(), nullptr);
  // With no state pushed, this clip rect leaves no trace: the first pushed state starts with an
  // empty clip rect.
  context.SetClipRect(Rect2D(1, 1, 1, 1));
  context.PushState();
  ASSERT_NE(context.GetCurrentState(), nullptr);
  EXPECT_TRUE(context.GetCurrentState()->clipRect.IsEmpty());
  context.SetClipRect(Rect2D(1, 2, 3, 4));
  // Each push starts with an empty clip rect, and a pop returns to the state below with its rect
  // unchanged.
  context.PushState();
  EXPECT_TRUE(context.GetCurrentState()->clipRect.IsEmpty());
  context.PopState();
  EXPECT_EQ(context.GetCurrentState()->clipRect, Rect2D(1, 2, 3, 4));
  context.PopState();
  // A third pop on the now empty stack does nothing.
  context.PopState();
  EXPECT_EQ(context.GetCurrentState(), nullptr);

  // No default context exists until CreateDefault, which also becomes the current context;
  // DestroyDefault clears the current context as well.
  EXPECT_EQ(CRenderContext::GetDefault(), nullptr);
  CRenderContext* made = CRenderContext::CreateDefault();
  EXPECT_EQ(CRenderContext::GetDefault(), made);
  EXPECT_EQ(CRenderContext::GetCurrent(), made);
  CRenderContext::DestroyDefault();
  EXPECT_EQ(CRenderContext::GetCurrent(), nullptr);
}

TEST(InputEventTest, EngineRecordsMapToElementEventTypes) {
  struct Case {
    int type, key, expected;
  } cases[] = {
      {INPUT_KEYDOWN, 65, CInputEvent::kKeyDown},
      {INPUT_KEYUP, 65, CInputEvent::kKeyUp},
      {INPUT_MBUTTONDOWN, KESK_LBUTTON, CInputEvent::kLeftButtonDown},
      {INPUT_MBUTTONDOWN, KESK_RBUTTON, CInputEvent::kRightButtonDown},
      {INPUT_MBUTTONDOWN, KESK_MBUTTON, CInputEvent::kOther},
      {INPUT_MBUTTONUP, KESK_LBUTTON, CInputEvent::kLeftButtonUp},
      {INPUT_MBUTTONUP, KESK_RBUTTON, CInputEvent::kRightButtonUp},
      {INPUT_MBUTTONUP, KESK_MBUTTON, CInputEvent::kOther},
      {INPUT_MOUSEMOVE, 0, CInputEvent::kMouseMove},
      {INPUT_MOUSEWHEEL, 0, CInputEvent::kMouseWheel},
      {0, 0, CInputEvent::kOther},
      {7, 0, CInputEvent::kOther},
  };
  // Middle-button events and unknown engine types map to kOther. Position and wheel are copied
  // whatever the type.
  for (const Case& c : cases) {
    kesInputEvent record{};
    record.type = c.type;
    record.key = c.key;
    record.x = 12.5f;
    record.y = 7.25f;
    record.wheel = -2;
    CInputEvent event(record);
    EXPECT_EQ(event.GetType(), c.expected) << "engine type " << c.type << " key " << c.key;
    EXPECT_EQ(event.GetX(), 12.5f);
    EXPECT_EQ(event.GetY(), 7.25f);
    EXPECT_EQ(event.GetWheel(), -2);
  }
}

}  // namespace
