// The save-folder search of the engine front: a folder below one of the
// user's three data folders, created level by level, and accepted when a
// probe file can be written there.
#pragma once
#include <string>

namespace OrvexFramework {

// The three base folders a save folder may lie under (the XDG folders of
// the platform layer).
enum class SaveFolderBase {
  kUserData,    // per-user application data ($XDG_DATA_HOME)
  kCommonData,  // shared application data (first of $XDG_DATA_DIRS)
  kLocalData,   // machine-local data ($XDG_STATE_HOME)
};

// The base folder followed by the sub-path (either separator), every level
// created when missing (an existing level is no error). The answer ends in
// '/'; it is empty when the base folder is unknown.
std::string MakeSaveFolderPath(SaveFolderBase base, const std::string& subPath);

// True when the probe file "writetest.dat" can be created and written in
// the folder; the probe is removed in every case.
bool IsFolderWritable(const std::string& folder);

// The first of the user, common and local folders with the sub-path that is
// writable. When none is, the Warning row "Unable to find suitable folder
// to save data." and the fallback.
std::string FindWritableSaveFolder(const std::string& subPath, const std::string& fallback);

}  // namespace OrvexFramework
