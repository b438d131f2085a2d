#include "app/Application.h"

#include "app/Console.h"
#include "app/InputEvent.h"
#include "app/RenderContext.h"
#include "engine/kes.h"
#include "framework/StringTableManager.h"
#include "platform/Audio.h"
#include "platform/Display.h"
#include "platform/MessageBox.h"

namespace {

std::string AppString(const char* key) { return StringTableManager::GetInstance()->GetString(key); }

}  // namespace

CApplication::CApplication() : m_runLoop(new CRunLoop(this)) { m_iniFileName = "app.ini"; }

CApplication::~CApplication() {
  m_runLoop.Reset();
  m_cursor.Reset();
  m_hovered.Reset();
  m_dragMove.Reset();
  m_dragEnd.Reset();
  SetNextResponder(nullptr);
  RemoveAllChildren();
  CRenderContext::DestroyDefault();
}

bool CApplication::Init() {
  // SDL's video and its OpenGL library stay up from the desktop query to
  // the window: the query, the log's look at the OpenGL driver and the
  // window would otherwise each start them and stop them again.
  const plat::VideoHold video;
  // 1.
  ReadDesktopSize();
  // 2. The probe only tells the player; the audio manager opens its own
  // device in Startup. The probe's device is closed after that, so the
  // output it opened stays up for the manager instead of being shut down
  // (which waits out a whole output period) and started again.
  plat::AudioDevicePtr probe = plat::OpenAudioDevice();
  if (!probe) {
    ShowMessageBox(AppString(kWarningKey), AppString(kNoSoundCardKey));
    m_noSoundCardShown = true;
  }
  // 3.
  const bool started = Startup();
  probe.reset();
  if (!started) return false;
  // 4-7.
  if (!CRenderContext::GetDefault()) CRenderContext::CreateDefault();
  CheckWindowedModeSupport();
  m_kes->System_SetStateInt(KES_FPS, KESFPS_VSYNC);
  m_kes->System_SetStateFunc(KES_MODECHANGEDFUNC, &CApplication::OnDisplayModeToggledCallback);
  m_kes->System_SetStateFunc(KES_MODECHANGINGFUNC, &CApplication::CanToggleDisplayModeCallback);
  return true;
}

void CApplication::Run() {
  if (!m_kes) return;
  m_kes->Random_Seed(0);
  CPointer<CRunLoop> loop = m_runLoop;
  loop->Run();
}

void CApplication::ShowMessage(const std::string& caption, const std::string& text) {
  ShowMessageBox(caption, text);
}

void CApplication::ShowMessageBox(const std::string& caption, const std::string& text) {
  plat::ShowMessageBox(caption, text, plat::kMbOk | plat::kMbIconWarning);
}

bool CApplication::IsFullScreen() const { return m_kes && !m_kes->System_GetStateBool(KES_WINDOWED); }

void CApplication::ReadDesktopSize() {
  // A failed read keeps the size last read: the desktop did not shrink
  // because a query failed.
  int width = 0, height = 0;
  if (plat::GetDesktopSize(&width, &height) && width > 0 && height > 0) {
    m_desktopWidth = width;
    m_desktopHeight = height;
  }
}

void CApplication::CheckWindowedModeSupport() {
  if (m_flags & kWindowedCheckRunning) return;
  // A desktop whose size was never read is no reason to leave windowed mode.
  const bool known = m_desktopWidth > 0 && m_desktopHeight > 0;
  const bool impossible = known && (m_width >= float(m_desktopWidth) || m_height >= float(m_desktopHeight));
  m_flags = impossible ? (m_flags | kWindowedImpossible) : (m_flags & ~kWindowedImpossible);
  if (impossible && !IsFullScreen()) {
    m_flags |= kWindowedCheckRunning;
    ShowMessageBox(AppString(kWarningKey), AppString(kForcingFullscreenKey));
    SetFullScreen(true);
    m_flags &= ~kWindowedCheckRunning;
  }
}

void CApplication::SetFullScreen(bool full) {
  if (!m_kes || full == IsFullScreen()) return;
  if (full || !IsWindowedModeImpossible())
    m_kes->System_SetStateBool(KES_WINDOWED, !full);
  else
    ShowMessage(AppString(kWarningKey), AppString(kCannotSwitchWindowedKey));
}

bool CApplication::CanToggleDisplayMode() {
  if (IsFullScreen() && IsWindowedModeImpossible()) {
    ShowMessage(AppString(kWarningKey), AppString(kCannotSwitchWindowedKey));
    return false;
  }
  return true;
}

bool CApplication::CanToggleDisplayModeCallback() {
  auto* app = dynamic_cast<CApplication*>(OrvexFramework::GetGlobalEngine());
  return app ? app->CanToggleDisplayMode() : true;
}

bool CApplication::OnDisplayModeToggledCallback() {
  if (auto* app = dynamic_cast<CApplication*>(OrvexFramework::GetGlobalEngine())) app->OnDisplayModeChanged();
  return false;
}

bool CApplication::FocusLost() {
  SetHasFocus(false);
  return false;
}

bool CApplication::FocusGain() {
  SetHasFocus(true);
  ReadDesktopSize();
  CheckWindowedModeSupport();
  return false;
}

bool CApplication::Update(float dt) {
  // A copy: an update may add or remove root elements.
  const std::vector<CPointer<CElement>> children = GetChildren();
  for (const CPointer<CElement>& child : children)
    if (!child->IsPaused()) child->Update(dt);
  if (m_cursor) m_cursor->Update(dt);
  return false;
}

bool CApplication::Render() {
  CRenderContext* context = CRenderContext::GetDefault();
  if (context) context->NextFrame();
  const int32_t frameId = context ? context->GetFrameId() : 0;
  if (IsListChanged()) SortChildren();
  const std::vector<CPointer<CElement>> children = GetChildren();
  for (const CPointer<CElement>& child : children)
    if (child->IsVisible()) child->Render(frameId);
  if (m_cursor && HasFocus()) m_cursor->Draw(m_cursorMode, m_mouseX, m_mouseY);
  return false;
}

bool CApplication::IsKeyboardTaken() const {
  const CConsole* console = CConsole::GetExisting();
  return console && console->IsOpen();
}

void CApplication::RunLoopFrame(CRunLoop* loop, float) {
  // The engine answers one character per frame (the last key's); the loop
  // holds them all.
  m_typedText.clear();
  if (loop && !IsKeyboardTaken())
    for (const kesInputEvent& record : loop->GetPendingInput())
      if (record.type == INPUT_KEYDOWN && record.chr > 0 && record.chr < 256)
        m_typedText.push_back(static_cast<char>(record.chr));
  Frame();
  m_typedText.clear();
  if (m_quit && loop) loop->Stop();
}

void CApplication::HandleEvent(CRunLoop*, CInputEvent* event) {
  if (!event) return;
  if (IsDragging()) {
    HandleDragEvent(event);
    return;
  }
  switch (event->GetType()) {
    case CInputEvent::kLeftButtonDown:
      DispatchToResponders(&CResponder::OnLeftButtonDown, event);
      break;
    case CInputEvent::kLeftButtonUp:
      DispatchToResponders(&CResponder::OnLeftButtonUp, event);
      break;
    case CInputEvent::kRightButtonDown:
      DispatchToResponders(&CResponder::OnRightButtonDown, event);
      break;
    case CInputEvent::kRightButtonUp:
      DispatchToResponders(&CResponder::OnRightButtonUp, event);
      break;
    case CInputEvent::kMouseWheel:
      DispatchToResponders(&CResponder::OnMouseWheel, event);
      break;
    case CInputEvent::kMouseMove: {
      CPointer<CElement> found(FindElementAt(m_mouseX, m_mouseY));
      if (found != m_hovered) {
        CPointer<CElement> old = m_hovered;
        if (old) old->OnMouseLeave(event);
        m_hovered = found;
        if (found) found->OnMouseEnter(event);
      }
      break;
    }
    default:
      break;  // keys and other events do not reach the tree
  }
}

void CApplication::DispatchToResponders(bool (CResponder::*operation)(CInputEvent*), CInputEvent* event) {
  CPointer<CElement> hold = m_hovered;
  CResponder* responder = hold ? static_cast<CResponder*>(hold.Get()) : static_cast<CResponder*>(this);
  while (responder) {
    if ((responder->*operation)(event)) return;
    responder = responder->GetNextResponder();
  }
}

CElement* CApplication::FindElementAt(CTreeRoot<CElement>* node, float x, float y) {
  if (!node) return nullptr;
  if (node->IsListChanged()) node->SortChildren();
  const std::vector<CPointer<CElement>>& children = node->GetChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    CElement* child = it->Get();
    // Hidden elements (the idle profiling panel, say) take no hover and
    // start no drag, and neither do their children.
    if (!child->IsVisible()) continue;
    if (CElement* hit = FindElementAt(child, x, y)) return hit;
    if (!child->IgnoresMouse() && child->HitTest(x, y)) return child;
  }
  return nullptr;
}

void CApplication::BeginDrag(PointInvocation* moveCallback) {
  CPointer<PointInvocation> hold(moveCallback);
  if (IsDragging()) return;
  m_flags |= kDragMode;
  m_dragMove = hold;
  m_dragEnd.Reset();
  if (m_dragMove) m_dragMove->Invoke(MousePosition());
}

void CApplication::EndDrag() {
  CPointer<PointInvocation> end = m_dragEnd;
  if (end) end->Invoke(MousePosition());
  m_flags &= ~kDragMode;
  m_dragMove.Reset();
  m_dragEnd.Reset();
}

void CApplication::HandleDragEvent(CInputEvent* event) {
  const bool held = m_kes && m_kes->Input_GetKeyState(KESK_LBUTTON);
  if (held && event->GetType() != CInputEvent::kLeftButtonUp) {
    if (event->GetType() == CInputEvent::kMouseMove && m_dragMove) {
      CPointer<PointInvocation> move = m_dragMove;
      move->Invoke(MousePosition());
    }
    return;
  }
  EndDrag();
}

void CApplication::SetCursor(const CPointer<CCursor>& cursor) {
  m_cursor = cursor;
  kesSetCursor(m_kes, m_cursorMode == 3 && m_cursor ? m_cursor->GetHandle() : nullptr);
}

void CApplication::SetCursorMode(int mode) {
  if (mode == m_cursorMode) return;
  m_cursorMode = mode;
  if (!m_kes) return;
  m_kes->System_SetStateBool(KES_HIDEMOUSE, mode == 0 || mode == 1);
  kesSetCursor(m_kes, mode == 3 && m_cursor ? m_cursor->GetHandle() : nullptr);
}

void CApplication::MinimizeWindow() {
  if (m_kes) plat::MinimizeWindow(m_kes->System_GetStateHwnd(KES_HWND));
}
