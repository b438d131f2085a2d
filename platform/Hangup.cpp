/*
 * Turns SIGHUP into a flag that the handler sets and TakeHangup reads and clears. Install and
 * remove calls nest by count, and only the outermost pair changes how the signal is handled.
 */
#include "platform/Hangup.h"

#include <signal.h>

namespace plat {

namespace {

volatile sig_atomic_t g_hangup = 0;
int g_installs = 0;
struct sigaction g_previous;
bool g_installed = false;  // our handler is in place (not kept ignored)

void OnHangup(int) { g_hangup = 1; }

}  // namespace

void InstallHangupHandler() {
  if (g_installs++ > 0) return;
  struct sigaction current;
  // An ignored SIGHUP stays ignored and g_installed stays false, so removal restores nothing.
  if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction action = {};
  action.sa_handler = OnHangup;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  g_installed = sigaction(SIGHUP, &action, &g_previous) == 0;
}

void RemoveHangupHandler() {
  if (g_installs <= 0 || --g_installs > 0) return;
  if (g_installed) sigaction(SIGHUP, &g_previous, nullptr);
  g_installed = false;
  g_hangup = 0;
}

bool TakeHangup() {
  if (!g_hangup) return false;
  g_hangup = 0;
  return true;
}

}  // namespace plat
