// The render context of the element tree: the frame id that once-per-frame
// caches compare against, and a stack of clip states.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "app/Math2D.h"

class CRenderContext {
 public:
  struct CRenderState {
    Rect2D clipRect;  // the empty rectangle by default
  };

  // The frame id after this value wraps to 1.
  static constexpr int32_t kLastFrameId = 1000;

  CRenderContext();
  ~CRenderContext();
  CRenderContext(const CRenderContext&) = delete;
  CRenderContext& operator=(const CRenderContext&) = delete;

  // The default context: made by CreateDefault (the application does it at
  // start-up), null before.
  static CRenderContext* GetDefault();
  static CRenderContext* CreateDefault();
  static void DestroyDefault();
  // Nothing sets a current context, so this is the default.
  static CRenderContext* GetCurrent();

  // Frame id + 1, wrapping from 1000 back to 1, so ids run 1 to 1000.
  bool NextFrame();
  int32_t GetFrameId() const { return m_frameId; }

  void PushState();
  // Does nothing on an empty stack.
  void PopState();
  // The top state, or null when the stack is empty.
  CRenderState* GetCurrentState();
  // Stores the rectangle in the top state (nothing on an empty stack).
  void SetClipRect(const Rect2D& rect);

 private:
  int32_t m_frameId = 0;
  std::vector<std::unique_ptr<CRenderState>> m_states;
};
