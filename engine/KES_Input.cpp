// Input: the event queue, the per-frame key table and the polling queries.
#include "engine/KES_Impl.h"

void KES_Impl::_InputInit() {
  m_input.lastKey = 0;
  m_input.lastChar = 0;
  m_input.wheel = 0;
  for (auto& k : m_input.keyTable) k = 0;
}

void KES_Impl::_InputOnEvent(const SDL_Event&) {}

void KES_Impl::_ClearQueue() {
  for (auto& k : m_input.keyTable) k = 0;
  while (m_input.queue) {
    kesInputEventNode* next = m_input.queue->next;
    delete m_input.queue;
    m_input.queue = next;
  }
  m_input.lastKey = 0;
  m_input.lastChar = 0;
  m_input.wheel = 0;
}

void KES_Impl::_UpdateMouseOver() {}

void KES_Impl::Input_GetMousePos(float* x, float* y) {
  if (x) *x = m_input.mouseX;
  if (y) *y = m_input.mouseY;
}
void KES_Impl::Input_SetMousePos(float, float) {}
int KES_Impl::Input_GetMouseWheel() { return m_input.wheel; }
bool KES_Impl::Input_IsMouseOver() { return m_input.mouseOver; }
bool KES_Impl::Input_KeyDown(int) { return false; }
bool KES_Impl::Input_KeyUp(int) { return false; }
bool KES_Impl::Input_GetKeyState(int) { return false; }
const char* KES_Impl::Input_GetKeyName(int) { return "?"; }
int KES_Impl::Input_GetKey() { return m_input.lastKey; }
int KES_Impl::Input_GetChar() { return m_input.lastChar; }
bool KES_Impl::Input_GetEvent(kesInputEvent*) { return false; }
