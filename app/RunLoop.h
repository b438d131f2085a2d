// The run loop that drives the engine's frame loop, and the delegate that
// does a loop's work. Running loops form a process-wide stack; the engine's
// frame function runs the loop on its top.
#pragma once
#include <cstdint>
#include <deque>

#include "engine/kes.h"
#include "timer/RefCounted.h"

class CInputEvent;
class CRunLoop;

class CRunLoopDelegate {
 public:
  virtual ~CRunLoopDelegate() = default;
  virtual void HandleEvent(CRunLoop*, CInputEvent*) {}
  virtual void RunLoopWillStart(CRunLoop*) {}
  virtual void RunLoopDidStop(CRunLoop*) {}
  virtual void RunLoopFrame(CRunLoop*, float) {}
};

class CRunLoop : public RefCounted {
 public:
  explicit CRunLoop(CRunLoopDelegate* delegate = nullptr) : m_delegate(delegate) {}

  // Tells the delegate, pushes the loop, makes CRunLoop::FrameCallback the
  // engine's frame function and runs the engine's frame loop; returns when
  // the engine leaves it.
  void Run();
  // Honoured at the start of the next frame.
  void Stop() { m_flags |= kStopRequested; }
  bool IsRunning() const { return (m_flags & kRunning) != 0; }
  CRunLoopDelegate* GetDelegate() const { return m_delegate; }
  void SetDelegate(CRunLoopDelegate* delegate) { m_delegate = delegate; }

  // The most recently started loop that still runs, or null.
  static CRunLoop* GetCurrent();
  // The engine's frame function: one frame of the current loop. True ends
  // the engine's frame loop.
  static bool FrameCallback();

  // The input records of this frame that nobody has taken yet, oldest
  // first. The loop takes them from the engine before the delegate's frame
  // runs, so the frame can read every key typed in it; what is still here
  // after the frame goes to the delegate's HandleEvent.
  const std::deque<kesInputEvent>& GetPendingInput() const { return m_pending; }
  // Takes the oldest input record of the current loop's frame or, when it
  // has none left (or no loop runs), of the engine's queue. False when both
  // are empty.
  static bool TakeInput(kesInputEvent* record);

 private:
  enum : uint32_t { kRunning = 1u << 0, kStopRequested = 1u << 1 };
  // A stop request pops the loop and answers true; otherwise the engine's
  // queued input records are taken, the delegate's frame runs, and every
  // record it left becomes an event for HandleEvent.
  bool Frame();

  uint32_t m_flags = 0;
  std::deque<kesInputEvent> m_pending;
  CRunLoopDelegate* m_delegate;  // not owned
};
