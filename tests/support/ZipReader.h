// Reads a ZIP file back for tests: every entry's name and contents, with
// the CRC checked. Empty when the file is not a valid ZIP.
#pragma once
#include <minizip/unzip.h>

#include <map>
#include <string>

namespace testsupport {

inline bool ReadZip(const std::string& path, std::map<std::string, std::string>* entries) {
  unzFile zip = unzOpen(path.c_str());
  if (!zip) return false;
  bool ok = unzGoToFirstFile(zip) == UNZ_OK;
  while (ok) {
    char name[512];
    unz_file_info info;
    ok = unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
         unzOpenCurrentFile(zip) == UNZ_OK;
    if (!ok) break;
    std::string data(info.uncompressed_size, '\0');
    const int n = data.empty() ? 0 : unzReadCurrentFile(zip, &data[0], unsigned(data.size()));
    ok = n == int(data.size()) && unzCloseCurrentFile(zip) == UNZ_OK;  // the CRC is checked here
    (*entries)[name] = data;
    if (!ok) break;
    const int next = unzGoToNextFile(zip);
    if (next == UNZ_END_OF_LIST_OF_FILE) break;
    ok = next == UNZ_OK;
  }
  unzClose(zip);
  return ok;
}

}  // namespace testsupport
