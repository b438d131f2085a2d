/*
 * Gathers machine facts for log headers from Linux sources: /proc files, os-release, uname, the
 * locale environment, sysfs and SDL's power query. Each public reader fetches its text or folder
 * and hands it to a parser that takes plain input (ParseMemInfo, ParseCpuInfo, LanguageNameFor,
 * OsReleasePrettyName, ParseKernelRelease, FindVideoAdapter), so the parsing can be checked
 * against fixtures. The line-based parsers share ForEachField and Trim. The video search walks the
 * DRM cards, then the PCI display devices, through PciIds and DescribePci. Nothing is kept between
 * calls: every reader reads its source again each time.
 */
#include "platform/SystemInfo.h"

#include <SDL.h>
#include <limits.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Files.h"

namespace plat {
namespace {

struct NamePair {
  const char* code;
  const char* name;
};

// Language codes to names. Lookup matches exactly, so LanguageNameFor lowercases the code before
// searching.
const NamePair kLanguages[] = {
    {"ar", "Arabic"},    {"bg", "Bulgarian"},  {"ca", "Catalan"},   {"cs", "Czech"},      {"da", "Danish"},
    {"de", "German"},    {"el", "Greek"},      {"en", "English"},   {"es", "Spanish"},    {"et", "Estonian"},
    {"fi", "Finnish"},   {"fr", "French"},     {"he", "Hebrew"},    {"hi", "Hindi"},      {"hr", "Croatian"},
    {"hu", "Hungarian"}, {"id", "Indonesian"}, {"is", "Icelandic"}, {"it", "Italian"},    {"ja", "Japanese"},
    {"ko", "Korean"},    {"lt", "Lithuanian"}, {"lv", "Latvian"},   {"nb", "Norwegian"},  {"nl", "Dutch"},
    {"nn", "Norwegian"}, {"no", "Norwegian"},  {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},
    {"ru", "Russian"},   {"sk", "Slovak"},     {"sl", "Slovenian"}, {"sr", "Serbian"},    {"sv", "Swedish"},
    {"th", "Thai"},      {"tr", "Turkish"},    {"uk", "Ukrainian"}, {"vi", "Vietnamese"}, {"zh", "Chinese"},
};

// Country codes, matched after LanguageNameFor uppercases the part that follows '_' or '-'.
const NamePair kCountries[] = {
    {"AR", "Argentina"},     {"AT", "Austria"},      {"AU", "Australia"},     {"BE", "Belgium"},
    {"BG", "Bulgaria"},      {"BR", "Brazil"},       {"CA", "Canada"},        {"CH", "Switzerland"},
    {"CL", "Chile"},         {"CN", "China"},        {"CO", "Colombia"},      {"CZ", "Czech Republic"},
    {"DE", "Germany"},       {"DK", "Denmark"},      {"EE", "Estonia"},       {"EG", "Egypt"},
    {"ES", "Spain"},         {"FI", "Finland"},      {"FR", "France"},        {"GB", "United Kingdom"},
    {"GR", "Greece"},        {"HK", "Hong Kong"},    {"HR", "Croatia"},       {"HU", "Hungary"},
    {"ID", "Indonesia"},     {"IE", "Ireland"},      {"IL", "Israel"},        {"IN", "India"},
    {"IS", "Iceland"},       {"IT", "Italy"},        {"JP", "Japan"},         {"KR", "Korea"},
    {"LI", "Liechtenstein"}, {"LT", "Lithuania"},    {"LU", "Luxembourg"},    {"LV", "Latvia"},
    {"MX", "Mexico"},        {"NL", "Netherlands"},  {"NO", "Norway"},        {"NZ", "New Zealand"},
    {"PL", "Poland"},        {"PT", "Portugal"},     {"RO", "Romania"},       {"RS", "Serbia"},
    {"RU", "Russia"},        {"SA", "Saudi Arabia"}, {"SE", "Sweden"},        {"SG", "Singapore"},
    {"SI", "Slovenia"},      {"SK", "Slovakia"},     {"TH", "Thailand"},      {"TR", "Turkey"},
    {"TW", "Taiwan"},        {"UA", "Ukraine"},      {"US", "United States"}, {"VN", "Vietnam"},
    {"ZA", "South Africa"},
};

struct VendorName {
  unsigned id;
  const char* name;
};

// Vendor names for DescribePci. A vendor id that is not listed still yields the numeric text.
const VendorName kVendors[] = {
    {0x8086, "Intel"},       {0x1002, "AMD"},
    {0x1022, "AMD"},         {0x10de, "NVIDIA"},
    {0x15ad, "VMware"},      {0x1af4, "Red Hat virtio"},
    {0x1b36, "Red Hat QXL"}, {0x1234, "QEMU bochs"},
    {0x80ee, "VirtualBox"},  {0x1414, "Microsoft Hyper-V"},
    {0x102b, "Matrox"},      {0x1a03, "ASPEED"},
};

// Linear, case-sensitive scan. It returns null for any code not in the table; no entry is empty,
// so an empty code also gives null.
template <size_t N>
const char* Lookup(const NamePair (&table)[N], const std::string& code) {
  for (const NamePair& p : table) {
    if (code == p.code) return p.name;
  }
  return nullptr;
}

std::string ReadText(const std::string& path) {
  std::string text;
  ReadWholeFile(path, text);
  return text;
}

// Strips spaces, tabs, CR and LF from both ends. Text made only of those characters gives the
// empty string.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Calls `fn(key, value)` for every "key: value" line up to the first blank
// line (or the end when `firstBlockOnly` is false). Keys and values are trimmed.
template <typename Fn>
void ForEachField(const std::string& text, bool firstBlockOnly, Fn fn) {
  size_t pos = 0;
  bool seen = false;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // After the last line pos can be size() + 1, which ends the loop.
    pos = end + 1;
    // A blank line before any field is skipped even in first-block mode, so leading blank lines do
    // not end the scan.
    if (Trim(line).empty()) {
      if (firstBlockOnly && seen) return;  // a blank line after fields ends the entry
      continue;
    }
    // Only the first colon splits the line, so a value may itself contain colons. Lines without a
    // colon are ignored.
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    fn(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    seen = true;
  }
}

// "24729976 kB" -> bytes. Integers only, so the locale never matters.
uint64_t ParseKb(const std::string& value) {
  // strtoull stops at the first non-digit: "24729976 kB" gives 24729976, times 1024 = 25323495424
  // bytes. A figure without "kB" is taken as bytes.
  uint64_t n = std::strtoull(value.c_str(), nullptr, 10);
  return value.find("kB") != std::string::npos ? n * 1024 : n;
}

// "2100.000" -> 2100, "1799.6" -> 1800; parsed by hand to stay out of the locale.
uint32_t ParseMhz(const std::string& value) {
  uint64_t whole = 0;
  size_t i = 0;
  // Reads the integer digits only. A figure past UINT32_MAX gives 0, the unknown value.
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    whole = whole * 10 + unsigned(value[i] - '0');
    if (whole > UINT32_MAX) return 0;
  }
  // Rounds on the first decimal alone: "1799.6" gives 1799 + 1 = 1800, "2100.000" stays 2100, and
  // "1799.45" stays 1799.
  if (i + 1 < value.size() && value[i] == '.' && value[i + 1] >= '5' && value[i + 1] <= '9') ++whole;
  return whole > UINT32_MAX ? 0 : uint32_t(whole);
}

unsigned ParseHex(const std::string& text, bool& ok) {
  std::string t = Trim(text);
  char* end = nullptr;
  // Base 16 also accepts a leading "0x". ok is true only when the trimmed text is non-empty and
  // strtoul consumed all of it.
  unsigned long v = std::strtoul(t.c_str(), &end, 16);
  ok = !t.empty() && end && *end == '\0';
  return unsigned(v);
}

std::string Basename(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LinkTarget(const std::string& path) {
  char buf[PATH_MAX];
  // readlink adds no terminator, so the returned length builds the string. A missing link or an
  // error gives empty text.
  ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
  if (n <= 0) return "";
  return std::string(buf, size_t(n));
}

std::string DescribePci(unsigned vendor, unsigned device) {
  char ids[32];
  // Ids are masked to 16 bits, so the text is always "PCI " plus two four-digit groups. Example:
  // "Intel, PCI 8086:46a6" for a listed vendor, and only "PCI abcd:0001" for an unlisted one.
  std::snprintf(ids, sizeof ids, "PCI %04x:%04x", vendor & 0xFFFF, device & 0xFFFF);
  for (const VendorName& v : kVendors) {
    if (v.id == vendor) return std::string(v.name) + ", " + ids;
  }
  return ids;
}

// The PCI ids of a device folder; true when it (or, for devices on a bus
// below PCI such as virtio, its parent) is a PCI device with ids.
bool PciIds(const std::string& dev, unsigned& vendor, unsigned& device) {
  // Tries the device folder, then its parent. A folder whose subsystem link exists but does not
  // end in "pci" is skipped. A folder with no readable link is still tried, and it succeeds only
  // when both its vendor and device files parse as hex.
  for (const std::string& d : {dev, dev + "/.."}) {
    std::string subsystem = LinkTarget(d + "/subsystem");
    if (!subsystem.empty() && Basename(subsystem) != "pci") continue;
    bool okV = false, okD = false;
    vendor = ParseHex(ReadText(d + "/vendor"), okV);
    device = ParseHex(ReadText(d + "/device"), okD);
    if (okV && okD) return true;
  }
  return false;
}

bool IsCardName(const std::string& name) {
  // Needs "card" followed by at least one character, all of them digits: "card0" passes, while
  // "card", "card0-DP-1" and "renderD128" fail.
  if (name.size() <= 4 || name.compare(0, 4, "card") != 0) return false;
  return std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Used only on names IsCardName accepted. The numeric sort puts card2 before card10, which a
// string sort would not.
uint32_t CardNumber(const std::string& name) { return uint32_t(std::strtoul(name.c_str() + 4, nullptr, 10)); }

}  // namespace

MemoryStatus ParseMemInfo(const std::string& meminfo) {
  uint64_t total = 0, available = 0, free = 0, buffers = 0, cached = 0, swapTotal = 0, swapFree = 0;
  bool haveAvailable = false;
  ForEachField(meminfo, false, [&](const std::string& key, const std::string& value) {
    if (key == "MemTotal")
      total = ParseKb(value);
    else if (key == "MemAvailable")
      available = ParseKb(value), haveAvailable = true;
    else if (key == "MemFree")
      free = ParseKb(value);
    else if (key == "Buffers")
      buffers = ParseKb(value);
    else if (key == "Cached")
      cached = ParseKb(value);
    else if (key == "SwapTotal")
      swapTotal = ParseKb(value);
    else if (key == "SwapFree")
      swapFree = ParseKb(value);
  });
  // Fallback for text without MemAvailable. The sum is capped at MemTotal, so available never
  // exceeds total.
  if (!haveAvailable) available = std::min(total, free + buffers + cached);
  // The page-file figures add swap: total + SwapTotal, and available + SwapFree.
  return MemoryStatus{total, available, total + swapTotal, available + swapFree};
}

CpuInfo ParseCpuInfo(const std::string& cpuinfo) {
  CpuInfo info{"", "", 0};
  // Reads only the first block, so in multi-processor text the first processor's values win.
  // Missing keys leave "" and 0.
  ForEachField(cpuinfo, true, [&](const std::string& key, const std::string& value) {
    if (key == "vendor_id")
      info.vendor = value;
    else if (key == "model name")
      info.model = value;
    else if (key == "cpu MHz")
      info.mhz = ParseMhz(value);
  });
  return info;
}

std::string LanguageNameFor(const std::string& locale) {
  // Drops the codeset and the modifier: "de_DE.UTF-8" gives "de_DE", "sr_RS@latin" gives "sr_RS",
  // and "C.UTF-8" gives "C".
  std::string name = locale.substr(0, locale.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return "English";
  size_t sep = name.find_first_of("_-");
  std::string lang = name.substr(0, sep);
  std::string country = sep == std::string::npos ? "" : name.substr(sep + 1);
  for (char& c : lang) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : country) c = char(std::toupper(static_cast<unsigned char>(c)));
  const char* language = Lookup(kLanguages, lang);
  // An unknown language returns the stripped name as given, e.g. "xx_YY".
  if (!language) return name;
  const char* land = Lookup(kCountries, country);
  // Traced: "de_DE" gives lang "de" and country "DE", so "German (Germany)"; "pt-br" gives
  // "Portuguese (Brazil)". "en" alone, or an unlisted country, gives only the language.
  return land ? std::string(language) + " (" + land + ")" : language;
}

std::string OsReleasePrettyName(const std::string& osRelease) {
  size_t pos = 0;
  while (pos < osRelease.size()) {
    size_t end = osRelease.find('\n', pos);
    if (end == std::string::npos) end = osRelease.size();
    std::string line = Trim(osRelease.substr(pos, end - pos));
    pos = end + 1;
    // Lines are trimmed first, so indented entries count. Only the first PRETTY_NAME line is used.
    if (line.compare(0, 12, "PRETTY_NAME=") != 0) continue;
    std::string value = line.substr(12);
    // Removes a matching pair of single or double quotes around the whole value; mismatched quotes
    // stay.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
      value = value.substr(1, value.size() - 2);
    }
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
      // A backslash is dropped and the character after it is kept, so \" becomes ". A lone
      // backslash at the very end stays.
      if (value[i] == '\\' && i + 1 < value.size()) ++i;  // shell-style escape
      out += value[i];
    }
    return out;
  }
  return "";
}

OSVersion ParseKernelRelease(const std::string& release) {
  long parts[3] = {0, 0, 0};
  size_t i = 0;
  // Reads up to three dot-separated numbers and stops at the first other character:
  // "6.1.0-13-amd64" gives {6, 1, 0}, "5.15" gives {5, 15, 0}, and text not starting with a digit
  // gives {0, 0, 0}.
  for (int k = 0; k < 3; ++k) {
    if (i >= release.size() || release[i] < '0' || release[i] > '9') break;
    long v = 0;
    while (i < release.size() && release[i] >= '0' && release[i] <= '9') {
      // Once the value reaches 100000000, further digits are still consumed but no longer change
      // it, so long numbers cannot overflow.
      if (v < 100000000) v = v * 10 + (release[i] - '0');
      ++i;
    }
    parts[k] = v;
    if (i >= release.size() || release[i] != '.') break;
    ++i;
  }
  return OSVersion{parts[0], parts[1], parts[2]};
}

VideoAdapterInfo FindVideoAdapter(const std::string& sysRoot) {
  // Adds the trailing '/' when it is missing. An empty root stays empty, so the paths become
  // relative to the working folder.
  std::string root = sysRoot.empty() || sysRoot.back() == '/' ? sysRoot : sysRoot + "/";
  VideoAdapterInfo info;

  std::vector<std::string> cards;
  for (const std::string& name : ListFolder(root + "class/drm")) {
    if (IsCardName(name)) cards.push_back(name);
  }
  // The numeric order makes the lowest-numbered card with PCI ids win.
  std::sort(cards.begin(), cards.end(),
            [](const std::string& a, const std::string& b) { return CardNumber(a) < CardNumber(b); });
  VideoAdapterInfo firstWithoutIds;
  for (const std::string& card : cards) {
    std::string dev = root + "class/drm/" + card + "/device";
    std::string driver = Basename(LinkTarget(dev + "/driver"));
    unsigned vendor = 0, device = 0;
    // The driver comes from the card's own device link, read before the id check.
    if (PciIds(dev, vendor, device)) {
      info.found = true;
      info.text = DescribePci(vendor, device);
      info.driver = driver;
      return info;
    }
    // A card without ids is kept only as a fallback and only when it has a driver; its text is the
    // driver name. Any PCI display device found below takes precedence over it.
    if (!firstWithoutIds.found && !driver.empty()) {
      firstWithoutIds.found = true;
      firstWithoutIds.text = driver;
      firstWithoutIds.driver = driver;
    }
  }

  for (const std::string& name : ListFolder(root + "bus/pci/devices")) {
    std::string dev = root + "bus/pci/devices/" + name;
    bool ok = false;
    unsigned cls = ParseHex(ReadText(dev + "/class"), ok);
    // A class such as 0x030000 shifted right by 16 gives 0x03, the display class. Unparsable
    // classes and other classes are skipped.
    if (!ok || (cls >> 16) != 0x03) continue;
    unsigned vendor = 0, device = 0;
    if (!PciIds(dev, vendor, device)) continue;
    info.found = true;
    info.text = DescribePci(vendor, device);
    info.driver = Basename(LinkTarget(dev + "/driver"));
    return info;
  }
  // When nothing with ids was found, returns the DRM fallback, else the default with found false
  // and text "Unknown".
  return firstWithoutIds.found ? firstWithoutIds : info;
}

std::string ComputerName() {
  char buf[256] = {};
  // The zeroed buffer and the size - 1 keep the name terminated even when gethostname truncates
  // it. A failure gives "".
  if (gethostname(buf, sizeof buf - 1) != 0) return "";
  return buf;
}

std::string OSDescription() {
  utsname u;
  std::string text = "Linux";
  // A failed uname leaves plain "Linux". /usr/lib/os-release is read only when /etc/os-release
  // yields no pretty name.
  if (uname(&u) == 0) text = std::string(u.sysname) + " " + u.release;
  std::string pretty = OsReleasePrettyName(ReadText("/etc/os-release"));
  if (pretty.empty()) pretty = OsReleasePrettyName(ReadText("/usr/lib/os-release"));
  if (!pretty.empty()) text += " (" + pretty + ")";
  return text;
}

std::string LanguageName() {
  // The first variable that is set and non-empty wins, in this order. When none is, the empty
  // locale gives "English".
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && v[0]) return LanguageNameFor(v);
  }
  return LanguageNameFor("");
}

// Each of these reads and parses /proc/cpuinfo again on every call.
std::string ProcessorVendor() { return ParseCpuInfo(ReadText("/proc/cpuinfo")).vendor; }
std::string ProcessorIdentifier() { return ParseCpuInfo(ReadText("/proc/cpuinfo")).model; }

uint32_t ProcessorMhz() {
  uint32_t mhz = ParseCpuInfo(ReadText("/proc/cpuinfo")).mhz;
  if (mhz == 0) {
    // Processors whose cpuinfo has no speed (many ARM ones): the cpufreq maximum, in kHz.
    std::string khz = Trim(ReadText("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
    // Rounds kHz to MHz: 2400000 + 500 gives 2400, and 1799500 gives 1800. An unreadable or empty
    // file parses as 0 and stays 0.
    mhz = uint32_t((std::strtoull(khz.c_str(), nullptr, 10) + 500) / 1000);
  }
  return mhz;
}

// Each call scans sysfs anew, so the adapter and the driver come from separate scans.
std::string VideoAdapter() { return FindVideoAdapter("/sys/").text; }
std::string VideoDriver() { return FindVideoAdapter("/sys/").driver; }

MemoryStatus GetMemoryStatus() { return ParseMemInfo(ReadText("/proc/meminfo")); }

OSVersion GetOSVersion() {
  utsname u;
  // A failed uname gives {0, 0, 0}.
  if (uname(&u) != 0) return OSVersion{0, 0, 0};
  return ParseKernelRelease(u.release);
}

PowerStatus GetPowerStatus() {
  PowerStatus status;
  int percent = -1;
  // SDL fills in percent, but it is kept only on battery; mains and unknown sources report -1.
  switch (SDL_GetPowerInfo(nullptr, &percent)) {
    case SDL_POWERSTATE_NO_BATTERY:
    // Charging or charged counts as mains, the same as having no battery.
    case SDL_POWERSTATE_CHARGING:
    case SDL_POWERSTATE_CHARGED:
      status.source = PowerStatus::kMains;
      break;
    case SDL_POWERSTATE_ON_BATTERY:
      status.source = PowerStatus::kBattery;
      status.percent = percent;
      break;
    // The unknown state, and any other value, leave kUnknown.
    default:
      break;
  }
  return status;
}

}  // namespace plat
