// The developer console: a translucent band across the top of the screen
// with the last output lines and an edit line. Typed lines go to the script
// function "ProcessConsoleCommand"; the console itself offers history,
// completion over the command names scripts registered, clipboard paste,
// and a way for a script to wait for the tester's "y". Script errors are
// shown in it (the script host's console hook).
//
// One instance, made on first use; it holds a counted reference of its own,
// so detaching it from the element tree never deletes it. The program ends
// it with Destroy, first in its exit order.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "app/Element.h"

struct kesInputEvent;

class CConsole : public CElement {
 public:
  static constexpr size_t kMaxOutputLines = 25;

  // The console, made on the first call: named "app_console", order 1000,
  // paused and invisible; the Lua global "Console" is set to it and the
  // script function "RegisterConsoleCommands" is called. The instance
  // exists before that call, so an error inside it logs into this console.
  static CConsole* GetInstance();
  // The console when it exists, else null (never makes one).
  static CConsole* GetExisting();
  // Clears the Lua global "Console", removes the script host's console hook
  // and lets go of the instance's own reference.
  static void Destroy();
  // Makes script errors show in the console (made first when missing).
  static void InstallScriptErrorHook();

  // While active: takes every input record of the frame (CRunLoop::
  // TakeInput); key-downs go to HandleKey and, when it did not handle them,
  // to HandleChar.
  void Update(float dt) override;
  // The band, the output lines (newest just above the prompt) and the
  // prompt, in "SystemFont"; the font's scale and colour are put back.
  void Render(int32_t frameId) override;
  // Clears the paused flag and empties the edit line.
  virtual void Activate();
  // Shown and not paused: the keys typed now are the console's.
  bool IsOpen() const { return IsVisible() && !IsPaused(); }

  // Adds the newest output line, cut as a log row's text is
  // (CHtmlLog::CutText): a console line is drawn every frame. The 26th
  // line drops the oldest.
  void Log(const std::string& text);
  // Appends the name unless it is registered already.
  void RegisterCommand(const std::string& name);
  // Holds the calling script (at `source`, `line`) in a nested frame loop
  // that updates only the console, until the tester enters "y" or the
  // program is asked to quit. A call while a block is active only logs.
  void BlockExecution(const std::string& source, int line);
  bool IsBlocked() const { return m_blocked; }
  void Unblock() { m_blocked = false; }

  // Keys 9 to 192: Tab, Up, Down, Ctrl+V and the tester key. True when
  // handled.
  bool HandleKey(const kesInputEvent& event);
  // Backspace, Enter and the characters 32 to 125.
  void HandleChar(const kesInputEvent& event);
  // The edit line becomes the first registered name it begins, plus a space.
  void CompleteCommand();
  // Runs a trimmed line: "y" ends a block; otherwise the line goes to the
  // history and to "ProcessConsoleCommand", whose non-empty answer is
  // logged. False when the line was not run.
  bool ExecuteLine(const std::string& line);

  const std::string& GetEditLine() const { return m_editLine; }
  void SetEditLine(const std::string& text) { m_editLine = text; }
  // Newest first.
  const std::deque<std::string>& GetOutput() const { return m_output; }
  const std::vector<std::string>& GetHistory() const { return m_history; }
  const std::vector<std::string>& GetCommands() const { return m_commands; }

 private:
  CConsole();
  // The frame function of the nested loop in BlockExecution.
  static bool BlockingFrame();
  void Paste();

  bool m_blocked = false;
  std::string m_editLine;
  std::vector<std::string> m_history;
  std::deque<std::string> m_output;
  std::vector<std::string> m_commands;
  int32_t m_historyIndex = 0;
};

// Log on the console (made when missing).
void ConsoleLog(const std::string& text);
// Makes the console visible and activates it (made when missing).
void ShowConsole();
