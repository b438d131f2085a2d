// Crash reports: the calls of a small crash-reporting library. The program
// names itself, sets a handler to run before a report is made, and installs
// the filters: handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT on an
// alternate stack, and a terminate handler for uncaught exceptions. On a
// fault the pre-error handler runs (it saves the snapshot), then the
// default action of the signal ends the process.
//
// A snapshot is a ZIP file (stored, not compressed) holding "report.txt"
// (application, signal, backtrace) and a copy of every log file named with
// BT_AddLogFile that exists at that moment.
#pragma once
#include <string>

namespace plat {

using CrashHandler = void (*)(int code, void* param);

void BT_SetAppName(const std::string& name);
// Called before a report is made, with the signal number (0 for an
// uncaught exception) and the parameter given here.
void BT_SetPreErrHandler(CrashHandler handler, void* param);
// Kept for the report; they select nothing else here.
void BT_SetActivityType(int type);
void BT_SetFlags(unsigned flags);
// A log copied into every snapshot under its own file name (at most 8).
void BT_AddLogFile(const std::string& path);
// Installs the signal handlers (once per process).
void BT_InstallSehFilter();
// The terminate handler: reports an uncaught exception, then aborts.
void BT_CallCppFilter();
// Writes the snapshot ZIP now (also outside a fault). True when written.
bool BT_SaveSnapshot(const char* zipPath);

// The snapshot of a fault, written from inside the signal handler: only
// system calls and stack buffers. Exposed so tests can write one directly.
bool WriteCrashSnapshot(const char* zipPath, int signalNumber);

}  // namespace plat
