// File state of the engine object: attached packs, the running file search,
// and the buffers that Resource_MakePath and Ini_GetString return.
#pragma once
#include <string>
#include <vector>

struct kesResourcePack {
  std::string path;      // full path, upper case
  std::string password;  // empty = none
};

struct kesFileState {
  std::string madePath;            // result of Resource_MakePath
  std::string iniString;           // result of Ini_GetString
  std::vector<kesResourcePack> packs;  // newest first
  // File search shared by Resource_EnumFiles and Resource_EnumFolders.
  bool searching = false;
  std::string searchFolder;
  std::string searchPattern;
  std::vector<std::string> searchEntries;
  size_t searchIndex = 0;
  std::string foundName;           // name returned by the last enumeration
};
