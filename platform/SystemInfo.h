// Descriptions of the machine for log headers, read from Linux sources.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

std::string ComputerName();         // host name
std::string OSDescription();        // e.g. "Linux 6.1.0-13-amd64 (Debian GNU/Linux 12 (bookworm))"
std::string LanguageName();         // from LC_ALL / LC_MESSAGES / LANG, e.g. "English (United States)"
std::string ProcessorVendor();      // /proc/cpuinfo vendor_id
std::string ProcessorIdentifier();  // /proc/cpuinfo model name
uint32_t ProcessorMhz();            // /proc/cpuinfo cpu MHz, 0 when unknown
std::string VideoAdapter();         // first display adapter found under /sys (vendor and device)
std::string VideoDriver();          // its kernel driver name, empty when unknown

struct MemoryStatus {  // bytes, 64-bit so that figures above 4 GiB are right
  uint64_t totalPhys, availPhys, totalPageFile, availPageFile;
};
MemoryStatus GetMemoryStatus();  // /proc/meminfo (page file = RAM + swap)

struct OSVersion {
  long major, minor, build;
};
OSVersion GetOSVersion();  // kernel release numbers

// The power supply: mains (or no battery at all), a battery with the charge
// left in percent (-1 when it does not say), or unknown.
struct PowerStatus {
  enum Source { kUnknown, kMains, kBattery } source = kUnknown;
  int percent = -1;
};
PowerStatus GetPowerStatus();

// The readers behind the functions above, taking the texts or folders they
// read, so that they can be checked against fixtures.

// /proc/meminfo text; figures missing from it count as 0. Without
// MemAvailable (old kernels) free + buffers + cached is used.
MemoryStatus ParseMemInfo(const std::string& meminfo);

struct CpuInfo {
  std::string vendor, model;
  uint32_t mhz;  // rounded; 0 when not given
};
CpuInfo ParseCpuInfo(const std::string& cpuinfo);  // the first processor's entry

// A locale name such as "de_DE.UTF-8" or "en_US@euro" as a language name,
// e.g. "German (Germany)"; "C", "POSIX" and "" give "English".
std::string LanguageNameFor(const std::string& locale);

// The value of PRETTY_NAME in an os-release text, unquoted; empty when absent.
std::string OsReleasePrettyName(const std::string& osRelease);

// "6.1.0-13-amd64" -> {6, 1, 0}; missing numbers are 0.
OSVersion ParseKernelRelease(const std::string& release);

struct VideoAdapterInfo {
  bool found = false;
  std::string text = "Unknown";  // e.g. "Intel, PCI 8086:46a6"
  std::string driver;            // kernel driver, empty when unknown
};
// Scans a sysfs tree (normally "/sys/"): the DRM cards first, then the PCI
// devices of the display class (0x03xxxx).
VideoAdapterInfo FindVideoAdapter(const std::string& sysRoot);

}  // namespace plat
