#include "platform/MessageBox.h"

#include <SDL.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/CloseSignals.h"
#include "platform/Text.h"

namespace plat {
namespace {

std::mutex g_mutex;
std::function<int(const std::string&, const std::string&, int)> g_override;

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && v[0];
}

bool IsHeadlessDriver(const char* driver) {
  return driver && (strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0);
}

// The line for standard error: UTF-8, and one line even when the texts
// hold line breaks (each break becomes one space).
std::string OneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return Cp1252ToUtf8(out);
}

// The answer of a box nobody can see: its first button.
int FirstButton(int kind) { return kind == kMbYesNo ? kIdYes : kIdOk; }

// The answer of a box closed without a button.
int ClosedAnswer(int kind) { return kind == kMbYesNo ? kIdNo : kind == kMbOkCancel ? kIdCancel : kIdOk; }

enum class Shown { kPressed, kClosedBySignal, kFailed, kNoChild };

// The child's answer on the pipe: whether the box was shown, and the
// button pressed (-1 for none).
struct ChildAnswer {
  int shown;
  int pressed;
};

// The box runs in a child process of its own, in a process group of its
// own (the window system's box may run in a further child of it). The
// caller waits for it without blocking the close signals: SIGTERM, SIGINT
// or SIGHUP noted while it is open close the box (its whole group) and
// stay noted, so that the program goes on to close. The child ends with
// the caller: when the caller dies, even by SIGKILL, the kernel tells the
// child, which takes its group with it.
void KillOwnGroup(int) { kill(0, SIGKILL); }

Shown ShowInChild(const SDL_MessageBoxData& data, int* pressed) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return Shown::kNoChild;
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return Shown::kNoChild;
  }
  if (child == 0) {
    close(fds[0]);
    setpgid(0, 0);
    struct sigaction action = {};
    action.sa_handler = KillOwnGroup;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGUSR1, SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    for (int sig : {SIGUSR1, SIGTERM, SIGINT, SIGHUP}) sigaddset(&unblock, sig);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGUSR1);
    if (getppid() != parent) KillOwnGroup(0);  // the caller died before the line above
    ChildAnswer answer{0, -1};
    answer.shown = SDL_ShowMessageBox(&data, &answer.pressed) == 0 ? 1 : 0;
    if (!answer.shown) std::fprintf(stderr, "MessageBox: the box could not be shown: %s\n", SDL_GetError());
    const ssize_t written = write(fds[1], &answer, sizeof answer);
    _exit(written == ssize_t(sizeof answer) ? 0 : 1);
  }
  close(fds[1]);
  // The child may already be in its group; if not, this puts it there, so
  // that the group can be killed from here at once.
  setpgid(child, child);
  ChildAnswer answer{0, -1};
  size_t got = 0;
  bool bySignal = false;
  for (;;) {
    if (CloseSignalPending()) {
      bySignal = true;
      kill(-child, SIGKILL);
      kill(child, SIGKILL);
      break;
    }
    struct pollfd wait = {fds[0], POLLIN, 0};
    const int ready = poll(&wait, 1, 100);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = read(fds[0], reinterpret_cast<char*>(&answer) + got, sizeof answer - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the child ended without an answer
    got += size_t(n);
    if (got == sizeof answer) break;
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (bySignal) return Shown::kClosedBySignal;
  if (got != sizeof answer || !answer.shown) return Shown::kFailed;
  *pressed = answer.pressed;
  return Shown::kPressed;
}

}  // namespace

bool IsHeadless() {
  if (IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return true;
  if (SDL_WasInit(SDL_INIT_VIDEO) && IsHeadlessDriver(SDL_GetCurrentVideoDriver())) return true;
  return !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY");
}

int ShowMessageBox(const std::string& caption, const std::string& text, int flags) {
  const int kind = flags & 0x0F;
  // The program closes on a close signal: a box now would hold the exit
  // until someone pressed a button. It is not shown (nor given to a
  // test's override) and answers as a box closed without a button.
  const bool closing = ClosingOnSignal();
  std::string line =
      std::string(closing ? "MessageBox not shown (the program closes on a signal): " : "MessageBox: ") +
      OneLine(caption) + ": " + OneLine(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  if (closing) return ClosedAnswer(kind);

  std::function<int(const std::string&, const std::string&, int)> box;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    box = g_override;
  }
  if (box) return box(caption, text, flags);

  if (IsHeadless()) return FirstButton(kind);

  SDL_MessageBoxButtonData buttons[2];
  int count = 0;
  const auto addButton = [&](int id, const char* label, Uint32 keyFlags) {
    buttons[count++] = SDL_MessageBoxButtonData{keyFlags, id, label};
  };
  const int closed = ClosedAnswer(kind);
  if (kind == kMbYesNo) {
    addButton(kIdYes, "Yes", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
    addButton(kIdNo, "No", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
  } else if (kind == kMbOkCancel) {
    addButton(kIdOk, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
    addButton(kIdCancel, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
  } else {
    addButton(kIdOk, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
  }

  Uint32 boxFlags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;  // OK or Yes first, as on Windows
  switch (flags & 0xF0) {
    case kMbIconError:
      boxFlags |= SDL_MESSAGEBOX_ERROR;
      break;
    case kMbIconWarning:
      boxFlags |= SDL_MESSAGEBOX_WARNING;
      break;
    case kMbIconInfo:
      boxFlags |= SDL_MESSAGEBOX_INFORMATION;
      break;
    default:
      break;
  }

  const std::string utf8Caption = Cp1252ToUtf8(caption);
  const std::string utf8Text = Cp1252ToUtf8(text);
  SDL_MessageBoxData data{};
  data.flags = boxFlags;
  data.window = nullptr;
  data.title = utf8Caption.c_str();
  data.message = utf8Text.c_str();
  data.numbuttons = count;
  data.buttons = buttons;
  int pressed = -1;
  switch (ShowInChild(data, &pressed)) {
    case Shown::kPressed:
      return pressed < 0 ? closed : pressed;
    case Shown::kClosedBySignal:
      return closed;
    case Shown::kFailed:
      return FirstButton(kind);
    case Shown::kNoChild:
      break;
  }
  if (SDL_ShowMessageBox(&data, &pressed) != 0) return FirstButton(kind);
  return pressed < 0 ? closed : pressed;
}

void SetMessageBoxOverride(std::function<int(const std::string&, const std::string&, int)> box) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_override = std::move(box);
}

}  // namespace plat
