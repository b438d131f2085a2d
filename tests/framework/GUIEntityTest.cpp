// Pointer input of GUI entities through the real engine: mouse events are
// injected as SDL events, the engine's frame loop dispatches them, and each
// frame stores the mouse position in the engine front and updates the
// entity manager, as the program's frame does.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/MouseEvents.h"
#include "support/GfxFixture.h"
#include "framework/GUIEntity.h"
#include "support/EntityTestSupport.h"

using namespace entitytest;
using Names_t = std::vector<std::string>;

namespace {

// Holds the frame callback for the current test. FrameFunc is a plain function that can be handed
// to the engine, so it forwards to whatever capturing lambda RunFrames stores here. TearDown
// clears it so no lambda from a finished test stays reachable.
std::function<bool()> g_frame;

// The pointer calls of the journal, in order (other probes also write to it).
Names_t PointerCalls() {
  // Lines are "<name>:<event>". Anything not in the six pointer events is dropped, so other
  // probes' lines such as "image:..." do not disturb the expected lists.
  Names_t calls;
  for (const std::string& line : Journal()) {
    // With no colon, find returns npos and npos + 1 wraps to 0, so the whole line is compared as
    // the event. "a:over" gives "over".
    const std::string event = line.substr(line.find(':') + 1);
    if (event == "over" || event == "out" || event == "down" || event == "up" || event == "rdown" ||
        event == "rup")
      calls.push_back(line);
  }
  return calls;
}
// The engine calls this every frame. Returning true ends the loop started by System_Start, which
// is what RunFrames relies on to stop after its last step.
bool FrameFunc() { return g_frame(); }

// Journals hover and button calls as "<name>:over", ":out", ":down", ":up".
class Pointer : public OrvexFramework::CGUIEntity {
 public:
  // The name becomes the prefix of every journal line this entity writes.
  explicit Pointer(const std::string& name) { SetName(name); }
  // One line per call: true gives ":over" and false gives ":out", with no check against the
  // previous state.
  void OnMouseOver(bool over) override { Journal().push_back(GetName() + (over ? ":over" : ":out")); }
  void OnLeftButton(bool down) override { Journal().push_back(GetName() + (down ? ":down" : ":up")); }
  void OnRightButton(bool down) override { Journal().push_back(GetName() + (down ? ":rdown" : ":rup")); }
};

class GUIEntityTest : public gfxtest::GfxFixture {
 protected:
  // The base fixture comes first because kes is created there. The journal is cleared so lines
  // left by an earlier test cannot leak into this test's expectations.
  void SetUp() override {
    GfxFixture::SetUp();
    Journal().clear();
    luatest::OpenTestLog();
    // Snapshot of the live counted objects, so TearDown can check that everything this test
    // created has been freed again.
    liveAtStart = OrvexFramework::CCountBase::GetLiveCount();
    kes->System_SetStateBool(KES_DONTSUSPEND, true);
    // FrameFunc must be registered before System_Start in RunFrames. Until then g_frame is empty
    // and must not be called.
    kes->System_SetStateFunc(KES_FRAMEFUNC, FrameFunc);
    engine = std::make_unique<TestEngine>();
    engine->SetKES(kes);
    // The manager belongs to the engine, so this pointer is only usable while engine is alive.
    manager = engine->GetEntityManager();
  }
  void TearDown() override {
    // The engine goes first so the entities the tests handed to its manager are destroyed before
    // the live count and the GUI entity list are checked.
    engine.reset();
    g_frame = nullptr;
    luatest::CloseTestLog();
    GfxFixture::TearDown();
    EXPECT_EQ(OrvexFramework::CCountBase::GetLiveCount(), liveAtStart);
    EXPECT_TRUE(OrvexFramework::CGUIEntity::GetAll().empty());
  }

  // A GUI entity over the rectangle, added to the manager.
  Pointer* Gui(const std::string& name, float layer, float z, float x = 10, float y = 10, float w = 20,
               float h = 20) {
    // The test never deletes this entity. The leak checks in TearDown pass only if the manager's
    // teardown frees it. With the defaults the rectangle spans x 10..30 and y 10..30, which holds
    // the point (20, 20).
    auto* p = new Pointer(name);
    p->SetLayer(layer);
    p->SetZ(z);
    p->SetRect(x, y, w, h);
    manager->AddEntity(p);
    return p;
  }

  // One engine frame per step; each frame the step runs, then the mouse
  // position is stored and the manager updated. Events a step pushes are
  // seen by the next frame.
  void RunFrames(std::vector<std::function<void()>> steps) {
    // frame is captured by reference. It counts completed callbacks and is also the index of the
    // step to run.
    size_t frame = 0;
    // The code updates the manager before running the step. Anything a step pushes or changes
    // therefore reaches the entities only in the next callback's update. The first update sees no
    // events at all.
    g_frame = [&]() {
      float x = 0, y = 0;
      kes->Input_GetMousePos(&x, &y);
      engine->SetMousePosition(x, y);
      manager->Update(0.0f);
      steps[frame]();
      // True after the last step, which stops the engine loop. N steps give exactly N callbacks.
      return ++frame == steps.size();
    };
    // This is an ASSERT because, if the engine does not start, no frame runs and every later
    // expectation would be meaningless.
    ASSERT_TRUE(kes->System_Start());
    EXPECT_EQ(frame, steps.size());
  }

  // Events are addressed to the engine window's id so the engine's event pump takes them as input
  // for its own window.
  void PushMove(int x, int y) { testsupport::PushMouseMove(SDL_GetWindowID(testsupport::EngineWindow()), x, y); }
  void PushButton(int x, int y, bool down, Uint8 button = SDL_BUTTON_LEFT) {
    testsupport::PushMouseButton(SDL_GetWindowID(testsupport::EngineWindow()), x, y, down, button);
  }
  // Mouse to (20, 20), a click there, then a quiet frame.
  void ClickAtTwenty() {
    // Trace: callback 0 pushes the move and the press. Callback 1 dispatches them (":over" and
    // ":down") and pushes the release. Callback 2 dispatches ":up". Callback 3 only updates.
    RunFrames({[&] {
                 PushMove(20, 20);
                 PushButton(20, 20, true);
               },
               [&] { PushButton(20, 20, false); }, [] {}, [] {}});
  }

  std::unique_ptr<TestEngine> engine;
  // A raw pointer into the engine. It becomes invalid once TearDown resets engine.
  EntityManager* manager = nullptr;
  int liveAtStart = 0;
};

// One scene under the mouse and who takes the click.
struct TopmostCase {
  std::string name;
  std::function<void(GUIEntityTest&)> build;
  Names_t expected;
};
// Lets gtest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& os, const TopmostCase& c) { return os << c.name; }

// build gets a GUIEntityTest&, but Gui and manager are protected. This subclass re-exports them
// publicly, and the lambdas static_cast to Topmost, which holds because every parameterised test
// object is a Topmost.
class Topmost : public GUIEntityTest, public ::testing::WithParamInterface<TopmostCase> {
 public:
  using GUIEntityTest::Gui;
  EntityManager* Manager() { return manager; }
};

TEST_P(Topmost, OnlyTheTopmostVisibleEntityTakesHoverAndTheClick) {
  GetParam().build(*this);
  ClickAtTwenty();
  EXPECT_EQ(PointerCalls(), GetParam().expected);
}

const TopmostCase kTopmostCases[] = {
    {"a_lone_entity_takes_hover_press_and_release", [](GUIEntityTest& t) { static_cast<Topmost&>(t).Gui("a", 1, 0); },
     {"a:over", "a:down", "a:up"}},
    {"the_higher_layer_wins",
     [](GUIEntityTest& t) {
       auto& s = static_cast<Topmost&>(t);
       s.Gui("b", 2, 0);
       // a has the greater z, yet b on layer 2 wins, so layer is compared before depth.
       s.Gui("a", 1, 9);
     },
     {"b:over", "b:down", "b:up"}},
    {"at_equal_layer_the_greater_depth_wins",
     [](GUIEntityTest& t) {
       auto& s = static_cast<Topmost&>(t);
       s.Gui("a", 1, 5);
       // b is made later, but its smaller z loses, so creation order only breaks exact ties.
       s.Gui("b", 1, 1);
     },
     {"a:over", "a:down", "a:up"}},
    {"a_tie_goes_to_the_entity_made_later",
     [](GUIEntityTest& t) {
       auto& s = static_cast<Topmost&>(t);
       s.Gui("a", 1, 0);
       s.Gui("b", 1, 0);
     },
     {"b:over", "b:down", "b:up"}},
    {"a_non_gui_image_above_does_not_block",
     [](GUIEntityTest& t) {
       auto& s = static_cast<Topmost&>(t);
       s.Gui("a", 1, 0);
       // A Probe is not a CGUIEntity. Even on layer 5, above a, it takes no pointer calls and does
       // not hide a.
       auto* image = new Probe("image");
       image->SetLayer(5);
       s.Manager()->AddEntity(image);
     },
     {"a:over", "a:down", "a:up"}},
    {"a_hidden_entity_neither_takes_nor_blocks",
     [](GUIEntityTest& t) {
       auto& s = static_cast<Topmost&>(t);
       s.Gui("a", 1, 0);
       // b would win on layer 2, but once hidden it is passed over and a gets the calls.
       s.Gui("b", 2, 0)->Hide();
     },
     {"a:over", "a:down", "a:up"}},
    {"an_entity_under_a_hidden_parent_neither_takes_nor_blocks",
     [](GUIEntityTest& t) {
       auto& s = static_cast<Topmost&>(t);
       s.Gui("a", 1, 0);
       auto* parent = new Probe("panel");
       parent->Hide();
       s.Manager()->AddEntity(parent);
       // b is visible itself. Only its parent is hidden, and that is enough to exclude b.
       s.Gui("b", 2, 0)->AttachTo(parent);
     },
     {"a:over", "a:down", "a:up"}},
    {"an_entity_under_a_paused_parent_neither_takes_nor_blocks",
     [](GUIEntityTest& t) {
       auto& s = static_cast<Topmost&>(t);
       s.Gui("a", 1, 0);
       auto* parent = new Probe("panel");
       // Stop pauses the parent rather than hiding it, and that also excludes the attached child.
       parent->Stop();
       s.Manager()->AddEntity(parent);
       s.Gui("b", 2, 0)->AttachTo(parent);
     },
     {"a:over", "a:down", "a:up"}},
    {"the_mouse_outside_every_rectangle_reaches_nobody",
     [](GUIEntityTest& t) { static_cast<Topmost&>(t).Gui("a", 1, 0, 40, 30, 10, 10); }, {}},
    {"the_right_edge_is_outside", [](GUIEntityTest& t) { static_cast<Topmost&>(t).Gui("a", 1, 0, 0, 0, 20, 40); },
     {}},
};

// Case names become test names, so they must stay plain identifiers with underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, Topmost, ::testing::ValuesIn(kTopmostCases),
                         [](const ::testing::TestParamInfo<TopmostCase>& info) { return info.param.name; });

// The cover is hidden at the press, so a takes it. In callback 2 the shown cover becomes topmost:
// a gets ":out", the release still goes to a because a holds the button, and only then does cover
// get ":over".
TEST_F(GUIEntityTest, AReleaseReachesTheHolderWhileAnotherEntityCoversIt) {
  Pointer* a = Gui("a", 1, 0);
  Pointer* cover = Gui("cover", 2, 0);
  cover->Hide();
  RunFrames({[&] {
               PushMove(20, 20);
               PushButton(20, 20, true);
             },
             [&] {
               cover->Show();
               PushButton(20, 20, false);
             },
             [] {}, [] {}});
  EXPECT_EQ(Journal(), (Names_t{"a:over", "a:down", "a:out", "a:up", "cover:over"}));
  EXPECT_FALSE(a->IsLeftHeld());
}

TEST_F(GUIEntityTest, AReleaseOutsideTheEntityEndsItsPressAfterItLosesHover) {
  Pointer* a = Gui("a", 1, 0);
  // Callback 2 sees the move to (50, 40), outside a, and gives ":out". Callback 3 sees the release
  // there, and a still gets ":up" because it holds the press.
  RunFrames({[&] {
               PushMove(20, 20);
               PushButton(20, 20, true);
             },
             [&] { PushMove(50, 40); }, [&] { PushButton(50, 40, false); }, [] {}});
  EXPECT_EQ(Journal(), (Names_t{"a:over", "a:down", "a:out", "a:up"}));
  EXPECT_FALSE(a->IsLeftHeld());
  EXPECT_FALSE(a->IsHover());
}

TEST_F(GUIEntityTest, APressAndReleaseInOneFrameGiveBothEdges) {
  Gui("a", 1, 0);
  // All five events are dispatched in one update. Although they were pushed as left press, left
  // release, right press, right release, the journal has both presses before both releases.
  RunFrames({[&] {
               PushMove(20, 20);
               PushButton(20, 20, true);
               PushButton(20, 20, false);
               PushButton(20, 20, true, SDL_BUTTON_RIGHT);
               PushButton(20, 20, false, SDL_BUTTON_RIGHT);
             },
             [] {}, [] {}});
  EXPECT_EQ(Journal(), (Names_t{"a:over", "a:down", "a:rdown", "a:up", "a:rup"}));
}

TEST_F(GUIEntityTest, HidingTheEntityUnderTheMouseTakesItsHoverAway) {
  Pointer* a = Gui("a", 1, 0);
  // The hide happens in callback 1's step. Callback 2's update then gives ":out" without the mouse
  // moving.
  RunFrames({[&] { PushMove(20, 20); }, [&] { a->Hide(); }, [] {}});
  EXPECT_EQ(Journal(), (Names_t{"a:over", "a:out"}));
}

TEST_F(GUIEntityTest, TheRectangleFollowsMovesCentredOnTheScreenPosition) {
  auto* parent = new Probe("panel");
  manager->AddEntity(parent);
  auto* a = new Pointer("a");
  manager->AddEntity(a);
  // a is attached before SetXY, so (10, 10) is kept relative to the parent, which is still at the
  // origin here.
  a->AttachTo(parent);
  a->SetXY(10, 10);
  // The rectangle is centred on (10, 10): 8 wide and 6 high gives x 6..14 and y 7..13.
  a->SetRectCentered(8, 6);
  EXPECT_EQ((std::vector<float>{a->GetRect().x1, a->GetRect().y1, a->GetRect().x2, a->GetRect().y2}),
            (std::vector<float>{6, 7, 14, 13}));
  // a's screen position becomes (20 + 10, 5 + 10) = (30, 15), so its rectangle moves to x 26..34
  // and y 12..18.
  parent->SetXY(20, 5);  // the children hear of it
  EXPECT_EQ((std::vector<float>{a->GetRect().x1, a->GetRect().y1, a->GetRect().x2, a->GetRect().y2}),
            (std::vector<float>{26, 12, 34, 18}));
  // The top-left corner is inside, while the right edge x 34 and the bottom edge y 18 are outside.
  EXPECT_TRUE(a->TestPoint(26, 12));
  EXPECT_FALSE(a->TestPoint(34, 12));
  EXPECT_FALSE(a->TestPoint(26, 18));
}

}  // namespace
