// Machine descriptions read from Linux sources, checked against fixtures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/Files.h"
#include "platform/GLInfo.h"
#include "platform/SystemInfo.h"
#include "support/test_support.h"

namespace {

// /proc/meminfo counts in kB, so bytes are kB times 1024. For example, 33554432 kB is 32768 MiB.
constexpr uint64_t kMiB = 1024 * 1024;

// Figures above 4 GiB must not wrap in 32 bits. The page-file figures add swap to physical memory:
// total is 33554432 + 8388608 kB = 40960 MiB, and available is 20971520 + 4194304 kB = 24576 MiB.
TEST(SystemInfo, MemoryFiguresAbove4GiBStayExact) {
  const std::string meminfo =
      "MemTotal:       33554432 kB\n"  // 32 GiB
      "MemFree:         1000000 kB\n"
      "MemAvailable:   20971520 kB\n"  // 20 GiB
      "Buffers:            2344 kB\n"
      "Cached:           137060 kB\n"
      "SwapCached:            0 kB\n"
      "SwapTotal:       8388608 kB\n"  // 8 GiB
      "SwapFree:        4194304 kB\n"  // 4 GiB
      "HugePages_Total:       0\n";
  plat::MemoryStatus m = plat::ParseMemInfo(meminfo);
  EXPECT_EQ(m.totalPhys, 32768 * kMiB);
  EXPECT_EQ(m.availPhys, 20480 * kMiB);
  EXPECT_EQ(m.totalPageFile, (32768 + 8192) * kMiB);
  EXPECT_EQ(m.availPageFile, (20480 + 4096) * kMiB);
}

// Available memory becomes 262144 + 1024 + 261120 = 524288 kB = 512 MiB. With no swap lines, the
// page-file figures equal the physical ones.
TEST(SystemInfo, MemoryWithoutAvailableFigureOrSwap) {
  // Older kernels give no MemAvailable: free + buffers + cached stands in.
  plat::MemoryStatus m =
      plat::ParseMemInfo("MemTotal: 1048576 kB\nMemFree: 262144 kB\nBuffers: 1024 kB\nCached: 261120 kB\n");
  EXPECT_EQ(m.totalPhys, 1024 * kMiB);
  EXPECT_EQ(m.availPhys, 512 * kMiB);
  EXPECT_EQ(m.totalPageFile, 1024 * kMiB);
  EXPECT_EQ(m.availPageFile, 512 * kMiB);

  // Empty input leaves every figure at zero.
  plat::MemoryStatus empty = plat::ParseMemInfo("");
  EXPECT_EQ(empty.totalPhys, 0u);
  EXPECT_EQ(empty.availPageFile, 0u);
}

// Only the block before the first blank line counts, so processor 1's vendor is ignored. Each key
// ends at the first colon, so the "flags" line's extra colon does no harm. The speed is rounded:
// 3799.512 gives 3800.
TEST(SystemInfo, ProcessorFromTheFirstEntry) {
  const std::string cpuinfo =
      "processor\t: 0\n"
      "vendor_id\t: AuthenticAMD\n"
      "model name\t: AMD Ryzen 7 5800X 8-Core Processor\n"
      "cpu MHz\t\t: 3799.512\n"
      "flags\t\t: fpu vme: de\n"
      "\n"
      "processor\t: 1\n"
      "vendor_id\t: Other\n"
      "cpu MHz\t\t: 2200.000\n";
  plat::CpuInfo cpu = plat::ParseCpuInfo(cpuinfo);
  EXPECT_EQ(cpu.vendor, "AuthenticAMD");
  EXPECT_EQ(cpu.model, "AMD Ryzen 7 5800X 8-Core Processor");
  EXPECT_EQ(cpu.mhz, 3800u);

  // An entry without "vendor_id" or "cpu MHz" leaves the vendor empty and the speed zero.
  plat::CpuInfo arm = plat::ParseCpuInfo("processor\t: 0\nBogoMIPS\t: 48.00\n\nHardware\t: BCM2835\n");
  EXPECT_EQ(arm.vendor, "");
  EXPECT_EQ(arm.mhz, 0u);
}

// The language comes before "_" and the territory before "." or "@". An unknown territory such as
// "XX" gives the language alone. "C", "POSIX" and empty input mean English. An unknown language
// returns the locale without its encoding, as in "xx_YY".
TEST(SystemInfo, LanguageNames) {
  struct Case {
    const char* locale;
    const char* name;
  } cases[] = {
      {"en_US.UTF-8", "English (United States)"},
      {"de_DE", "German (Germany)"},
      {"de_AT@euro", "German (Austria)"},
      {"fr_CA.ISO-8859-1", "French (Canada)"},
      {"pt_BR.utf8", "Portuguese (Brazil)"},
      {"es", "Spanish"},
      {"it_XX", "Italian"},
      {"C", "English"},
      {"C.UTF-8", "English"},
      {"POSIX", "English"},
      {"", "English"},
      {"xx_YY.UTF-8", "xx_YY"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::LanguageNameFor(c.locale), c.name) << c.locale;
}

// Quotes around PRETTY_NAME are removed and backslash escapes resolved. A file without PRETTY_NAME
// gives an empty name.
TEST(SystemInfo, OsReleaseAndKernelVersion) {
  EXPECT_EQ(plat::OsReleasePrettyName("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(plat::OsReleasePrettyName("PRETTY_NAME=Arch\\ Linux\n"), "Arch Linux");
  EXPECT_EQ(plat::OsReleasePrettyName("NAME=x\n"), "");

  // Up to three leading dot-separated numbers are read, and reading stops at the first non-digit.
  // Missing parts are zero, a fourth number is ignored, and text with no leading number gives
  // 0.0.0.
  struct Case {
    const char* release;
    long major, minor, build;
  } cases[] = {
      {"6.1.0-13-amd64", 6, 1, 0},
      {"5.15.167.4-microsoft-standard-WSL2", 5, 15, 167},
      {"6.8", 6, 8, 0},
      {"4.19.0+", 4, 19, 0},
      {"garbage", 0, 0, 0},
  };
  for (const Case& c : cases) {
    plat::OSVersion v = plat::ParseKernelRelease(c.release);
    EXPECT_EQ(v.major, c.major) << c.release;
    EXPECT_EQ(v.minor, c.minor) << c.release;
    EXPECT_EQ(v.build, c.build) << c.release;
  }
}

// A small sysfs tree below the temporary folder.
void FakePciDevice(const std::string& root, const std::string& name, const char* cls, const char* vendor,
                   const char* device, const char* driver) {
  // WriteTempFile writes below the temporary folder, so the root must be that folder for the link
  // below to land beside these files.
  const std::string dev = "sys/bus/pci/devices/" + name + "/";
  testsupport::WriteTempFile(dev + "class", std::string(cls) + "\n");
  testsupport::WriteTempFile(dev + "vendor", std::string(vendor) + "\n");
  testsupport::WriteTempFile(dev + "device", std::string(device) + "\n");
  if (driver) {
    plat::CreateFolders(root + "sys/bus/pci/drivers/" + driver);
    // The link from devices/<name>/driver goes up two levels to sys/bus/pci and then into
    // drivers/<driver>, where the target folder was just created.
    ASSERT_EQ(symlink((std::string("../../drivers/") + driver).c_str(), (root + dev + "driver").c_str()), 0);
  }
}

// Only the display-class device (0x03...) is taken. The bridge and network devices are skipped.
// The text ends with "PCI vendor:device" without the 0x prefixes, and the driver is the linked
// folder's name. The root is given here without a trailing slash, and elsewhere with one.
TEST(SystemInfo, VideoAdapterFromPciDisplayClass) {
  const std::string root = testsupport::TempDir();
  FakePciDevice(root, "0000:00:00.0", "0x060000", "0x8086", "0x0d57", nullptr);       // host bridge
  FakePciDevice(root, "0000:00:01.0", "0x020000", "0x1af4", "0x1041", "virtio-pci");  // network
  FakePciDevice(root, "0000:00:02.0", "0x030000", "0x1234", "0x1111", "bochs-drm");
  plat::VideoAdapterInfo info = plat::FindVideoAdapter(root + "sys");
  EXPECT_TRUE(info.found);
  EXPECT_EQ(info.text, "QEMU bochs, PCI 1234:1111");
  EXPECT_EQ(info.driver, "bochs-drm");
}

// DRM cards are consulted before the PCI list. The card without a device file is not taken as an
// adapter, and with no driver link the driver stays empty.
TEST(SystemInfo, VideoAdapterPrefersTheDrmCard) {
  const std::string root = testsupport::TempDir();
  FakePciDevice(root, "0000:00:02.0", "0x030000", "0x1234", "0x1111", nullptr);
  testsupport::WriteTempFile("sys/class/drm/card1/device/vendor", "0x10de\n");
  testsupport::WriteTempFile("sys/class/drm/card1/device/device", "0x2484\n");
  testsupport::WriteTempFile("sys/class/drm/card1-HDMI-A-1/status", "connected\n");
  testsupport::WriteTempFile("sys/class/drm/card0/device/vendor", "0xabcd\n");
  testsupport::WriteTempFile("sys/class/drm/card0/device/device", "0x0001\n");
  plat::VideoAdapterInfo info = plat::FindVideoAdapter(root + "sys/");
  EXPECT_EQ(info.text, "PCI abcd:0001");  // card0 first; a vendor without a name
  EXPECT_EQ(info.driver, "");
}

// With no display device, or no tree at all, the search reports nothing found and the text
// "Unknown".
TEST(SystemInfo, NoVideoAdapterFound) {
  const std::string root = testsupport::TempDir();
  FakePciDevice(root, "0000:00:01.0", "0x020000", "0x1af4", "0x1041", nullptr);
  plat::VideoAdapterInfo info = plat::FindVideoAdapter(root + "sys/");
  EXPECT_FALSE(info.found);
  EXPECT_EQ(info.text, "Unknown");
  EXPECT_EQ(plat::FindVideoAdapter(root + "nothing/").text, "Unknown");
}

TEST(SystemInfo, ThisMachine) {
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  EXPECT_EQ(plat::ComputerName(), host);
  // rfind with position 0 tests that the description starts with "Linux ".
  EXPECT_EQ(plat::OSDescription().rfind("Linux ", 0), 0u) << plat::OSDescription();
  EXPECT_GT(plat::GetOSVersion().major, 2);
  plat::MemoryStatus m = plat::GetMemoryStatus();
  EXPECT_GT(m.totalPhys, 0u);
  EXPECT_LE(m.availPhys, m.totalPhys);
  // The page-file total includes swap, so it is never below physical memory.
  EXPECT_GE(m.totalPageFile, m.totalPhys);
  EXPECT_FALSE(plat::VideoAdapter().empty());
}

// The adapter rows from OpenGL's own texts: the version numbers are the
// leading ones of the version text, never the vendor's that follow.
TEST(SystemInfo, AdapterFromTheOpenGLTexts) {
  // The description is vendor, " OpenGL " and the version text. The driver is the renderer text.
  // The four numbers are the leading dotted ones, with the rest zero. A version text starting with
  // a word gives zeros.
  struct Case {
    const char* version;
    int numbers[4];
  } cases[] = {
      {"4.5 (Core Profile) Mesa 23.2.1", {4, 5, 0, 0}},
      {"4.6.0 NVIDIA 535.54.03", {4, 6, 0, 0}},
      {"3.3.14761 Core Profile Context 21.40.1", {3, 3, 14761, 0}},
      {"3.3", {3, 3, 0, 0}},
      {"Mesa 23.2.1", {0, 0, 0, 0}},
      {"", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const plat::AdapterInfo info = plat::AdapterInfoFromGL("Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", c.version);
    EXPECT_EQ(info.driver, "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(info.description, std::string("Mesa OpenGL ") + c.version);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(info.version[i], c.numbers[i]) << c.version << " #" << i;
    // Two simultaneous textures are reported whatever the version.
    EXPECT_EQ(info.maxSimultaneousTextures, 2);
  }
}

// Asked before any window exists, the OpenGL implementation answers as the
// game's own device will (here the test's offscreen driver), and is asked
// only once.
TEST(SystemInfo, OpenGLIsAskedThroughAWindowOfItsOwn) {
  plat::AdapterInfo first, second;
  ASSERT_TRUE(plat::ProbeOpenGL(&first));
  EXPECT_FALSE(first.driver.empty());
  EXPECT_NE(first.description.find(" OpenGL "), std::string::npos) << first.description;
  EXPECT_GE(first.version[0], 3);
  // The second probe must report the same driver and description as the first.
  ASSERT_TRUE(plat::ProbeOpenGL(&second));
  EXPECT_EQ(second.driver, first.driver);
  EXPECT_EQ(second.description, first.description);
}

}  // namespace
