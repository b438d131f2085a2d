// ZIP resource packs: the list of attached packs, looking an entry up by
// name (letter case ignored), reading it into memory, and listing entry
// names that match a wildcard. Archives are read through minizip.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kes {

// Upper case of the ASCII letters; every other byte stays.
std::string AsciiUpper(std::string_view text);

// Windows file-name wildcard match: '*' any run of characters, '?' any one
// character, letters compared without regard to case. A pattern ending in
// ".*" also matches names without an extension ("*.*" matches everything).
bool WildcardMatch(std::string_view pattern, std::string_view name);

enum class PackResult {
  NotFound,  // no entry of that name (or the archive cannot be opened)
  Loaded,    // the entry was read whole
  Failed,    // the entry exists but cannot be read
};

// True when the file at path opens as a ZIP archive.
bool PackCanOpen(const std::string& path);

// Reads the first entry whose upper-cased name equals upperName (compared
// byte for byte: separators are not changed) into a buffer from malloc()
// that the caller frees with free(). password may be null or empty.
PackResult PackLoadEntry(const std::string& path, const std::string& upperName, const char* password,
                         void** data, uint32_t* size);

// Names of the archive's entries in archive order, those matching wildcard
// only when one is given. Empty when the archive cannot be opened.
std::vector<std::string> PackEntryNames(const std::string& path, const char* wildcard = nullptr);

// The attached packs, newest first.
class ResourcePacks {
 public:
  // fullPath is the pack's full path in upper case. False when a pack of
  // that path is attached already or the file is no ZIP archive.
  bool Attach(const std::string& fullPath, const char* password);
  void Remove(const std::string& fullPath);
  void RemoveAll() { packs_.clear(); }
  size_t Count() const { return packs_.size(); }

  // Looks the relative name up in every pack in list order. A pack that
  // cannot be opened or lacks the name is passed over; Failed means the
  // name was found and could not be read (no further pack is tried).
  PackResult Load(const char* name, void** data, uint32_t* size) const;

 private:
  struct Pack {
    std::string path;      // full path, upper case
    std::string password;  // empty = none
  };
  std::vector<Pack> packs_;
};

}  // namespace kes
