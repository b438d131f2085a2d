// File state of the engine object: attached packs, the running file search,
// and the fixed buffers that Resource_MakePath, Ini_GetString and the file
// enumeration return (texts longer than a buffer are cut, never overrun).
#pragma once
#include <string>
#include <vector>

#include "engine/ResourcePack.h"

constexpr size_t kKesMaxPath = 260;        // path buffers, terminator included
constexpr size_t kKesIniStringSize = 256;  // Ini_GetString's buffer

struct kesFoundEntry {
  std::string name;
  bool folder;
};

struct kesFileState {
  char madePath[kKesMaxPath] = {};         // result of Resource_MakePath
  char iniString[kKesIniStringSize] = {};  // result of Ini_GetString
  kes::ResourcePacks packs;                // newest first
  // File search shared by Resource_EnumFiles and Resource_EnumFolders:
  // the matching entries of the folder, sorted, and the next one to hand out.
  bool searching = false;
  std::vector<kesFoundEntry> searchEntries;
  size_t searchIndex = 0;
  char foundName[kKesMaxPath] = {};  // name returned by the last enumeration
};
