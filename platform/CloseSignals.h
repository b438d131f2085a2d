// The signals that ask the program to close: SIGTERM (kill, shut-down),
// SIGINT (Ctrl+C) and SIGHUP (the terminal that started the program was
// closed). Each is a close request, answered by the frame loop as it
// answers a close of the window; the handler only notes the signal.
#pragma once

namespace plat {

// First thing in main: the three signals are noted from here on, for the
// whole run, so that one that comes during start-up is answered once the
// frame loop runs instead of killing the process half-way. SIGINT and
// SIGTERM are caught even when the parent left them ignored (a program
// started in the background by a script inherits SIGINT ignored), and all
// three are taken out of the blocked set. SIGHUP that is ignored (nohup)
// stays ignored. SDL is told to leave the signals alone.
void CatchCloseSignals();

// The engine's own installation while its window exists, for runs without
// CatchCloseSignals (tests, tools): SIGHUP only, as SDL turns SIGINT and
// SIGTERM into quit events itself. Kept ignored when ignored; nested calls
// are counted.
void InstallHangupHandler();
// Takes back one installation; the last one restores what was there before.
void RemoveHangupHandler();

// True once for every noted close signal since the last call.
bool TakeCloseSignal();

// True while a noted close signal waits to be taken (it stays noted): a
// wait that must end on a close signal, such as a message box, looks here
// and leaves the request to the frame loop.
bool CloseSignalPending();

// True from the moment a close signal is noted, taken or not: the program
// closes on it, and nothing may hold that up. A message box is not shown
// then (ShowMessageBox), and what one would tell goes to the log only.
// It stays true for the rest of the run (with CatchCloseSignals), or until
// the engine's own installation is taken back.
bool ClosingOnSignal();

}  // namespace plat
