// The window, its procedure, the display modes and the device set-up.
#include "engine/KES_Impl.h"
#include "platform/GLDevice.h"

bool KES_Impl::_CreateWindow() {
  _PostError("Can't create window");
  return false;
}
void KES_Impl::_DestroyWindow() {}
bool KES_Impl::_GfxInit() { return false; }
void KES_Impl::_GfxDone() {}
bool KES_Impl::_GfxRestore() { return false; }
void KES_Impl::_AdjustWindow() {}
bool KES_Impl::_ToggleDisplayMode() { return false; }
bool KES_Impl::_SetWindowed(bool) { return false; }
void KES_Impl::_ApplyIcon() {}
void KES_Impl::_Resize(int, int) {}
void KES_Impl::_PaintBlack() {}
void KES_Impl::_OnActivate(bool) {}
bool KES_Impl::_OnCloseRequest() { return false; }
void KES_Impl::_UpdateCursor() {}
void KES_Impl::_WindowProc(const SDL_Event&) {}
void KES_Impl::System_SetCursor(SDL_Cursor* cursor) { m_cursor = cursor; }
