// Feeds arbitrary bytes to the run log as the previous "Log.html": starting a
// run must keep the file well-formed (head first, footer last) and never
// read out of bounds, whatever the old file holds.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/HtmlLog.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::string data;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
    std::fclose(f);
  }
  return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fuzz_htmllog_" + std::to_string(getpid()) + ".html";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  CHtmlLog log;
  const CHtmlLog::SystemTexts texts{"HOST", "Linux", "English", "CPU, ~1 Mhz", "Video", "physical 1.0 mb"};
  log.SetSystemTexts(&texts);
  log.SetFileName(path);
  log.WriteHeader();
  log.Info(std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64));

  const std::string out = ReadAll(path);
  const std::string footer = "</TBODY></TABLE></FONT><FONT color=\"#999999\"></P></FONT></body></html>";
  if (out.compare(0, 8, "<html>\r\n") != 0) std::abort();
  if (out.size() < footer.size() || out.compare(out.size() - footer.size(), footer.size(), footer) != 0) std::abort();
  std::remove(path.c_str());
  return 0;
}
