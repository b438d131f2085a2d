/*
 * Implements a single developer console element whose own counted reference lives in g_console
 * from GetInstance until Destroy. Each frame, Update takes every pending input record and sends
 * key-downs first to HandleKey, then to HandleChar. HandleChar edits the line, and Enter passes it
 * to ExecuteLine, which hands it to the script function and logs the answer. BlockExecution starts
 * a nested engine loop whose frame function, BlockingFrame, updates only the console until the
 * block is lifted, then restores the outer frame function.
 */
#include "app/Console.h"

#include "app/ConsoleScript.h"
#include "app/OverlayDrawing.h"
#include "app/RunLoop.h"
#include "base/HtmlLog.h"
#include "engine/kes.h"
#include "engine/kesFont.h"
#include "framework/Engine.h"
#include "framework/ResourceManager.h"
#include "framework/script/ScriptManager.h"
#include "platform/Clipboard.h"

namespace {

// GetExisting reads this without creating anything, and Destroy nulls it before releasing the
// reference.
CConsole* g_console = nullptr;  // holds one reference of its own

constexpr int kKeyTab = 9;
constexpr int kKeyUp = 38;
constexpr int kKeyDown = 40;
constexpr int kKeyV = 86;
constexpr int kKeyCtrl = 17;
constexpr int kKeyTester = 192;
constexpr int kCharBackspace = 8;
constexpr int kCharEnter = 13;
constexpr int kFirstTyped = 32;   // space
constexpr int kLastTyped = 125;   // '}'

constexpr uint32_t kBandColor = 0xAA00000F;
constexpr uint32_t kOutputColor = 0xFF00CC00;
constexpr uint32_t kPromptColor = 0xFFFFFFFF;
constexpr float kOutputScale = 0.7f;
constexpr float kPromptScale = 0.9f;

bool IsTyped(int c) { return c >= kFirstTyped && c <= kLastTyped; }

// Only spaces are trimmed, so "  help  " becomes "help", and a line of spaces becomes empty, which
// ExecuteLine refuses.
std::string TrimSpaces(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// GetInstance creates the console if needed, and showing plus activating it makes the error
// visible and the console ready for typing.
void ShowScriptError(const std::string& message) {
  CConsole* console = CConsole::GetInstance();
  console->Log(message);
  console->SetVisible(true);
  console->Activate();
}

// The frame function that the nested loop replaced, put back when it ends.
bool (*g_outerFrame)() = nullptr;

}  // namespace

CConsole::CConsole() {
  SetName("app_console");
  SetOrder(1000);
  SetPaused(true);
  SetVisible(false);
}

// g_console is set before RegisterConsoleCommands runs, so a script error inside it reaches this
// same instance instead of building another.
CConsole* CConsole::GetInstance() {
  if (g_console) return g_console;
  CConsole* console = new CConsole();
  console->AddRef();
  g_console = console;
  SetConsoleGlobal(console);
  CScriptManager::GetInstance()->CallFunction("RegisterConsoleCommands");
  return console;
}

CConsole* CConsole::GetExisting() { return g_console; }

// The local handle keeps the object alive past ReleaseRef until Destroy returns, by which time
// scripts and GetExisting no longer reach it.
void CConsole::Destroy() {
  SetScriptConsoleHook(nullptr);
  CConsole* console = g_console;
  if (!console) return;
  // Scripts must not reach the console once it is gone.
  SetConsoleGlobal(nullptr);
  g_console = nullptr;
  CPointer<CConsole> last(console);
  console->ReleaseRef();
}

void CConsole::InstallScriptErrorHook() { SetScriptConsoleHook(&ShowScriptError); }

// Records other than key-downs are still taken from the queue and dropped.
void CConsole::Update(float) {
  // The frame's input, whether the run loop has already taken it from the
  // engine or it is still in the engine's queue (the nested loop of a
  // blocked script).
  kesInputEvent event;
  while (CRunLoop::TakeInput(&event)) {
    if (event.type != INPUT_KEYDOWN) continue;
    if (!HandleKey(event)) HandleChar(event);
  }
}

// The band is a fixed 1024 wide; output rows stack upward from the prompt in steps of height times
// 0.7, so with height 20 the newest row sits 14 above the prompt and the next 28. The font's scale
// and colour are saved and put back.
void CConsole::Render(int32_t) {
  CResourceManager::FontPointer handle(CResourceManager::GetInstance(), "SystemFont");
  kesFont* font = handle.GetValue();
  if (!font) return;
  const float height = font->GetHeight();
  FillRect(Rect2D(0.0f, 0.0f, 1024.0f, height + 100.0f), kBandColor);
  const float scale = font->GetScale();
  const uint32_t color = font->GetColor();
  font->SetScale(kOutputScale);
  font->SetColor(kOutputColor);
  const float x = m_position.x + 10.0f;
  const float baseY = m_position.y + 100.0f;
  // Starting at 1 keeps the newest row off the prompt line.
  int i = 1;
  for (const std::string& line : m_output) {
    font->RenderFormatted(x, baseY - height * kOutputScale * float(i), KESTEXT_LEFT, "%s", line.c_str());
    ++i;
  }
  font->SetColor(kPromptColor);
  font->SetScale(kPromptScale);
  font->RenderFormatted(x, baseY, KESTEXT_LEFT, "> %s_", m_editLine.c_str());
  font->SetScale(scale);
  font->SetColor(color);
}

void CConsole::Activate() {
  SetPaused(false);
  m_editLine.clear();
}

// The newest line goes to the front, and pop_back keeps 25 by dropping the oldest.
void CConsole::Log(const std::string& text) {
  m_output.push_front(CHtmlLog::CutText(text));
  if (m_output.size() > kMaxOutputLines) m_output.pop_back();
}

// Registration order is kept, and CompleteCommand takes the first match in that order.
void CConsole::RegisterCommand(const std::string& name) {
  for (const std::string& known : m_commands)
    if (known == name) return;
  m_commands.push_back(name);
}

bool CConsole::HandleKey(const kesInputEvent& event) {
  // Keys outside this range return false, so HandleChar sees them.
  if (event.key < kKeyTab || event.key > kKeyTester) return false;
  switch (event.key) {
    case kKeyTab:
      CompleteCommand();
      return true;
    // After each run line the index equals the history size, so with history [a, b] Up gives b,
    // then a, and then stays on a.
    case kKeyUp:
      if (m_historyIndex > 0) {
        --m_historyIndex;
        m_editLine = m_history[size_t(m_historyIndex)];
      }
      return true;
    // Past the end the index is clamped to the size and the edit line empties, so the next Up
    // shows the newest entry again.
    case kKeyDown:
      ++m_historyIndex;
      if (m_historyIndex >= int32_t(m_history.size())) {
        m_historyIndex = int32_t(m_history.size());
        m_editLine.clear();
      } else {
        m_editLine = m_history[size_t(m_historyIndex)];
      }
      return true;
    case kKeyV: {
      KES* kes = OrvexFramework::GetGlobalKES();
      const bool ctrl = (event.flags & KESINP_CTRL) || (kes && kes->Input_GetKeyState(kKeyCtrl));
      // Without Ctrl the key falls through to HandleChar, which types the letter.
      if (!ctrl) return false;
      Paste();
      return true;
    }
    // Swallowed, so its character never reaches the edit line.
    case kKeyTester:
      return true;
    default:
      return false;
  }
}

void CConsole::Paste() {
  std::string text;
  if (!plat::GetClipboardText(&text)) return;
  // Only what typing could add: a paste never brings line breaks or
  // control codes into the edit line.
  for (char c : text)
    if (IsTyped(static_cast<unsigned char>(c))) m_editLine += c;
}

void CConsole::HandleChar(const kesInputEvent& event) {
  const int c = event.chr;
  if (c == kCharBackspace) {
    if (!m_editLine.empty()) m_editLine.pop_back();
  } else if (c == kCharEnter) {
    const std::string line = TrimSpaces(m_editLine);
    ExecuteLine(line);
    m_editLine.clear();
  } else if (IsTyped(c)) {
    m_editLine += char(c);
  }
}

// With commands [help, hello], "he" becomes "help "; an exact match also gains the space.
void CConsole::CompleteCommand() {
  if (m_editLine.empty()) return;
  for (const std::string& name : m_commands) {
    if (name.compare(0, m_editLine.size(), m_editLine) == 0) {
      m_editLine = name + " ";
      return;
    }
  }
}

bool CConsole::ExecuteLine(const std::string& line) {
  // While blocked, every line except "y" is ignored and kept out of the history.
  if (m_blocked) {
    if (line != "y") return false;
    m_blocked = false;
    return true;
  }
  if (line.empty()) return false;
  // Repeating the previous line adds no second history entry.
  if (m_history.empty() || m_history.back() != line) m_history.push_back(line);
  m_historyIndex = int32_t(m_history.size());
  // Keeps the console alive if the script command destroys it.
  CPointer<CConsole> hold(this);
  const std::string result =
      CScriptManager::GetInstance()->CallFunctionForText("ProcessConsoleCommand", line);
  if (!result.empty()) Log(result);
  return true;
}

// BlockingFrame returns false to keep the nested loop running and true to end it.
void CConsole::BlockExecution(const std::string& source, int line) {
  Log("Script execution blocked at " + source + " line: " + std::to_string(line) + ". Continue?");
  // One nested loop at most: a second request while blocked only reports.
  if (m_blocked) return;
  KES* kes = OrvexFramework::GetGlobalKES();
  if (!kes) return;
  m_blocked = true;
  SetVisible(true);
  Activate();
  CPointer<CConsole> hold(this);
  bool (*outer)() = kes->System_GetStateFunc(KES_FRAMEFUNC);
  // The previous saved frame function is kept and restored afterwards, so an outer nested loop
  // gets its own back.
  bool (*const savedOuter)() = g_outerFrame;
  g_outerFrame = outer;
  kes->System_SetStateFunc(KES_FRAMEFUNC, &CConsole::BlockingFrame);
  kes->System_Start();
  // The loop also ends when the window closes: the frame function and the
  // flag are put back on every way out.
  kes->System_SetStateFunc(KES_FRAMEFUNC, outer);
  g_outerFrame = savedOuter;
  m_blocked = false;
}

bool CConsole::BlockingFrame() {
  KES* kes = OrvexFramework::GetGlobalKES();
  CConsole* console = g_console;
  // A missing engine or console ends the nested loop at once.
  if (!kes || !console) return true;
  console->Update(kes->Timer_GetDelta());
  // A close request or a quit ends the block as "y" would, so the program
  // can quit as usual.
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  if (engine && engine->IsQuit()) console->Unblock();
  if (console->IsBlocked()) return false;
  // The outer frame function is put back before the loop ends, so the next frame after
  // BlockExecution returns is the normal one.
  kes->System_SetStateFunc(KES_FRAMEFUNC, g_outerFrame);
  return true;
}

void ConsoleLog(const std::string& text) { CConsole::GetInstance()->Log(text); }

void ShowConsole() {
  CConsole* console = CConsole::GetInstance();
  console->SetVisible(true);
  console->Activate();
}
