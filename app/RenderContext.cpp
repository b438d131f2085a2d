/*
 * Holds the process-wide default render context, owned by a file-level pointer, and implements
 * each context's frame counter and clip-state stack.
 */
#include "app/RenderContext.h"

namespace {
std::unique_ptr<CRenderContext> g_default;
// Nothing here assigns it, so GetCurrent falls back to the default.
CRenderContext* g_current = nullptr;
}  // namespace

CRenderContext::CRenderContext() = default;
CRenderContext::~CRenderContext() = default;

CRenderContext* CRenderContext::GetDefault() { return g_default.get(); }

CRenderContext* CRenderContext::CreateDefault() {
  g_default = std::make_unique<CRenderContext>();
  return g_default.get();
}

void CRenderContext::DestroyDefault() { g_default.reset(); }

CRenderContext* CRenderContext::GetCurrent() { return g_current ? g_current : g_default.get(); }

bool CRenderContext::NextFrame() {
  // The first call turns 0 into 1, and after 1000 the id returns to 1, so 0 is never handed out
  // again.
  m_frameId = m_frameId >= kLastFrameId ? 1 : m_frameId + 1;
  return true;
}

// Each push adds a fresh state with the empty clip rectangle; nothing is inherited from the state
// below it.
void CRenderContext::PushState() { m_states.push_back(std::make_unique<CRenderState>()); }

void CRenderContext::PopState() {
  if (!m_states.empty()) m_states.pop_back();
}

CRenderContext::CRenderState* CRenderContext::GetCurrentState() {
  return m_states.empty() ? nullptr : m_states.back().get();
}

void CRenderContext::SetClipRect(const Rect2D& rect) {
  if (CRenderState* state = GetCurrentState()) state->clipRect = rect;
}
