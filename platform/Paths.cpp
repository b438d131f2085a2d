#include "platform/Paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plat {
namespace {

// The entries of one folder: each name by its lower-case form. When several
// names differ only in case, the smallest (in byte order) is kept, so the
// choice does not depend on the order the folder is read in.
struct Listing {
  std::unordered_set<std::string> names;
  std::unordered_map<std::string, std::string> byLower;
};

std::mutex g_mutex;
std::unordered_map<std::string, Listing> g_listings;  // by absolute folder path

// Only ASCII letters fold: names on disk are bytes of unknown encoding.
std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return out;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

Listing ReadListing(const std::string& folder) {
  Listing listing;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return listing;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    listing.names.insert(name);
    auto [it, inserted] = listing.byLower.emplace(Lower(name), name);
    if (!inserted && name < it->second) it->second = name;
  }
  closedir(dir);
  return listing;
}

// Finds the on-disk spelling of `name` inside `folder` (absolute, ending in
// '/'). The exact name wins over a case-insensitive match. A miss reads the
// folder again once, since the file may have been created after caching.
// Must be called with g_mutex held.
bool MatchComponent(const std::string& folder, const std::string& name, std::string& found) {
  auto it = g_listings.find(folder);
  bool fresh = false;
  if (it == g_listings.end()) {
    it = g_listings.emplace(folder, ReadListing(folder)).first;
    fresh = true;
  }
  for (int pass = 0; pass < 2; ++pass) {
    const Listing& listing = it->second;
    if (listing.names.count(name)) {
      found = name;
      return true;
    }
    auto hit = listing.byLower.find(Lower(name));
    if (hit != listing.byLower.end()) {
      found = hit->second;
      return true;
    }
    if (fresh) break;
    it->second = ReadListing(folder);
    fresh = true;
  }
  return false;
}

std::string CurrentFolder() {
  std::string buf(256, '\0');
  while (!getcwd(&buf[0], buf.size())) {
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
  buf.resize(buf.find('\0'));
  if (buf.empty() || buf.back() != '/') buf += '/';
  return buf;
}

// Walks the components of `path` (slash-separated) through the listings;
// `folders` receives the lookup keys of the folders consulted.
// Must be called with g_mutex held.
bool Walk(const std::string& path, std::string& result, std::vector<std::string>& folders) {
  const bool absolute = path[0] == '/';
  std::string real = absolute ? "/" : CurrentFolder();  // lookup key of the folder
  std::string out = absolute ? "/" : "";                // result, in the caller's form
  size_t pos = absolute ? 1 : 0;
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(pos, end - pos);
    const bool last = end == path.size();
    if (part.empty() || part == "." || part == "..") {
      out += part;
      real += part;
    } else {
      std::string found;
      folders.push_back(real);
      if (!MatchComponent(real, part, found)) return false;
      out += found;
      real += found;
    }
    if (!last) {
      out += '/';
      if (!real.empty() && real.back() != '/') real += '/';
    }
    pos = end + 1;
  }
  result = out;
  return true;
}

std::string EnvFolder(const char* name) {
  const char* v = std::getenv(name);
  // Relative values are invalid for the XDG variables and are ignored.
  if (v && v[0] == '/') return v;
  return "";
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0]) return home;
  if (passwd* pw = getpwuid(getuid())) {
    if (pw->pw_dir && pw->pw_dir[0]) return pw->pw_dir;
  }
  return "/";
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string XdgFolder(const char* variable, const char* homeRelative) {
  std::string v = EnvFolder(variable);
  if (!v.empty()) return WithSlash(v);
  return WithSlash(HomeFolder()) + homeRelative;
}

}  // namespace

std::string ToSlashes(const std::string& path) {
  std::string out = path;
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string ResolvePath(const std::string& path) {
  std::string slashed = ToSlashes(path);
  if (slashed.empty() || Exists(slashed)) return slashed;
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string result;
  std::vector<std::string> folders;
  if (!Walk(slashed, result, folders)) return slashed;
  if (Exists(result)) return result;
  // A cached listing named an entry that has gone since: forget the
  // listings along the path and walk once more from fresh ones.
  for (const std::string& folder : folders) g_listings.erase(folder);
  folders.clear();
  if (Walk(slashed, result, folders) && Exists(result)) return result;
  return slashed;
}

void ClearPathCache() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_listings.clear();
}

namespace {
std::string g_programFolderOverride;
}  // namespace

void SetProgramFolderOverride(const std::string& folder) {
  g_programFolderOverride = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string ProgramFolder() {
  if (!g_programFolderOverride.empty()) return g_programFolderOverride;
  std::string buf(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", &buf[0], buf.size());
  if (n <= 0) return CurrentFolder();
  buf.resize(size_t(n));
  return buf.substr(0, buf.rfind('/') + 1);
}

std::string UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share/"); }

std::string CommonDataFolder() {
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs ? dirs : "";
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t end = list.find(':', pos);
    if (end == std::string::npos) end = list.size();
    std::string entry = list.substr(pos, end - pos);
    if (!entry.empty() && entry[0] == '/') return WithSlash(entry);
    pos = end + 1;
  }
  return "/usr/local/share/";
}

std::string LocalDataFolder() { return XdgFolder("XDG_STATE_HOME", ".local/state/"); }

std::string JoinPath(const std::string& folder, const std::string& sub) {
  std::string s = ToSlashes(sub);
  if (folder.empty()) return s;
  size_t start = s.find_first_not_of('/');
  if (start == std::string::npos) start = s.size();
  return WithSlash(ToSlashes(folder)) + s.substr(start);
}

}  // namespace plat
