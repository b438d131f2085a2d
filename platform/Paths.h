// Path handling for content written for a Windows file system: both
// separators, and file names whose letter case differs from the disk.
#pragma once
#include <string>

namespace plat {

// Turns every '\' into '/'.
std::string ToSlashes(const std::string& path);

// Resolves a path for reading. Backslashes become slashes; when the exact
// path does not exist, every component is matched case-insensitively
// against its folder's listing (listings are cached). Returns the path of
// the existing file or folder, or the slash-converted input when nothing
// matches (so that the caller's open fails in the ordinary way).
std::string ResolvePath(const std::string& path);

// Forgets the cached folder listings (after files were created or removed
// behind the resolver's back).
void ClearPathCache();

// The folder of the running executable (/proc/self/exe), ending in '/'.
std::string ProgramFolder();
// Tests that run the whole program in-process give it a program folder of
// their own (ending in '/' is added when missing); the empty text restores
// the executable's folder.
void SetProgramFolderOverride(const std::string& folder);

// Per-user application data: $XDG_DATA_HOME, else ~/.local/share; ends in '/'.
std::string UserDataFolder();
// Shared application data: first entry of $XDG_DATA_DIRS, else /usr/local/share; ends in '/'.
std::string CommonDataFolder();
// Local (machine-specific) data: $XDG_STATE_HOME, else ~/.local/state; ends in '/'.
std::string LocalDataFolder();

// Joins a folder (with or without a trailing separator) and a sub-path given
// with either separator; the result uses '/'.
std::string JoinPath(const std::string& folder, const std::string& sub);

}  // namespace plat
