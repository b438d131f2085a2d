// The application shell inside the running program: hover over overlapping
// elements, the responder chain and a drag, driven by injected SDL events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Element.h"
#include "app/InputEvent.h"
#include "app/Invocation.h"
#include "game/application/GameApp.h"
#include "support/ProgramHarness.h"

using programtest::Result;
using programtest::Scenario;

namespace {

// Lua source that asks the app to shut down with true; each test schedules it after its last check
// so the run ends with exit code 0.
const char kQuit[] = "GetGameApp():Shutdown(true)";

// An element that records what reaches it and answers as told.
class Recorder : public CGUIElement {
 public:
  // The log vector belongs to the test body and must outlive every call into the recorder;
  // m_handles is the answer returned by the button and wheel handlers.
  Recorder(std::string name, std::vector<std::string>* log, bool handles) : m_log(log), m_handles(handles) {
    SetName(name);
  }
  // Enter and leave are logged and then passed to the base class, so its own hover handling still
  // runs; the button and wheel handlers skip the base and return m_handles, which decides whether
  // the event goes on down the responder chain.
  bool OnMouseEnter(CInputEvent* e) override {
    m_log->push_back(GetName() + " enter");
    return CGUIElement::OnMouseEnter(e);
  }
  bool OnMouseLeave(CInputEvent* e) override {
    m_log->push_back(GetName() + " leave");
    return CGUIElement::OnMouseLeave(e);
  }
  bool OnLeftButtonDown(CInputEvent*) override {
    m_log->push_back(GetName() + " left down");
    return m_handles;
  }
  bool OnRightButtonUp(CInputEvent*) override {
    m_log->push_back(GetName() + " right up");
    return m_handles;
  }
  bool OnMouseWheel(CInputEvent* e) override {
    // The wheel value is part of the entry, so a step of -1 logs as "front wheel -1".
    m_log->push_back(GetName() + " wheel " + std::to_string(e->GetWheel()));
    return m_handles;
  }

 private:
  std::vector<std::string>* m_log;
  bool m_handles;
};

// Creates a recorder, places it, sets its draw order and attaches it to the running app; the first
// test relies on a higher order being drawn on top. The returned pointer is kept by the test so
// its checks can reach the element.
CPointer<Recorder> AddRecorder(const std::string& name, std::vector<std::string>* log, const Rect2D& rect, int order,
                               bool handles = false) {
  CPointer<Recorder> element(new Recorder(name, log, handles));
  element->SetRect(rect);
  element->SetOrder(order);
  OrvexFramework::GetGameApp()->AddChild(element.Get());
  return element;
}

// Gives the app's hovered element by name, or "nothing" when none is hovered, so the samples can
// be compared as strings.
std::string Hovered() {
  CElement* e = OrvexFramework::GetGameApp()->GetHoveredElement();
  return e ? e->GetName() : "nothing";
}

TEST(ProgramShellTest, AMoveHoversTheLastDrawnElementAndLeavingAllHoversNothing) {
  std::vector<std::string> log;
  std::vector<std::string> hovered;
  CPointer<Recorder> a, b, hidden;
  Scenario s;
  s.FrameLimit(20);
  s.Call(0, [&] {
    // b is drawn over a (higher order) although it was added first.
    b = AddRecorder("b", &log, Rect2D(150, 150, 200, 200), 2);
    // a spans 100..300 and b 150..350 on both axes: (200,200) lies in both and b wins by its
    // higher order, while (120,120) lies only in a.
    a = AddRecorder("a", &log, Rect2D(100, 100, 200, 200), 1);
    // hidden covers the whole 1024 x 768 window with the highest order, yet while invisible it
    // must never be hovered nor log enter or leave.
    hidden = AddRecorder("hidden", &log, Rect2D(0, 0, 1024, 768), 3);
    hidden->SetVisible(false);
  });
  // Each hover sample is taken in the frame after its move.
  s.MouseMove(1, 200, 200).Call(2, [&] { hovered.push_back(Hovered()); });
  s.MouseMove(2, 120, 120).Call(3, [&] { hovered.push_back(Hovered()); });
  // (900,700) lies outside both a and b, so the hover goes to nothing and a gets its leave.
  s.MouseMove(3, 900, 700).Call(4, [&] { hovered.push_back(Hovered()); });
  s.Lua(4, kQuit);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(hovered, (std::vector<std::string>{"b", "a", "nothing"}));
  // hidden never appears, and each hover change logs the old element's leave before the new one's
  // enter.
  EXPECT_EQ(log, (std::vector<std::string>{"b enter", "b leave", "a enter", "a leave"}));
}

TEST(ProgramShellTest, ButtonsGoDownTheResponderChainUntilOneHandlesThem) {
  std::vector<std::string> log;
  CPointer<Recorder> front, second, third;
  Scenario s;
  s.FrameLimit(20);
  s.Call(0, [&] {
    // Only front lies under the mouse at (150,150); second and third are small rectangles far
    // away, so they are reached only through the responder links.
    front = AddRecorder("front", &log, Rect2D(100, 100, 100, 100), 1);
    // second is the only recorder built to handle its events, so the chain stops at it and third
    // is never logged.
    second = AddRecorder("second", &log, Rect2D(600, 600, 10, 10), 0, true);
    third = AddRecorder("third", &log, Rect2D(700, 600, 10, 10), 0);
    front->SetNextResponder(second.Get());
    second->SetNextResponder(third.Get());
  });
  s.MouseMove(1, 150, 150);
  // Recorder has no left-up handler, so the release adds no entry.
  s.MouseButton(2, 150, 150, SDL_BUTTON_LEFT, true).MouseButton(2, 150, 150, SDL_BUTTON_LEFT, false);
  // The middle button and the key a have no logging handler and add nothing; the wheel step goes
  // front then second, like the left press.
  s.MouseButton(3, 150, 150, SDL_BUTTON_MIDDLE, true);
  s.Wheel(3, 150, 150, -1);
  s.Key(3, SDLK_a);
  s.Lua(4, kQuit);
  ASSERT_EQ(s.Run().exitCode, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"front enter", "front left down", "second left down", "front wheel -1",
                                           "second wheel -1"}));
}

TEST(ProgramShellTest, ADragFollowsTheMouseWhileTheButtonIsHeldAndEndsOnRelease) {
  std::vector<std::string> moves;
  // Starts true so the check passes only if the frame-7 call ran and read false.
  bool draggingAfterRelease = true;
  class Handle : public CGUIElement {
   public:
    explicit Handle(std::vector<std::string>* moves) : m_moves(moves) {}
    bool OnLeftButtonDown(CInputEvent*) override {
      std::vector<std::string>* moves = m_moves;
      // BeginDrag takes an invocation that gets a Point for each drag position; the lambda holds
      // the vector pointer, not the Handle, and logs the position cut to whole numbers, as in
      // "300,200".
      OrvexFramework::GetGameApp()->BeginDrag(new CFunctionInvocation<Point>([moves](const Point& p) {
        moves->push_back(std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
      }));
      return true;
    }

   private:
    std::vector<std::string>* m_moves;
  };
  CPointer<Handle> handle;
  Scenario s;
  s.FrameLimit(20);
  s.Call(0, [&] {
    handle = new Handle(&moves);
    // The handle spans 10..60 on both axes, so the press at (20,20) lands on it.
    handle->SetRect(Rect2D(10, 10, 50, 50));
    OrvexFramework::GetGameApp()->AddChild(handle.Get());
  });
  s.MouseMove(1, 20, 20).MouseButton(2, 20, 20, SDL_BUTTON_LEFT, true);
  s.MouseMove(3, 300, 200);
  s.MouseMove(4, 400, 250);
  s.MouseButton(5, 400, 250, SDL_BUTTON_LEFT, false);
  s.MouseMove(6, 500, 500);
  s.Call(7, [&] { draggingAfterRelease = OrvexFramework::GetGameApp()->IsDragging(); });
  s.Lua(7, kQuit);
  ASSERT_EQ(s.Run().exitCode, 0);
  // The press position comes first, then each move while the button is held; the move to (500,500)
  // after the release adds nothing.
  EXPECT_EQ(moves, (std::vector<std::string>{"20,20", "300,200", "400,250"}));
  EXPECT_FALSE(draggingAfterRelease);
}

}  // namespace
