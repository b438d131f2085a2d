/*
 * Asks the OpenGL driver for its vendor, renderer and version texts through a throwaway hidden
 * window and context, and turns them into an AdapterInfo. ProbeOpenGL runs that probe once per
 * process and caches the answer. The probe pins the loaded libraries as soon as its context
 * exists, and puts back whatever context was current before it.
 */
#include "platform/GLInfo.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cctype>
#include <cstdlib>

#include "platform/Display.h"

namespace plat {

AdapterInfo AdapterInfoFromGL(const std::string& vendor, const std::string& renderer, const std::string& version) {
  AdapterInfo info;
  info.driver = renderer;
  info.description = vendor + " OpenGL " + version;
  // "4.5 (Core Profile) Mesa 23.2.1": 4, 5; "4.6.0 NVIDIA 535.54.03": 4, 6, 0.
  const std::string lead = version.substr(0, version.find_first_of(" \t"));
  // Reads up to four dot-separated numbers from the start of the leading word and stops at the
  // first non-digit: "3.3.0 Mesa" gives 3, 3, 0, 0, and an empty or non-numeric version leaves all
  // four 0.
  size_t at = 0;
  for (int i = 0; i < 4 && at < lead.size() && std::isdigit(static_cast<unsigned char>(lead[at])); ++i) {
    char* end = nullptr;
    info.version[i] = int(std::strtol(lead.c_str() + at, &end, 10));
    at = size_t(end - lead.c_str());
    if (at >= lead.size() || lead[at] != '.') break;
    ++at;
  }
  info.maxSimultaneousTextures = 2;
  return info;
}

void PinLoadedLibraries() {
  static bool pinned = false;
  if (pinned) return;
  pinned = true;
  // Only the program itself has an empty name, and it is skipped. RTLD_NOLOAD loads nothing new
  // and only reopens an object already mapped, while RTLD_NODELETE marks it never to be unloaded.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && *info->dlpi_name)
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

namespace {

bool Ask(AdapterInfo* info) {
  std::string reason;
  if (!StartVideo(&reason)) return false;
  bool asked = false;
  // The probe's context is current only while it asks: a window of the
  // program's own that had its context current gets it back.
  SDL_Window* const previousWindow = SDL_GL_GetCurrentWindow();
  const SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  if (SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
      PinLoadedLibraries();
      using GetString = const unsigned char* (*)(unsigned);
      const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
      if (getString) {
        const auto text = [&](unsigned name) {
          const unsigned char* s = getString(name);
          return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
        };
        // GL_VENDOR, GL_RENDERER, GL_VERSION
        *info = AdapterInfoFromGL(text(0x1F00), text(0x1F01), text(0x1F02));
        asked = true;
      }
      SDL_GL_MakeCurrent(window, nullptr);
      SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
  }
  // Without an earlier context nothing is made current again, so the thread is left with none.
  if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
  StopVideo();
  return asked;
}

}  // namespace

bool ProbeOpenGL(AdapterInfo* info) {
  static bool asked = false;
  static bool found = false;
  static AdapterInfo answer;
  // A failed probe is cached as well, so Ask, with its window and video start, runs only on the
  // first call; a null info just reports the result.
  if (!asked) {
    asked = true;
    found = Ask(&answer);
  }
  if (found && info) *info = answer;
  return found;
}

}  // namespace plat
