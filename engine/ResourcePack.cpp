#include "engine/ResourcePack.h"

#include <unzip.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "platform/Files.h"
#include "platform/Paths.h"

namespace kes {
namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// An open archive, closed when it goes out of scope.
class Archive {
 public:
  // Only a regular file is opened: a FIFO or a device could block.
  explicit Archive(const std::string& path) {
    const std::string resolved = plat::ResolvePath(path);
    if (plat::FileExists(resolved)) zip_ = unzOpen64(resolved.c_str());
  }
  ~Archive() {
    if (zip_) unzClose(zip_);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  unzFile get() const { return zip_; }

  // Name and description of the current entry.
  bool Current(std::string* name, unz_file_info64* out) const {
    unz_file_info64& info = *out;
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    std::vector<char> buf(info.size_filename + 1, '\0');
    if (unzGetCurrentFileInfo64(zip_, &info, buf.data(), static_cast<uLong>(buf.size()), nullptr, 0, nullptr,
                                0) != UNZ_OK) {
      return false;
    }
    name->assign(buf.data(), info.size_filename);
    // An entry name ends at its first zero byte, as minizip hands it out.
    name->resize(std::strlen(name->c_str()));
    return true;
  }

 private:
  unzFile zip_ = nullptr;
};

// Reads the open current entry whole. The buffer grows with the data that
// really arrives, so a header that claims a huge size costs nothing until
// the bytes are there; the entry must then deliver exactly its size.
bool ReadCurrent(unzFile zip, uint64_t expected, void** data, uint32_t* size) {
  if (expected > UINT32_MAX) return false;
  const size_t kChunk = 64 * 1024;
  size_t capacity = expected < kChunk ? static_cast<size_t>(expected) : kChunk;
  char* buf = static_cast<char*>(std::malloc(capacity ? capacity : 1));
  if (!buf) return false;
  size_t total = 0;
  for (;;) {
    if (total == capacity) {
      if (capacity == expected) {
        // Everything announced has arrived; more data is a corrupt entry.
        char probe;
        if (unzReadCurrentFile(zip, &probe, 1) != 0) {
          std::free(buf);
          return false;
        }
        break;
      }
      size_t grown = capacity * 2 > expected ? static_cast<size_t>(expected) : capacity * 2;
      char* bigger = static_cast<char*>(std::realloc(buf, grown));
      if (!bigger) {
        std::free(buf);
        return false;
      }
      buf = bigger;
      capacity = grown;
    }
    size_t want = capacity - total;
    if (want > kChunk) want = kChunk;
    int got = unzReadCurrentFile(zip, buf + total, static_cast<unsigned>(want));
    if (got < 0) {
      std::free(buf);
      return false;
    }
    if (got == 0) break;
    total += static_cast<size_t>(got);
  }
  if (total != expected) {
    std::free(buf);
    return false;
  }
  *data = buf;
  *size = static_cast<uint32_t>(total);
  return true;
}

// Traditional PKWARE encryption (the ZIP "ZipCrypto" cipher): three keys
// stirred by every plain byte.
class ZipCipher {
 public:
  explicit ZipCipher(const char* password) : crc_(get_crc_table()) {
    for (const char* p = password; *p; ++p) Update(static_cast<unsigned char>(*p));
  }
  void Decrypt(unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      uint32_t t = (keys_[2] | 2) & 0xFFFF;
      unsigned char plain = bytes[i] ^ static_cast<unsigned char>((t * (t ^ 1)) >> 8);
      Update(plain);
      bytes[i] = plain;
    }
  }

 private:
  uint32_t Crc(uint32_t crc, unsigned char b) const { return crc_[(crc ^ b) & 0xFF] ^ (crc >> 8); }
  void Update(unsigned char c) {
    keys_[0] = Crc(keys_[0], c);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = Crc(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
  }
  const z_crc_t* crc_;
  uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// Inflates raw deflate data into a buffer from malloc() of exactly
// expected bytes; the buffer grows only with the output that arrives.
bool InflateAll(const unsigned char* in, size_t inSize, uint64_t expected, void** data, uint32_t* size) {
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
  const size_t kChunk = 64 * 1024;
  size_t capacity = expected < kChunk ? static_cast<size_t>(expected) : kChunk;
  unsigned char* out = static_cast<unsigned char*>(std::malloc(capacity ? capacity : 1));
  size_t total = 0;
  bool ok = out != nullptr;
  zs.next_in = const_cast<unsigned char*>(in);
  zs.avail_in = static_cast<uInt>(inSize);
  while (ok) {
    if (total == capacity && capacity < expected) {
      size_t grown = capacity * 2 > expected ? static_cast<size_t>(expected) : capacity * 2;
      unsigned char* bigger = static_cast<unsigned char*>(std::realloc(out, grown));
      if (!bigger) {
        ok = false;
        break;
      }
      out = bigger;
      capacity = grown;
    }
    // One spare byte of room shows output beyond the announced size.
    unsigned char spare;
    bool full = total == capacity;
    zs.next_out = full ? &spare : out + total;
    zs.avail_out = full ? 1 : static_cast<uInt>(capacity - total);
    int r = inflate(&zs, Z_NO_FLUSH);
    if (full && zs.avail_out == 0) ok = false;
    if (!full) total = capacity - zs.avail_out;
    if (r == Z_STREAM_END) break;
    if (r != Z_OK) ok = false;
  }
  inflateEnd(&zs);
  if (!ok || total != expected) {
    std::free(out);
    return false;
  }
  *data = out;
  *size = static_cast<uint32_t>(total);
  return true;
}

// Reads an encrypted entry: its raw bytes are decrypted here (the system's
// minizip reader is built without decryption), then stored or inflated
// data is checked against the entry's checksum.
bool ReadEncrypted(unzFile zip, const unz_file_info64& info, const char* password, void** data,
                   uint32_t* size) {
  if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) return false;
  if (info.uncompressed_size > UINT32_MAX) return false;
  int method = 0, level = 0;
  if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) return false;
  void* raw = nullptr;
  uint32_t rawSize = 0;
  bool ok = ReadCurrent(zip, info.compressed_size, &raw, &rawSize);
  unzCloseCurrentFile(zip);
  if (!ok) return false;
  unsigned char* bytes = static_cast<unsigned char*>(raw);
  const size_t kHeader = 12;
  if (rawSize < kHeader) {
    std::free(raw);
    return false;
  }
  ZipCipher(password).Decrypt(bytes, rawSize);
  void* plain = nullptr;
  uint32_t plainSize = 0;
  if (info.compression_method == 0) {
    plainSize = rawSize - kHeader;
    ok = plainSize == info.uncompressed_size;
    if (ok) {
      plain = std::malloc(plainSize ? plainSize : 1);
      ok = plain != nullptr;
      if (ok && plainSize) std::memcpy(plain, bytes + kHeader, plainSize);
    }
  } else {
    ok = InflateAll(bytes + kHeader, rawSize - kHeader, info.uncompressed_size, &plain, &plainSize);
  }
  std::free(raw);
  if (ok && crc32(0L, static_cast<const Bytef*>(plain), plainSize) != info.crc) ok = false;
  if (!ok) {
    std::free(plain);
    return false;
  }
  *data = plain;
  *size = plainSize;
  return true;
}

}  // namespace

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      WildcardMatch(pattern.substr(0, pattern.size() - 2), name)) {
    return true;
  }
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool PackCanOpen(const std::string& path) {
  Archive archive(path);
  return archive.get() != nullptr;
}

PackResult PackLoadEntry(const std::string& path, const std::string& upperName, const char* password,
                         void** data, uint32_t* size) {
  Archive archive(path);
  unzFile zip = archive.get();
  if (!zip) return PackResult::NotFound;
  std::string name;
  unz_file_info64 info;
  for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
    if (!archive.Current(&name, &info)) return PackResult::NotFound;
    if (AsciiUpper(name) != upperName) continue;
    bool ok;
    if (info.flag & 1) {
      // Encrypted: readable only with the pack's password.
      ok = password && *password && ReadEncrypted(zip, info, password, data, size);
    } else {
      if (unzOpenCurrentFile(zip) != UNZ_OK) return PackResult::Failed;
      ok = ReadCurrent(zip, info.uncompressed_size, data, size);
      if (unzCloseCurrentFile(zip) != UNZ_OK && ok) {
        // The data did not pass its checksum.
        std::free(*data);
        *data = nullptr;
        ok = false;
      }
    }
    return ok ? PackResult::Loaded : PackResult::Failed;
  }
  return PackResult::NotFound;
}

std::vector<std::string> PackEntryNames(const std::string& path, const char* wildcard) {
  std::vector<std::string> names;
  Archive archive(path);
  unzFile zip = archive.get();
  if (!zip) return names;
  std::string name;
  unz_file_info64 info;
  for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
    if (!archive.Current(&name, &info)) break;
    if (!wildcard || WildcardMatch(wildcard, name)) names.push_back(name);
  }
  return names;
}

bool ResourcePacks::Attach(const std::string& fullPath, const char* password) {
  // Paths and passwords are kept whole: a cut path could name another pack.
  const std::string& path = fullPath;
  for (const Pack& pack : packs_) {
    if (pack.path == path) return false;
  }
  if (!PackCanOpen(path)) return false;
  Pack pack;
  pack.path = path;
  if (password) pack.password = password;
  packs_.insert(packs_.begin(), std::move(pack));
  return true;
}

void ResourcePacks::Remove(const std::string& fullPath) {
  const std::string& path = fullPath;
  for (auto it = packs_.begin(); it != packs_.end(); ++it) {
    if (it->path == path) {
      packs_.erase(it);
      return;
    }
  }
}

PackResult ResourcePacks::Load(const char* name, void** data, uint32_t* size) const {
  if (!name) return PackResult::NotFound;
  std::string upper = AsciiUpper(name);
  for (const Pack& pack : packs_) {
    PackResult r = PackLoadEntry(pack.path, upper, pack.password.c_str(), data, size);
    if (r != PackResult::NotFound) return r;
  }
  return PackResult::NotFound;
}

}  // namespace kes
