// Resource files: ZIP packs built here with minizip's writer, wildcard
// matching, and the engine's Resource_* operations over packs and disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/KES_Impl.h"
#include "engine/ResourcePack.h"
#include "engine/kes.h"
#include "support/HeadlessEngine.h"
#include "support/test_support.h"

namespace {

// One entry to write: deflate picks deflate over stored, and a non-null password makes WriteZip
// encrypt the entry itself.
struct ZipEntry {
  std::string name;
  std::string data;
  bool deflate = false;
  const char* password = nullptr;
};

// Traditional ZIP encryption, for writing protected entries: the system's
// minizip writer does not produce entries that other tools can read.
class Encryptor {
 public:
  // Mixes each password byte into the three keys in order; an empty password leaves the starting
  // keys as they are.
  explicit Encryptor(const char* password) {
    for (const char* p = password; *p; ++p) Update(static_cast<unsigned char>(*p));
  }
  // Each byte is XORed with a key byte made from keys_[2], and then the plain byte, not the
  // encrypted one, updates the keys, so bytes must go through in order, with one Encryptor per
  // entry.
  std::string Encrypt(const std::string& plain) {
    std::string out = plain;
    for (char& c : out) {
      // Only the low 16 bits of keys_[2], with bit 1 forced on, feed the key byte, which is bits 8
      // to 15 of t * (t ^ 1).
      uint32_t t = (keys_[2] | 2) & 0xFFFF;
      unsigned char p = static_cast<unsigned char>(c);
      c = static_cast<char>(p ^ static_cast<unsigned char>((t * (t ^ 1)) >> 8));
      Update(p);
    }
    return out;
  }

 private:
  static uint32_t Crc(uint32_t crc, unsigned char b) {
    // One byte of the reflected CRC-32 (polynomial 0xEDB88320), without the
    // usual inversions, as the cipher uses it.
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    return crc;
  }
  // The byte goes into keys_[0] by CRC; keys_[1] then takes the low byte of keys_[0] through a
  // linear congruential step, and keys_[2] takes the top byte of keys_[1] by CRC.
  void Update(unsigned char c) {
    keys_[0] = Crc(keys_[0], c);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = Crc(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
  }
  // The cipher's fixed starting keys, changed only through Update.
  uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// Compresses as raw deflate, with no zlib header or trailer, which is the form stored inside ZIP
// entries.
std::string RawDeflate(const std::string& data) {
  z_stream zs{};
  EXPECT_EQ(deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound leaves room for a single Z_FINISH call to finish the stream; the buffer is then
  // cut to the bytes written.
  std::string out(deflateBound(&zs, data.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Writes a ZIP archive with the given entries; returns its path.
std::string WriteZip(const std::string& relative, const std::vector<ZipEntry>& entries) {
  std::string path = testsupport::TempDir() + relative;
  // APPEND_STATUS_CREATE makes a new archive at the path.
  zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  EXPECT_NE(zf, nullptr);
  // The path is still returned when no archive could be made; the failed expectation above already
  // marks the test.
  if (!zf) return path;
  for (const ZipEntry& e : entries) {
    zip_fileinfo info{};
    // CRC-32 of the plain data, needed for the check byte of encrypted entries and for the raw
    // close below.
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()));
    // Method 0 stores the data as it is, with level 0.
    int method = e.deflate ? Z_DEFLATED : 0;
    int level = e.deflate ? Z_BEST_COMPRESSION : 0;
    if (e.password) {
      // Raw entry flagged as encrypted: header of 12 bytes ending in the
      // checksum's high byte, then the stored or deflated data, all encrypted.
      std::string body = std::string("0123456789A") + static_cast<char>(crc >> 24);
      // Deflated entries are compressed before they are encrypted, so a reader must decrypt first
      // and inflate after.
      body += e.deflate ? RawDeflate(e.data) : e.data;
      // A fresh Encryptor per entry starts from the password's keys.
      std::string sealed = Encryptor(e.password).Encrypt(body);
      // Passing raw as 1 makes minizip write the bytes as given, without compressing or encrypting
      // them, and the last argument sets flag bit 0, which marks the entry as encrypted.
      EXPECT_EQ(
          zipOpenNewFileInZip4(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level, 1,
                               -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1),
          ZIP_OK);
      EXPECT_EQ(zipWriteInFileInZip(zf, sealed.data(), static_cast<unsigned>(sealed.size())), ZIP_OK);
      // In raw mode minizip never sees the plain data, so the uncompressed size and CRC are passed
      // in here.
      EXPECT_EQ(zipCloseFileInZipRaw(zf, e.data.size(), crc), ZIP_OK);
      continue;
    }
    // For other entries minizip compresses the data and computes the CRC itself.
    EXPECT_EQ(zipOpenNewFileInZip3(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level,
                                   0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0),
              ZIP_OK);
    EXPECT_EQ(zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())), ZIP_OK);
    EXPECT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  }
  // Closing writes the central directory; without it the file is not a readable archive.
  EXPECT_EQ(zipClose(zf, nullptr), ZIP_OK);
  return path;
}

// Fills *result and returns the entry's bytes only when it loaded; the buffer is freed in every
// case, and free does nothing with null.
std::string Load(const std::string& pack, const std::string& upperName, const char* password,
                 kes::PackResult* result) {
  void* data = nullptr;
  uint32_t size = 0;
  *result = kes::PackLoadEntry(pack, upperName, password, &data, &size);
  std::string text;
  if (*result == kes::PackResult::Loaded) text.assign(static_cast<char*>(data), size);
  std::free(data);
  return text;
}

// 20000 numbered lines, about 200 kilobytes of repetitive text, so its deflated form is much
// smaller than the data.
std::string LongText() {
  std::string s;
  for (int i = 0; i < 20000; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

TEST(ResourcePackTest, LoadsStoredDeflatedAndProtectedEntries) {
  const std::string big = LongText();
  // The last entry's name holds a backslash and is stored as written.
  std::string pack = WriteZip("a.zip", {{"data/Stored.txt", "stored bytes"},
                                        {"data/Deflated.txt", big, true},
                                        {"data/Empty.txt", ""},
                                        {"data/secret.txt", "hidden", true, "pw"},
                                        {"data/plain-secret.txt", "also hidden", false, "pw"},
                                        {"data\\back.txt", "back"}});
  // Each row loads one upper-cased name with one password; a wrong or missing password on an
  // encrypted entry gives Failed rather than NotFound, because the entry exists.
  struct Row {
    const char* upperName;
    const char* password;
    kes::PackResult result;
    std::string data;
  } rows[] = {
      {"DATA/STORED.TXT", nullptr, kes::PackResult::Loaded, "stored bytes"},
      {"DATA/DEFLATED.TXT", nullptr, kes::PackResult::Loaded, big},
      {"DATA/EMPTY.TXT", nullptr, kes::PackResult::Loaded, ""},
      {"DATA/SECRET.TXT", "pw", kes::PackResult::Loaded, "hidden"},
      {"DATA/SECRET.TXT", "wrong", kes::PackResult::Failed, ""},
      {"DATA/SECRET.TXT", nullptr, kes::PackResult::Failed, ""},
      {"DATA/PLAIN-SECRET.TXT", "pw", kes::PackResult::Loaded, "also hidden"},
      {"DATA/STORED.TXT", "pw", kes::PackResult::Loaded, "stored bytes"},  // plain entries ignore it
      {"DATA\\BACK.TXT", nullptr, kes::PackResult::Loaded, "back"},
      {"DATA/BACK.TXT", nullptr, kes::PackResult::NotFound, ""},    // separators are not mapped
      {"data/stored.txt", nullptr, kes::PackResult::NotFound, ""},  // callers pass the name upper-cased
      {"DATA/MISSING.TXT", nullptr, kes::PackResult::NotFound, ""},
  };
  // Each row opens the same archive afresh, so the rows do not depend on one another.
  for (const Row& row : rows) {
    kes::PackResult result;
    std::string text = Load(pack, row.upperName, row.password, &result);
    EXPECT_EQ(result, row.result) << row.upperName;
    EXPECT_EQ(text, row.data) << row.upperName;
  }
}

TEST(ResourcePackTest, DamagedEntryFailsAndNoArchiveIsNotFound) {
  // 4000 identical stored bytes, so an offset well inside the run is entry data rather than
  // header.
  std::string data(4000, 'z');
  std::string pack = WriteZip("bad.zip", {{"A.TXT", data}});
  // Change one stored byte: the checksum no longer matches.
  std::string bytes = testsupport::ReadFile(pack);
  size_t at = bytes.find("zzzz");
  ASSERT_NE(at, std::string::npos);
  // Offset 100 past the first 'zzzz' lies inside the stored data, since the name A.TXT holds no
  // 'z'.
  bytes[at + 100] = 'y';
  // The changed bytes overwrite the archive at the same path.
  testsupport::WriteTempFile("bad.zip", bytes);
  kes::PackResult result;
  Load(pack, "A.TXT", nullptr, &result);
  EXPECT_EQ(result, kes::PackResult::Failed);

  // A file that is not an archive counts as not found rather than failed, and PackCanOpen refuses
  // it just as it refuses a missing file.
  std::string notZip = testsupport::WriteTempFile("plain.zip", "just text");
  Load(notZip, "A.TXT", nullptr, &result);
  EXPECT_EQ(result, kes::PackResult::NotFound);
  EXPECT_FALSE(kes::PackCanOpen(notZip));
  EXPECT_FALSE(kes::PackCanOpen(testsupport::TempDir() + "missing.zip"));
}

TEST(ResourcePackTest, WildcardsMatchLikeWindowsFileNames) {
  struct Row {
    const char* pattern;
    const char* name;
    bool match;
  } rows[] = {
      {"*", "anything.txt", true},
      {"*.*", "noextension", true},
      {"*.txt", "A.TXT", true},
      {"*.txt", "a.txt.bak", false},
      {"shot???.bmp", "shot001.bmp", true},
      {"shot???.bmp", "shot01.bmp", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"data/*.png", "DATA/x.PNG", true},
      {"", "", true},
      {"", "a", false},
      {"?", "", false},
      {"**a", "bba", true},
  };
  // Matching ignores letter case, '?' takes exactly one character, '*' takes any run including
  // none, and '*.*' also takes names without a dot; an empty pattern matches only an empty name.
  for (const Row& row : rows) {
    EXPECT_EQ(kes::WildcardMatch(row.pattern, row.name), row.match) << row.pattern << " " << row.name;
  }
}

TEST(ResourcePackTest, EnumeratesEntryNamesInArchiveOrder) {
  std::string pack = WriteZip("n.zip", {{"b.png", "1"}, {"a.txt", "2"}, {"c.PNG", "3"}});
  // Names come back as stored, not upper-cased, and the pattern filter ignores case, so c.PNG
  // matches *.png.
  EXPECT_EQ(kes::PackEntryNames(pack), (std::vector<std::string>{"b.png", "a.txt", "c.PNG"}));
  EXPECT_EQ(kes::PackEntryNames(pack, "*.png"), (std::vector<std::string>{"b.png", "c.PNG"}));
}

TEST(ResourcePackTest, PackListAttachesOnceAndSearchesNewestFirst) {
  std::string first = WriteZip("first.zip", {{"SHARED.TXT", "old"}, {"ONLY1.TXT", "one"}});
  std::string second = WriteZip("second.zip", {{"shared.txt", "new"}});
  kes::ResourcePacks packs;
  // Attach takes the pack's path upper-cased; the same path again is refused whatever the
  // password, and so is a missing file, leaving two packs.
  EXPECT_TRUE(packs.Attach(kes::AsciiUpper(first), nullptr));
  EXPECT_FALSE(packs.Attach(kes::AsciiUpper(first), "other"));
  EXPECT_TRUE(packs.Attach(kes::AsciiUpper(second), ""));
  EXPECT_FALSE(packs.Attach(kes::AsciiUpper(testsupport::TempDir() + "missing.zip"), nullptr));
  EXPECT_EQ(packs.Count(), 2u);

  // Loads one name through the list and copies it out; the buffer is freed whether or not anything
  // loaded.
  auto load = [&](const char* name, kes::PackResult* r) {
    void* data = nullptr;
    uint32_t size = 0;
    *r = packs.Load(name, &data, &size);
    std::string text = data ? std::string(static_cast<char*>(data), size) : "";
    std::free(data);
    return text;
  };
  kes::PackResult r;
  // Lookup names may be in any case; shared.txt is in both packs, and the later-attached second
  // one wins.
  EXPECT_EQ(load("Shared.txt", &r), "new");
  EXPECT_EQ(load("only1.txt", &r), "one");
  load("none.txt", &r);
  EXPECT_EQ(r, kes::PackResult::NotFound);

  // Removing by the same upper-cased path uncovers the older pack's entry.
  packs.Remove(kes::AsciiUpper(second));
  EXPECT_EQ(load("shared.txt", &r), "old");
  packs.RemoveAll();
  load("shared.txt", &r);
  EXPECT_EQ(r, kes::PackResult::NotFound);
}

TEST(ResourcePackTest, LongPathsAndPasswordsAreKeptWhole) {
  // Two packs whose paths agree in their first 300 characters, and a
  // password of 100 characters: a path cut to an old fixed buffer would
  // take the second pack for the first, a cut password would not decrypt.
  const std::string folder = std::string(200, 'f') + "/" + std::string(100, 'g') + "/";
  // The empty file is written first so that the long folder exists before zipOpen creates archives
  // in it.
  testsupport::WriteTempFile(folder + "keep", "");
  const std::string password(100, 'p');
  std::string first = WriteZip(folder + "first.zip", {{"A.TXT", "first", false, password.c_str()}});
  std::string second = WriteZip(folder + "second.zip", {{"A.TXT", "second"}});
  // The path runs past 300 characters, so the two pack paths differ only beyond that point.
  ASSERT_GT(first.size(), 300u);
  kes::ResourcePacks packs;
  // second is attached before first, so first, the newer one, answers A.TXT until it is removed.
  EXPECT_TRUE(packs.Attach(kes::AsciiUpper(second), nullptr));
  EXPECT_TRUE(packs.Attach(kes::AsciiUpper(first), password.c_str()));
  EXPECT_EQ(packs.Count(), 2u);
  void* data = nullptr;
  uint32_t size = 0;
  // The entry decrypts only with all 100 password characters.
  ASSERT_EQ(packs.Load("a.txt", &data, &size), kes::PackResult::Loaded);
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "first");
  std::free(data);
  packs.Remove(kes::AsciiUpper(first));
  // Removing by the full long path takes away only that pack.
  EXPECT_EQ(packs.Count(), 1u);
  ASSERT_EQ(packs.Load("a.txt", &data, &size), kes::PackResult::Loaded);
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "second");
  std::free(data);
}

}  // namespace

// ---- The engine's resource operations ----

namespace {

// The engine with its program folder pointed at the test's folder and its
// log in that folder.
class EngineResourceTest : public HeadlessEngineTest {
 protected:
  std::string Load(const char* name, bool* ok = nullptr) {
    // size starts nonzero, so a failed load must reset it to 0; Resource_Free is called on both
    // outcomes, null included.
    uint32_t size = 12345;
    void* data = kes->Resource_Load(name, &size);
    if (ok) *ok = data != nullptr;
    std::string text = data ? std::string(static_cast<char*>(data), size) : std::string();
    if (!data) {
      EXPECT_EQ(size, 0u);
    }
    kes->Resource_Free(data);
    return text;
  }
};

TEST_F(EngineResourceTest, MakePathJoinsTheProgramFolder) {
  const std::string app = testsupport::TempDir();
  struct Row {
    const char* name;
    std::string path;
  } rows[] = {
      {nullptr, app},
      {"data/Font/a.fnt", app + "data/Font/a.fnt"},
      {"data\\Font\\a.fnt", app + "data/Font/a.fnt"},
      {"/x/y", "/x/y"},
      {"\\x\\y", "/x/y"},
      {"C:/x/y", "C:/x/y"},
  };
  // A null name gives the program folder itself; backslashes become '/', and names already
  // absolute, by a leading separator or a drive letter, are kept as they are.
  for (const Row& row : rows)
    EXPECT_EQ(kes->Resource_MakePath(row.name), row.path) << (row.name ? row.name : "null");
  // Long names are kept whole.
  std::string longName = std::string(300, 'n') + "/" + std::string(300, 'm');
  EXPECT_EQ(std::string(kes->Resource_MakePath(longName.c_str())), app + longName);
}

TEST_F(EngineResourceTest, FilesThatAreNotRegularAreRefusedAtOnce) {
  // A FIFO without a writer would block an ordinary open() for ever; a
  // folder or a device is no content either. Each is refused like a missing
  // file, for resources, packs and the ini file alike.
  testsupport::WriteTempFile("data/keep", "");
  // The data folder exists because of the keep file above; the FIFO and the folder are given names
  // that a regular file could have.
  const std::string fifo = testsupport::TempDir() + "data/pipe.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir((testsupport::TempDir() + "data/folder.txt").c_str(), 0700), 0);
  const struct {
    const char* what;
    std::string name;
  } rows[] = {{"a FIFO", "data/pipe.txt"}, {"a folder", "data/folder.txt"}, {"a device", "/dev/zero"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    bool ok = true;
    // Each must fail the way a missing file does and log the usual message, instead of blocking or
    // reading.
    EXPECT_EQ(Load(r.name.c_str(), &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_NE(Log().find("Can't load resource: " + r.name), std::string::npos);
    EXPECT_FALSE(kes->Resource_AttachPack(r.name.c_str()));
    // Pointed at such a file, the ini file reads like an absent one, so the default 42 comes back.
    kes->System_SetStateString(KES_INIFILE, r.name.c_str());
    EXPECT_EQ(kes->Ini_GetInt("S", "k", 42), 42);
    // Clearing the ini file keeps later rows and tests away from it.
    kes->System_SetStateString(KES_INIFILE, nullptr);
  }
}

TEST_F(EngineResourceTest, LoadsDiskFilesWhateverTheLetterCase) {
  // Disk lookups ignore letter case in every path component and accept backslashes and absolute
  // paths.
  testsupport::WriteTempFile("Data/Font/Main.FNT", "font bytes");
  EXPECT_EQ(Load("data/font/main.fnt"), "font bytes");
  EXPECT_EQ(Load("DATA\\FONT\\MAIN.fnt"), "font bytes");
  EXPECT_EQ(Load((testsupport::TempDir() + "data/font/main.fnt").c_str()), "font bytes");
  testsupport::WriteTempFile("empty.bin", "");
  bool ok = false;
  // An empty file still loads: the result is non-null with size 0.
  EXPECT_EQ(Load("empty.bin", &ok), "");
  EXPECT_TRUE(ok);
}

TEST_F(EngineResourceTest, FailureIsLoggedAndReturnsNull) {
  bool ok = true;
  Load("data/none.txt", &ok);
  EXPECT_FALSE(ok);
  // The failure message also becomes the engine's error message.
  EXPECT_STREQ(kes->System_GetErrorMessage(), "Can't load resource: data/none.txt");
  testsupport::WriteTempFile("data/folder/x", "x");
  Load("data/folder", &ok);  // a folder is no file
  EXPECT_FALSE(ok);
  // The log holds exactly the two messages, in order, one line each.
  EXPECT_EQ(Log(), "Can't load resource: data/none.txt\nCan't load resource: data/folder\n");
}

TEST_F(EngineResourceTest, PacksComeBeforeTheDisk) {
  testsupport::WriteTempFile("data/a.txt", "disk a");
  testsupport::WriteTempFile("data/b.txt", "disk b");
  // The pack holds A.TXT under an upper-cased name and c.txt deflated; b.txt exists only on disk.
  WriteZip("Game.zip", {{"DATA/A.TXT", "pack a"}, {"data/c.txt", LongText(), true}});
  ASSERT_TRUE(kes->Resource_AttachPack("Game.zip"));
  // Any spelling of the same full path is the same pack.
  EXPECT_FALSE(kes->Resource_AttachPack("GAME.ZIP", "pw"));
  EXPECT_FALSE(kes->Resource_AttachPack((testsupport::TempDir() + "game.zip").c_str()));
  // A missing file is refused as well.
  EXPECT_FALSE(kes->Resource_AttachPack("missing.zip"));
  EXPECT_FALSE(kes->Resource_AttachPack("data/a.txt"));  // no ZIP archive

  EXPECT_EQ(Load("data/a.txt"), "pack a");
  EXPECT_EQ(Load("data\\a.txt"), "disk a");  // the pack stores '/', so only the disk has it
  EXPECT_EQ(Load("Data/B.txt"), "disk b");
  // The deflated entry is found whatever the case and comes back whole.
  EXPECT_EQ(Load("data/C.TXT"), LongText());
  EXPECT_EQ(Load((testsupport::TempDir() + "data/a.txt").c_str()), "disk a");  // absolute: disk only

  // Removal accepts another spelling of the pack's path, after which the disk copy shows through;
  // the same pack can then be attached again.
  kes->Resource_RemovePack("game.zip");
  EXPECT_EQ(Load("data/a.txt"), "disk a");
  EXPECT_TRUE(kes->Resource_AttachPack("game.zip"));
  kes->Resource_RemoveAllPacks();
  EXPECT_EQ(Load("data/a.txt"), "disk a");
}

TEST_F(EngineResourceTest, PasswordsAndUnreadableEntries) {
  testsupport::WriteTempFile("data/s.txt", "disk secret");
  WriteZip("locked.zip", {{"data/s.txt", "pack secret", true, "pw"}});
  ASSERT_TRUE(kes->Resource_AttachPack("locked.zip", "pw"));
  // With the right password, the pack's entry wins over the disk file of the same name.
  EXPECT_EQ(Load("DATA/S.TXT"), "pack secret");
  kes->Resource_RemoveAllPacks();

  // Without the password the entry is found but cannot be read: the load
  // fails without falling back to the disk.
  ASSERT_TRUE(kes->Resource_AttachPack("locked.zip"));
  bool ok = true;
  Load("data/s.txt", &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Log(), "Can't load resource: data/s.txt\n");
}

TEST_F(EngineResourceTest, EnumeratesFilesAndFoldersWithWildcards) {
  testsupport::WriteTempFile("shots/shot001.bmp", "1");
  testsupport::WriteTempFile("shots/Shot000.BMP", "0");
  testsupport::WriteTempFile("shots/shot12.bmp", "12");
  testsupport::WriteTempFile("shots/other.txt", "o");
  testsupport::WriteTempFile("shots/shotdir.bmp/inner", "d");
  testsupport::WriteTempFile("shots/sub/inner", "s");

  std::vector<std::string> files;
  // Each call without an argument returns the next match, and null once the matches are used up.
  for (char* n = kes->Resource_EnumFiles("shots/shot???.bmp"); n; n = kes->Resource_EnumFiles())
    files.push_back(n);
  EXPECT_EQ(files, (std::vector<std::string>{"Shot000.BMP", "shot001.bmp"}));
  EXPECT_EQ(kes->Resource_EnumFiles(), nullptr);  // the search stays closed

  std::vector<std::string> folders;
  // Folder enumeration accepts a backslash in the pattern and lists neither plain files nor '.'
  // and '..'.
  for (char* n = kes->Resource_EnumFolders("shots\\*"); n; n = kes->Resource_EnumFolders())
    folders.push_back(n);
  EXPECT_EQ(folders, (std::vector<std::string>{"shotdir.bmp", "sub"}));

  // No match and a missing folder both give null straight away.
  EXPECT_EQ(kes->Resource_EnumFiles("shots/*.none"), nullptr);
  EXPECT_EQ(kes->Resource_EnumFiles("nowhere/*"), nullptr);
  // A new wildcard restarts the search.
  ASSERT_NE(kes->Resource_EnumFiles("shots/*.txt"), nullptr);
  // Passing the same wildcard again starts the search over and returns the first match once more.
  EXPECT_STREQ(kes->Resource_EnumFiles("shots/*.txt"), "other.txt");
}

}  // namespace
