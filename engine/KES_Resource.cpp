// Resource files (attached ZIP packs first, then the disk), the file
// search, the ini file of KES_INIFILE and the engine's random generator.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/IniFile.h"
#include "engine/KES_Impl.h"
#include "engine/ResourcePack.h"
#include "engine/TexturePrefetch.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace {

uint32_t g_seed = 0;  // one seed for the whole process

// Copies text into a fixed buffer, cut to fit.
char* CopyCut(char* buffer, size_t size, const std::string& text) {
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return buffer;
}

bool IsAbsoluteName(const char* name) {
  return name[0] == '\\' || name[0] == '/' || (name[0] && name[1] == ':');
}

// Reads a whole regular file into a buffer from malloc(); anything else
// is refused like a missing file.
void* ReadDiskFile(const std::string& path, uint32_t* size) {
  // Only regular files: a FIFO or a device could block the frame loop.
  int fd = plat::OpenRegularFile(plat::ResolvePath(path));
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || uint64_t(st.st_size) > UINT32_MAX) {
    close(fd);
    return nullptr;
  }
  const size_t length = size_t(st.st_size);
  char* data = static_cast<char*>(std::malloc(length ? length : 1));
  size_t done = 0;
  while (data && done < length) {
    ssize_t got = read(fd, data + done, length - done);
    if (got <= 0) {
      std::free(data);
      data = nullptr;
      break;
    }
    done += size_t(got);
  }
  close(fd);
  if (data) *size = uint32_t(length);
  return data;
}

// The same into a byte vector (for the prefetch worker: nothing here
// touches the engine's state).
bool ReadDiskBytes(const std::string& path, std::vector<uint8_t>* bytes) {
  bytes->clear();
  uint32_t length = 0;
  void* data = ReadDiskFile(path, &length);
  if (!data) return false;
  const auto* begin = static_cast<const uint8_t*>(data);
  bytes->assign(begin, begin + length);
  std::free(data);
  return true;
}

// Upper-cased entries first as Windows lists a folder.
bool BeforeIgnoringCase(const kesFoundEntry& a, const kesFoundEntry& b) {
  std::string ua = kes::AsciiUpper(a.name), ub = kes::AsciiUpper(b.name);
  return ua != ub ? ua < ub : a.name < b.name;
}

}  // namespace

// ---- Files ----

// Names are made absolute against the program's folder; an absolute name
// ('/' or '\' first, or a drive letter) is taken as it is. Separators
// become '/', the system's own, whichever of the two the caller wrote.
char* KES_Impl::Resource_MakePath(const char* filename) {
  std::string path;
  if (!filename)
    path = m_appPath;
  else if (IsAbsoluteName(filename))
    path = filename;
  else
    path = m_appPath + filename;
  for (char& c : path)
    if (c == '\\') c = '/';
  m_files.madePath = path;
  return &m_files.madePath[0];
}

void* KES_Impl::Resource_Load(const char* filename, uint32_t* size) {
  if (size) *size = 0;
  if (!filename) return nullptr;
  void* data = nullptr;
  uint32_t length = 0;
  if (!IsAbsoluteName(filename)) {
    switch (m_files.packs.Load(filename, &data, &length)) {
      case kes::PackResult::Loaded:
        if (size) *size = length;
        return data;
      case kes::PackResult::Failed:
        _PostError(std::string("Can't load resource: ") + filename);
        return nullptr;
      case kes::PackResult::NotFound:
        break;
    }
  }
  data = ReadDiskFile(Resource_MakePath(filename), &length);
  if (!data) {
    _PostError(std::string("Can't load resource: ") + filename);
    return nullptr;
  }
  if (size) *size = length;
  return data;
}

void KES_Impl::Resource_Free(void* res) { std::free(res); }

bool KES_Impl::Texture_Prefetch(const char* filename) {
  if (!filename || !*filename) return false;
  if (!m_prefetch) m_prefetch = std::make_unique<kes::PicturePrefetch>();
  const std::string name = Resource_MakePath(filename);
  if (m_gfx.madeAhead.count(name)) return false;
  // As Resource_Load finds it, but quiet: the load itself reports a file
  // that cannot be had. A pack's file is read here (the packs are not for
  // other threads); a file on the disk is read by the worker.
  if (!IsAbsoluteName(filename)) {
    void* data = nullptr;
    uint32_t length = 0;
    switch (m_files.packs.Load(filename, &data, &length)) {
      case kes::PackResult::Loaded: {
        const auto* bytes = static_cast<const uint8_t*>(data);
        std::vector<uint8_t> copy(bytes, bytes + length);
        std::free(data);
        return m_prefetch->Add(name, std::move(copy));
      }
      case kes::PackResult::Failed:
        return false;
      case kes::PackResult::NotFound:
        break;
    }
  }
  return m_prefetch->AddFile(name, [name](std::vector<uint8_t>* bytes) { return ReadDiskBytes(name, bytes); });
}

void KES_Impl::Texture_DropPrefetched() {
  _DropMadeAhead();
  if (m_prefetch) m_prefetch->Clear();
}

void KES_Impl::Texture_WaitPrefetched() {
  if (m_prefetch) m_prefetch->WaitIdle();
}

bool TexturePrefetch(const std::string& filename) {
  KES_Impl* kes = KES_Impl::_Instance();
  return kes && kes->Texture_Prefetch(filename.c_str());
}

void TextureDropPrefetched() {
  if (KES_Impl* kes = KES_Impl::_Instance()) kes->Texture_DropPrefetched();
}

void TextureWaitPrefetched() {
  if (KES_Impl* kes = KES_Impl::_Instance()) kes->Texture_WaitPrefetched();
}

bool KES_Impl::Resource_AttachPack(const char* filename, const char* password) {
  return m_files.packs.Attach(kes::AsciiUpper(Resource_MakePath(filename)), password);
}

void KES_Impl::Resource_RemovePack(const char* filename) {
  m_files.packs.Remove(kes::AsciiUpper(Resource_MakePath(filename)));
}

void KES_Impl::Resource_RemoveAllPacks() { m_files.packs.RemoveAll(); }

namespace {

// Starts a search: the entries of the wildcard's folder that match its
// last part.
void StartSearch(kesFileState& files, const std::string& path) {
  files.searching = false;
  files.searchEntries.clear();
  files.searchIndex = 0;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
  if (pattern.empty()) return;
  for (const std::string& name : plat::ListFolder(folder.empty() ? "." : folder)) {
    if (!kes::WildcardMatch(pattern, name)) continue;
    files.searchEntries.push_back({name, plat::FolderExists(folder + name)});
  }
  std::sort(files.searchEntries.begin(), files.searchEntries.end(), BeforeIgnoringCase);
  files.searching = !files.searchEntries.empty();
}

// The next entry of the running search that is (or is not) a folder;
// null at the end, which closes the search.
char* NextFound(kesFileState& files, bool folders) {
  while (files.searching && files.searchIndex < files.searchEntries.size()) {
    const kesFoundEntry& entry = files.searchEntries[files.searchIndex++];
    if (entry.folder == folders) {
      files.foundName = entry.name;
      return &files.foundName[0];
    }
  }
  files.searching = false;
  files.searchEntries.clear();
  files.searchIndex = 0;
  return nullptr;
}

}  // namespace

char* KES_Impl::Resource_EnumFiles(const char* wildcard) {
  if (wildcard) StartSearch(m_files, Resource_MakePath(wildcard));
  return NextFound(m_files, false);
}

char* KES_Impl::Resource_EnumFolders(const char* wildcard) {
  if (wildcard) StartSearch(m_files, Resource_MakePath(wildcard));
  return NextFound(m_files, true);
}

// ---- The ini file ----

void KES_Impl::Ini_SetInt(const char* section, const char* name, int value) {
  if (m_iniFile.empty()) return;
  kes::IniWriteString(m_iniFile, section, name, kes::IniFormatInt(value).c_str());
}

int KES_Impl::Ini_GetInt(const char* section, const char* name, int def_val) {
  if (m_iniFile.empty()) return def_val;
  char buf[kKesIniStringSize];
  if (kes::IniReadString(m_iniFile, section, name, "", buf, sizeof buf) == 0) return def_val;
  return kes::IniParseInt(buf);
}

void KES_Impl::Ini_SetFloat(const char* section, const char* name, float value) {
  if (m_iniFile.empty()) return;
  kes::IniWriteString(m_iniFile, section, name, kes::IniFormatFloat(value).c_str());
}

float KES_Impl::Ini_GetFloat(const char* section, const char* name, float def_val) {
  if (m_iniFile.empty()) return def_val;
  char buf[kKesIniStringSize];
  if (kes::IniReadString(m_iniFile, section, name, "", buf, sizeof buf) == 0) return def_val;
  return float(kes::IniParseFloat(buf));
}

void KES_Impl::Ini_SetString(const char* section, const char* name, const char* value) {
  if (m_iniFile.empty()) return;
  kes::IniWriteString(m_iniFile, section, name, value);
}

char* KES_Impl::Ini_GetString(const char* section, const char* name, const char* def_val) {
  char* buf = m_files.iniString;
  if (m_iniFile.empty())
    CopyCut(buf, sizeof m_files.iniString, def_val ? def_val : "");
  else
    kes::IniReadString(m_iniFile, section, name, def_val, buf, sizeof m_files.iniString);
  return buf;
}

// ---- Random numbers ----

void KES_Impl::Random_Seed(int seed) { g_seed = seed ? uint32_t(seed) : plat::TickMs(); }

int KES_Impl::Random_Int(int min, int max) {
  g_seed = 214013u * g_seed + 2531011u;
  const uint32_t mixed = g_seed ^ (g_seed >> 15);
  // Over the whole int range max - min + 1 wraps to 0: every value is
  // already in range, so no remainder is taken.
  const uint32_t range = uint32_t(max) - uint32_t(min) + 1u;
  const uint32_t offset = range ? mixed % range : mixed;
  return int(uint32_t(min) + offset);
}

float KES_Impl::Random_Float(float min, float max) {
  g_seed = 214013u * g_seed + 2531011u;
  const float k = 1.0f / 65535.0f;
  const float span = max - min;
  return float(double(min) + double(span) * double(g_seed >> 16) * double(k));
}
