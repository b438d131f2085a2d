#include "platform/CloseSignals.h"

#include <SDL.h>
#include <signal.h>

#include <initializer_list>

namespace plat {

namespace {

volatile sig_atomic_t g_closeSignal = 0;
volatile sig_atomic_t g_closing = 0;  // a close signal was noted in this run
int g_installs = 0;
struct sigaction g_previous;
bool g_installed = false;  // the engine's SIGHUP handler is in place
bool g_caught = false;     // CatchCloseSignals ran

void OnCloseSignal(int) {
  g_closeSignal = 1;
  g_closing = 1;
}

bool Catch(int signal) {
  struct sigaction action = {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

void CatchCloseSignals() {
  // SDL would put its own handler in place only where the disposition is
  // the default one, and put the default back when it quits.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sigset_t unblock;
  sigemptyset(&unblock);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction current;
    if (sig == SIGHUP && sigaction(SIGHUP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    // Replaces whatever was inherited, an "ignored" included.
    if (Catch(sig)) sigaddset(&unblock, sig);
  }
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  g_caught = true;
}

void InstallHangupHandler() {
  if (g_installs++ > 0) return;
  struct sigaction current;
  if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction action = {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  g_installed = sigaction(SIGHUP, &action, &g_previous) == 0;
}

void RemoveHangupHandler() {
  if (g_installs <= 0 || --g_installs > 0) return;
  if (g_installed) sigaction(SIGHUP, &g_previous, nullptr);
  g_installed = false;
  // A request noted for the engine run that ends is not carried into the
  // next; with CatchCloseSignals the request belongs to the whole run.
  if (!g_caught) {
    g_closeSignal = 0;
    g_closing = 0;
  }
}

bool CloseSignalPending() { return g_closeSignal != 0; }

bool ClosingOnSignal() { return g_closing != 0; }

bool TakeCloseSignal() {
  if (!g_closeSignal) return false;
  g_closeSignal = 0;
  return true;
}

}  // namespace plat
