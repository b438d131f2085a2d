// The application shell between the engine front and the game: the root of
// the element tree (debug overlays) with hover tracking, responder dispatch
// and mouse drags; the run loop that drives the engine's frame loop; the
// check that windowed mode fits the desktop and the handling of the
// windowed/full-screen toggle; and the warning box.
#pragma once
#include <cstdint>
#include <string>

#include "app/Cursor.h"
#include "app/Element.h"
#include "app/Invocation.h"
#include "app/Math2D.h"
#include "app/Responder.h"
#include "app/RunLoop.h"
#include "app/Tree.h"
#include "framework/Engine.h"

class CApplication : public OrvexFramework::CEngine,
                     public virtual CTreeRoot<CElement>,
                     public CRunLoopDelegate,
                     public CResponder {
 public:
  enum : uint32_t {
    kWindowedImpossible = 1u << 0,
    kWindowedCheckRunning = 1u << 1,
    kHasFocus = 1u << 2,
    kDragMode = 1u << 3,
  };
  using PointInvocation = CInvocationArg<Point>;

  CApplication();
  // The counted handles and the responder part go, then the tree root
  // (children lose their parent link), then the engine front.
  ~CApplication() override;

  // Every root element that is not paused, in list order; then the cursor.
  bool Update(float dt) override;
  // The next frame id, then every visible root element in depth order,
  // then the cursor while the application has the focus.
  bool Render() override;
  bool FocusLost() override;
  bool FocusGain() override;
  // Desktop size, sound probe, engine start-up, default render context,
  // windowed check, no frame cap, the display-mode callbacks.
  virtual bool Init();
  virtual void EmptyHook() {}
  // The warning box (the application's message slot).
  virtual void ShowMessage(const std::string& caption, const std::string& text);
  virtual void OnDisplayModeChanged() {}

  // Seeds the random numbers and runs the application's loop until it stops.
  void Run();
  // A warning box owned by the engine window, with an OK button.
  void ShowMessageBox(const std::string& caption, const std::string& text);

  bool IsFullScreen() const;
  // Switches live; a windowed request the desktop cannot take shows
  // "CANNOT_SWITCH_WINDOWED" and changes nothing.
  void SetFullScreen(bool full);
  // False (with the message) when the game is in full screen and windowed
  // mode is impossible.
  bool CanToggleDisplayMode();
  static bool CanToggleDisplayModeCallback();
  static bool OnDisplayModeToggledCallback();

  // Drags: the move callback gets the mouse position at once and on every
  // move while the left button is held; the drag ends when it is released.
  void BeginDrag(PointInvocation* moveCallback);
  void EndDrag();
  bool IsDragging() const { return (m_flags & kDragMode) != 0; }

  // True while the developer console is open: what is typed then is the
  // console's, not the game's.
  bool IsKeyboardTaken() const override;
  // Every character the key presses of this frame typed, in order (0-free;
  // Backspace is 8), as the loop had them when the frame began; empty
  // while the keyboard is taken. Several keys typed within one frame (a
  // paste, a burst of key repeats) all arrive here.
  const std::string& GetTypedText() const { return m_typedText; }

  // The run loop's delegate: the frame's typed text, then CEngine::Frame.
  void RunLoopFrame(CRunLoop* loop, float dt) override;
  void HandleEvent(CRunLoop* loop, CInputEvent* event) override;

  // Calls the responder operation on the hovered element (or the
  // application's own responder) and down its chain until one answers true.
  void DispatchToResponders(bool (CResponder::*operation)(CInputEvent*), CInputEvent* event);
  // The last-drawn visible element under the point, searching children
  // first; null for none. Invisible elements hide their subtrees.
  CElement* FindElementAt(float x, float y) { return FindElementAt(this, x, y); }
  CElement* FindElementAt(CTreeRoot<CElement>* node, float x, float y);
  CElement* GetHoveredElement() const { return m_hovered.Get(); }

  // Present for completeness; nothing in the game calls them.
  void SetCursor(const CPointer<CCursor>& cursor);
  const CPointer<CCursor>& GetCursor() const { return m_cursor; }
  void SetCursorMode(int mode);
  int GetCursorMode() const { return m_cursorMode; }
  bool HasFocus() const { return (m_flags & kHasFocus) != 0; }
  void SetHasFocus(bool focus) { m_flags = focus ? (m_flags | kHasFocus) : (m_flags & ~kHasFocus); }
  bool IsWindowedModeImpossible() const { return (m_flags & kWindowedImpossible) != 0; }
  void MinimizeWindow();

  int GetDesktopWidth() const { return m_desktopWidth; }
  int GetDesktopHeight() const { return m_desktopHeight; }

 protected:
  // Windowed mode is impossible when the window does not fit inside the
  // desktop; a desktop of unknown size (never read) allows it.
  void CheckWindowedModeSupport();
  // The desktop size from the platform; kept as it was when it cannot be read.
  void ReadDesktopSize();
  void HandleDragEvent(CInputEvent* event);
  Point MousePosition() const { return Point(m_mouseX, m_mouseY); }

  uint32_t m_flags = kHasFocus;
  int32_t m_desktopWidth = 0;
  int32_t m_desktopHeight = 0;
  CPointer<CRunLoop> m_runLoop;
  CPointer<CCursor> m_cursor;
  int32_t m_cursorMode = 2;
  CPointer<CElement> m_hovered;
  CPointer<PointInvocation> m_dragMove;
  CPointer<PointInvocation> m_dragEnd;
  std::string m_typedText;
};
