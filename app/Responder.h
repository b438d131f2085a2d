// The responder interface of the element tree: event handlers that answer
// true when they handled the event, and a link to the next responder, to
// which the application passes an unhandled event.
#pragma once

class CInputEvent;

class CResponder {
 public:
  virtual ~CResponder() = default;

  // The reserved handlers and queries have no meaning of their own; they
  // keep their defaults.
  virtual bool OnReservedEvent1(CInputEvent*) { return false; }
  virtual bool OnLeftButtonDown(CInputEvent*) { return false; }
  virtual bool OnLeftButtonUp(CInputEvent*) { return false; }
  virtual bool OnRightButtonDown(CInputEvent*) { return false; }
  virtual bool OnRightButtonUp(CInputEvent*) { return false; }
  virtual bool OnReservedEvent2(CInputEvent*) { return false; }
  virtual bool OnMouseEnter(CInputEvent*) { return false; }
  virtual bool OnMouseLeave(CInputEvent*) { return false; }
  virtual bool OnMouseWheel(CInputEvent*) { return false; }
  virtual bool OnReservedEvent3(CInputEvent*) { return false; }
  virtual bool OnReservedEvent4(CInputEvent*) { return false; }
  virtual bool ReservedQuery1() { return true; }
  virtual bool ReservedQuery2() { return true; }

  CResponder* GetNextResponder() const { return m_nextResponder; }
  void SetNextResponder(CResponder* next) { m_nextResponder = next; }

 private:
  CResponder* m_nextResponder = nullptr;
};
