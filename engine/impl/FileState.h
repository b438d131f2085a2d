// File state of the engine object: attached packs, the running file search,
// and the texts that Resource_MakePath, Ini_GetString and the file
// enumeration return. Paths and names are kept whole, whatever their length:
// a cut path could name a different file.
#pragma once
#include <string>
#include <vector>

#include "engine/ResourcePack.h"

constexpr size_t kKesIniStringSize = 256;  // Ini_GetString's values: at most 255 characters

struct kesFoundEntry {
  std::string name;
  bool folder;
};

struct kesFileState {
  std::string madePath;                    // result of Resource_MakePath
  char iniString[kKesIniStringSize] = {};  // result of Ini_GetString
  kes::ResourcePacks packs;                // newest first
  // File search shared by Resource_EnumFiles and Resource_EnumFolders:
  // the matching entries of the folder, sorted, and the next one to hand out.
  bool searching = false;
  std::vector<kesFoundEntry> searchEntries;
  size_t searchIndex = 0;
  std::string foundName;  // name returned by the last enumeration
};
