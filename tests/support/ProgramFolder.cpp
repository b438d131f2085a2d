/*
 * Builds a folder for a child process of its own, in which everything links to the source tree
 * except the executable and the start-up script. The program then runs with extra Lua at the end
 * of GameInit.lua and no shipped file is touched. The folder is not cleared first, so a second
 * call for the same folder throws at the first entry that already exists.
 */
#include "support/ProgramFolder.h"

#include <filesystem>
#include <system_error>

#include "support/test_support.h"

namespace testsupport {

namespace fs = std::filesystem;

std::string MakeProgramFolder(const std::string& program, const std::string& folder,
                              const std::string& initTail) {
  const fs::path root = TempDir() + folder;
  const fs::path source = SourceDir();
  fs::create_directories(root / "data" / "Scripts");
  std::error_code ec;
  // A hard link is tried first, with a copy when linking fails; the copy throws when it fails.
  fs::create_hard_link(program, root / "NelaTarrow", ec);
  if (ec) fs::copy_file(program, root / "NelaTarrow");
  fs::create_symlink(source / "app.ini", root / "app.ini");
  // Scripts is left out here and rebuilt entry by entry below, so GameInit.lua can be a real file
  // while its neighbours stay links.
  for (const fs::directory_entry& e : fs::directory_iterator(source / "data"))
    if (e.path().filename() != "Scripts") fs::create_symlink(e.path(), root / "data" / e.path().filename());
  for (const fs::directory_entry& e : fs::directory_iterator(source / "data" / "Scripts"))
    if (e.path().filename() != "GameInit.lua")
      fs::create_symlink(e.path(), root / "data" / "Scripts" / e.path().filename());
  const std::string init = ReadFile((source / "data" / "Scripts" / "GameInit.lua").string());
  // The shipped script is written back whole with the tail appended, so the tail runs after
  // everything the shipped script does.
  WriteTempFile(folder + "/data/Scripts/GameInit.lua", init + initTail);
  return (root / "NelaTarrow").string();
}

}  // namespace testsupport
