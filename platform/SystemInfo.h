// Descriptions of the machine for log headers, read from Linux sources.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

std::string ComputerName();   // host name
std::string OSDescription();  // e.g. "Linux 6.1.0-13-amd64 (Debian GNU/Linux 12 (bookworm))"
std::string LanguageName();   // from LC_ALL / LC_MESSAGES / LANG, e.g. "English (United States)"
std::string ProcessorVendor();      // /proc/cpuinfo vendor_id
std::string ProcessorIdentifier();  // /proc/cpuinfo model name
uint32_t ProcessorMhz();            // /proc/cpuinfo cpu MHz, 0 when unknown
std::string VideoAdapter();  // first display adapter found under /sys (vendor and device)
std::string VideoDriver();   // its kernel driver name, empty when unknown

struct MemoryStatus {  // bytes, 64-bit so that figures above 4 GiB are right
  uint64_t totalPhys, availPhys, totalPageFile, availPageFile;
};
MemoryStatus GetMemoryStatus();  // /proc/meminfo (page file = RAM + swap)

struct OSVersion { long major, minor, build; };
OSVersion GetOSVersion();  // kernel release numbers

}  // namespace plat
