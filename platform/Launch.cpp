#include "platform/Launch.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/Paths.h"

namespace plat {
namespace {

std::mutex g_mutex;
std::function<bool(const std::string&)> g_override;

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "scheme:" as in RFC 3986, at least two letters long so that a drive
// letter ("C:") does not count.
bool HasScheme(const std::string& s) {
  size_t colon = s.find(':');
  if (colon == std::string::npos || colon < 2 || !IsAlpha(s[0])) return false;
  for (size_t i = 1; i < colon; ++i) {
    char c = s[i];
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i) {
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

std::string CurrentFolder() {
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) return "/";
  std::string s = buf;
  if (s.back() != '/') s += '/';
  return s;
}

// A local path as a file:// URL: absolute, every byte outside the
// unreserved set and '/' percent-encoded.
std::string FileUrl(const std::string& path) {
  std::string abs = path[0] == '/' ? path : CurrentFolder() + path;
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : abs) {
    if (IsAlpha(char(c)) || IsDigit(char(c)) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += char(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

// SDL opens addresses on this system through xdg-open, and reports success
// even when that program is missing; look for it first.
bool HandlerAvailable() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t pos = 0;
  while (pos <= dirs.size()) {
    size_t end = dirs.find(':', pos);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(pos, end - pos);
    if (dir.empty()) dir = ".";
    if (access((dir + "/xdg-open").c_str(), X_OK) == 0) return true;
    pos = end + 1;
  }
  return false;
}

}  // namespace

bool OpenExternal(const std::string& target) {
  if (target.empty() || target.find('\0') != std::string::npos) return false;
  for (unsigned char c : target) {
    if (c < 0x20 || c == 0x7F) return false;  // no line breaks or controls in a command argument
  }
  // Every target handed on starts with a scheme, so the handler can never
  // take it for an option.
  std::string url;
  if (HasScheme(target)) {
    url = target;
  } else {
    std::string local = ResolvePath(target);
    struct stat st;
    if (stat(local.c_str(), &st) != 0 && StartsWithNoCase(target, "www.")) {
      url = "http://" + target;  // a web address written without its scheme
    } else {
      url = FileUrl(local);
    }
  }

  std::function<bool(const std::string&)> launcher;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    launcher = g_override;
  }
  if (launcher) return launcher(url);
  if (!HandlerAvailable()) return false;
  return SDL_OpenURL(url.c_str()) == 0;
}

void SetLaunchOverride(std::function<bool(const std::string&)> launcher) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_override = std::move(launcher);
}

}  // namespace plat
