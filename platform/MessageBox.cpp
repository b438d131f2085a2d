#include "platform/MessageBox.h"

#include <SDL.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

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

}  // namespace

bool IsHeadless() {
  if (IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return true;
  if (SDL_WasInit(SDL_INIT_VIDEO) && IsHeadlessDriver(SDL_GetCurrentVideoDriver())) return true;
  return !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY");
}

int ShowMessageBox(const std::string& caption, const std::string& text, int flags) {
  std::string line = "MessageBox: " + OneLine(caption) + ": " + OneLine(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);

  std::function<int(const std::string&, const std::string&, int)> box;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    box = g_override;
  }
  if (box) return box(caption, text, flags);

  const int kind = flags & 0x0F;
  if (IsHeadless()) return FirstButton(kind);

  SDL_MessageBoxButtonData buttons[2];
  int count = 0;
  const auto addButton = [&](int id, const char* label, Uint32 keyFlags) {
    buttons[count++] = SDL_MessageBoxButtonData{keyFlags, id, label};
  };
  int closed;  // the answer when the box is closed without a button
  if (kind == kMbYesNo) {
    addButton(kIdYes, "Yes", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
    addButton(kIdNo, "No", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
    closed = kIdNo;
  } else if (kind == kMbOkCancel) {
    addButton(kIdOk, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
    addButton(kIdCancel, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
    closed = kIdCancel;
  } else {
    addButton(kIdOk, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
    closed = kIdOk;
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
  if (SDL_ShowMessageBox(&data, &pressed) != 0) return FirstButton(kind);
  return pressed < 0 ? closed : pressed;
}

void SetMessageBoxOverride(std::function<int(const std::string&, const std::string&, int)> box) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_override = std::move(box);
}

}  // namespace plat
