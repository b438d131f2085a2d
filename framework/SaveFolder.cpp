/*
 * Builds save-folder paths under the platform's three data folders and picks the first writable
 * one. FindWritableSaveFolder tries the bases in a fixed order. It builds each path with
 * MakeSaveFolderPath, which creates the folders on the way, and then tests the folder with
 * IsFolderWritable.
 */
#include "framework/SaveFolder.h"

#include "base/HtmlLog.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace OrvexFramework {

namespace {

std::string BaseFolder(SaveFolderBase base) {
  switch (base) {
    case SaveFolderBase::kUserData:
      return plat::UserDataFolder();
    case SaveFolderBase::kCommonData:
      return plat::CommonDataFolder();
    case SaveFolderBase::kLocalData:
      return plat::LocalDataFolder();
  }
  // Reached only for a value outside the enumerators. The empty answer makes callers treat the
  // base as unknown.
  return std::string();
}

}  // namespace

std::string MakeSaveFolderPath(SaveFolderBase base, const std::string& subPath) {
  std::string path = BaseFolder(base);
  if (path.empty()) return path;
  if (path.back() != '/') path += '/';
  // The base folder itself is created when the caller asked for it with
  // its create flag.
  plat::CreateFolders(path);
  std::string sub = plat::ToSlashes(subPath);
  if (!sub.empty() && sub.back() != '/') sub += '/';
  size_t start = 0;
  // The trailing '/' added above means find always succeeds, so end is never npos. For example,
  // "a/b//c" becomes "a/b//c/": the levels a, b and c are appended and created one at a time, the
  // empty level is skipped, and the result is base + "a/b/c/".
  while (start < sub.size()) {
    const size_t end = sub.find('/', start);
    const std::string level = sub.substr(start, end - start);
    start = end + 1;
    if (level.empty()) continue;
    path += level + '/';
    plat::CreateFolders(path);  // an existing level is no error
  }
  return path;
}

bool IsFolderWritable(const std::string& folder) { return plat::CanWriteFile(folder, "writetest.dat"); }

std::string FindWritableSaveFolder(const std::string& subPath, const std::string& fallback) {
  static const SaveFolderBase kOrder[] = {SaveFolderBase::kUserData, SaveFolderBase::kCommonData,
                                          SaveFolderBase::kLocalData};
  for (SaveFolderBase base : kOrder) {
    const std::string folder = MakeSaveFolderPath(base, subPath);
    if (!folder.empty() && IsFolderWritable(folder)) return folder;
  }
  CHtmlLog::GetInstance()->Warning("Unable to find suitable folder to save data.");
  return fallback;
}

}  // namespace OrvexFramework
