#include "app/RunLoop.h"

#include <vector>

#include "app/InputEvent.h"
#include "engine/kes.h"
#include "framework/Engine.h"

namespace {

std::vector<CRunLoop*>& Stack() {
  static std::vector<CRunLoop*> stack;
  return stack;
}

}  // namespace

CRunLoop* CRunLoop::GetCurrent() { return Stack().empty() ? nullptr : Stack().back(); }

void CRunLoop::Run() {
  // Without an engine there is nothing to run: the loop stays off the
  // stack.
  KES* kes = OrvexFramework::GetGlobalKES();
  if (!kes) return;
  if (m_delegate) m_delegate->RunLoopWillStart(this);
  CPointer<CRunLoop> hold(this);
  Stack().push_back(this);
  m_flags |= kRunning;
  kes->System_SetStateFunc(KES_FRAMEFUNC, &CRunLoop::FrameCallback);
  kes->System_Start();
  // A loop the engine left without a stop request (its window closed) is
  // off the stack too.
  if (IsRunning()) {
    for (auto it = Stack().begin(); it != Stack().end(); ++it)
      if (*it == this) {
        Stack().erase(it);
        break;
      }
    m_flags &= ~(kRunning | kStopRequested);
    if (m_delegate) m_delegate->RunLoopDidStop(this);
  }
}

bool CRunLoop::FrameCallback() {
  CRunLoop* loop = GetCurrent();
  return loop ? loop->Frame() : true;
}

bool CRunLoop::Frame() {
  if (m_flags & kStopRequested) {
    Stack().pop_back();
    m_flags &= ~(kRunning | kStopRequested);
    if (m_delegate) m_delegate->RunLoopDidStop(this);
    return true;
  }
  KES* kes = OrvexFramework::GetGlobalKES();
  if (!kes) return true;
  m_pending.clear();
  kesInputEvent record;
  while (kes->Input_GetEvent(&record)) m_pending.push_back(record);
  if (m_delegate) m_delegate->RunLoopFrame(this, kes->Timer_GetDelta());
  // Whatever reached the engine's queue while the frame ran follows the
  // records it started with.
  while (kes->Input_GetEvent(&record)) m_pending.push_back(record);
  while (!m_pending.empty()) {
    record = m_pending.front();
    m_pending.pop_front();
    CPointer<CInputEvent> event(new CInputEvent(record));
    if (m_delegate) m_delegate->HandleEvent(this, event.Get());
  }
  return false;
}

bool CRunLoop::TakeInput(kesInputEvent* record) {
  CRunLoop* loop = GetCurrent();
  if (loop && !loop->m_pending.empty()) {
    if (record) *record = loop->m_pending.front();
    loop->m_pending.pop_front();
    return true;
  }
  KES* kes = OrvexFramework::GetGlobalKES();
  return kes && kes->Input_GetEvent(record);
}
