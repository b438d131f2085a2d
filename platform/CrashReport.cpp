/*
 * Crash-report settings are kept in fixed static buffers ahead of time, so the signal and
 * terminate handlers need no allocation. On the first fault they call the registered pre-error
 * handler once, then let the signal's default action end the process. The snapshot writer builds
 * an uncompressed ZIP by hand: it writes the report to a temporary file beside the target and
 * appends it and each named log as stored entries, noting their CRC, size and offset. It then
 * writes the central directory and end record from those entries.
 */
#include "platform/CrashReport.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace plat {

namespace {

constexpr int kMaxLogs = 8;
constexpr size_t kPathMax = 1024;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Everything the handler needs lives in fixed storage, filled outside a
// fault.
char g_appName[256] = "";
// Paths registered by BT_AddLogFile, in order; only the first g_logCount slots are filled.
char g_logs[kMaxLogs][kPathMax];
int g_logCount = 0;
CrashHandler g_handler = nullptr;
void* g_handlerParam = nullptr;
int g_activityType = 0;
unsigned g_flags = 0;
bool g_installed = false;
// Set by the first fault or uncaught exception, so the pre-error handler runs only once, even when
// reporting itself faults or aborts.
volatile sig_atomic_t g_reporting = 0;
volatile sig_atomic_t g_signal = 0;

void CopyText(char* out, size_t size, const char* text) {
  size_t n = std::strlen(text);
  // Longer text is cut to size-1 bytes so the terminator always fits; size must be at least 1.
  if (n >= size) n = size - 1;
  std::memcpy(out, text, n);
  out[n] = '\0';
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0) {
      // A write interrupted before it wrote anything is retried; a partial write moves the pointer
      // on and loops for the rest.
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= size_t(n);
  }
  return true;
}

bool WriteText(int fd, const char* text) { return WriteAll(fd, text, std::strlen(text)); }

void WriteNumber(int fd, long value) {
  char digits[24];
  int n = 0;
  bool negative = value < 0;
  unsigned long v = negative ? 0ul - unsigned(value) : unsigned(value);
  // Digits come out least significant first and are reversed afterwards: 305 yields 5, 0, 3, which
  // is then written as 305.
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v && n < 22);
  if (negative) digits[n++] = '-';
  char out[24];
  for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  WriteAll(fd, out, size_t(n));
}

const char* SignalName(int sig) {
  switch (sig) {
    case 0: return "uncaught C++ exception";
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (abort)";
    default: return "signal";
  }
}

// ZIP fields are little-endian: Put16(p, 0x1234) stores 0x34 and then 0x12.
void Put16(unsigned char* p, unsigned v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

struct Entry {
  char name[256];
  uint32_t crc = 0;
  uint32_t size = 0;
  uint32_t offset = 0;
};

// Appends one file as a stored entry: a first pass for its CRC and size, a
// second to copy it. False when the file cannot be read (nothing written).
bool AddFile(int zip, uint32_t* offset, const char* path, const char* name, Entry* entry) {
  int in = open(path, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  unsigned char buf[8192];
  uLong crc = crc32(0L, Z_NULL, 0);
  uint32_t size = 0;
  for (;;) {
    const ssize_t n = read(in, buf, sizeof buf);
    // End of file or a read error ends the first pass; the bytes seen up to then fix the entry's
    // CRC and size.
    if (n <= 0) break;
    crc = crc32(crc, buf, uInt(n));
    size += uint32_t(n);
  }
  CopyText(entry->name, sizeof entry->name, name);
  entry->crc = uint32_t(crc);
  entry->size = size;
  entry->offset = *offset;
  const size_t nameLen = std::strlen(entry->name);
  unsigned char header[30] = {};
  Put32(header, 0x04034b50u);
  Put16(header + 4, 10);  // version needed
  Put16(header + 12, 0x21);  // 1 January 1980
  Put32(header + 14, entry->crc);
  Put32(header + 18, size);
  Put32(header + 22, size);
  Put16(header + 26, unsigned(nameLen));
  bool ok = WriteAll(zip, header, sizeof header) && WriteAll(zip, entry->name, nameLen);
  lseek(in, 0, SEEK_SET);
  uint32_t copied = 0;
  while (ok && copied < size) {
    const ssize_t n = read(in, buf, sizeof buf);
    if (n <= 0) break;
    // Bytes beyond the first-pass size are dropped, so a file that grew between the passes still
    // matches the size in its header.
    const uint32_t take = uint32_t(n) > size - copied ? size - copied : uint32_t(n);
    ok = WriteAll(zip, buf, take);
    copied += take;
  }
  close(in);
  // A file that shrank between the passes is padded so the entry keeps its size.
  while (ok && copied < size) {
    ok = WriteAll(zip, "", 1);
    ++copied;
  }
  *offset += uint32_t(sizeof header + nameLen + size);
  return ok;
}

void WriteReport(int fd, int signalNumber) {
  WriteText(fd, "Application: ");
  WriteText(fd, g_appName);
  WriteText(fd, "\nProcess: ");
  WriteNumber(fd, long(getpid()));
  WriteText(fd, "\nError: ");
  WriteText(fd, SignalName(signalNumber));
  WriteText(fd, " (");
  WriteNumber(fd, signalNumber);
  WriteText(fd, ")\nActivity type: ");
  WriteNumber(fd, g_activityType);
  WriteText(fd, "\nFlags: ");
  WriteNumber(fd, long(g_flags));
  WriteText(fd, "\n\nBacktrace:\n");
  void* frames[64];
  const int count = backtrace(frames, 64);
  backtrace_symbols_fd(frames, count, fd);
}

void SignalHandler(int sig) {
  // Later signals, including one raised while the pre-error handler runs, go straight to the
  // default action.
  if (!g_reporting) {
    g_reporting = 1;
    g_signal = sig;
    if (g_handler) g_handler(sig, g_handlerParam);
  }
  // The default action ends the process (with a core where the system
  // makes one).
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void BT_SetAppName(const std::string& name) { CopyText(g_appName, sizeof g_appName, name.c_str()); }

void BT_SetPreErrHandler(CrashHandler handler, void* param) {
  g_handler = handler;
  g_handlerParam = param;
}

void BT_SetActivityType(int type) { g_activityType = type; }
void BT_SetFlags(unsigned flags) { g_flags = flags; }

void BT_AddLogFile(const std::string& path) {
  if (g_logCount >= kMaxLogs || path.size() >= kPathMax) return;
  CopyText(g_logs[g_logCount++], kPathMax, path.c_str());
}

void BT_InstallSehFilter() {
  if (g_installed) return;
  g_installed = true;
  // An alternate stack, so a stack overflow can still be reported.
  static char altStack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = sizeof altStack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_handler = &SignalHandler;
  sigemptyset(&sa.sa_mask);
  // SA_ONSTACK runs the handler on altStack; the disposition stays in place until the handler
  // itself resets it.
  sa.sa_flags = SA_ONSTACK;
  for (int sig : kSignals) sigaction(sig, &sa, nullptr);
}

void BT_CallCppFilter() {
  if (!g_reporting) {
    g_reporting = 1;
    g_signal = 0;
    if (g_handler) g_handler(0, g_handlerParam);
  }
  // abort raises SIGABRT; when the handlers are installed, g_reporting keeps SignalHandler from
  // calling the pre-error handler a second time.
  std::abort();
}

// g_signal stays 0 until a fault is noted, so a snapshot taken outside a fault carries the
// uncaught-exception label.
bool BT_SaveSnapshot(const char* zipPath) { return zipPath && WriteCrashSnapshot(zipPath, g_signal); }

bool WriteCrashSnapshot(const char* zipPath, int signalNumber) {
  // The report goes to a file beside the snapshot first, then into it.
  char reportPath[kPathMax + 16];
  // The target path is cut to kPathMax-1 bytes, which leaves room in reportPath for the .txt
  // suffix.
  CopyText(reportPath, kPathMax, zipPath);
  std::strcat(reportPath, ".txt");
  const int report = open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (report < 0) return false;
  WriteReport(report, signalNumber);
  close(report);

  const int zip = open(zipPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (zip < 0) {
    // When the ZIP cannot be created, the temporary report is removed so nothing is left behind.
    unlink(reportPath);
    return false;
  }
  Entry entries[kMaxLogs + 1];
  int count = 0;
  uint32_t offset = 0;
  // Logs are added only when the report entry was written; a log that cannot be opened is skipped
  // and takes no slot in entries.
  bool ok = AddFile(zip, &offset, reportPath, "report.txt", &entries[count]);
  if (ok) ++count;
  for (int i = 0; ok && i < g_logCount; ++i)
    if (AddFile(zip, &offset, g_logs[i], BaseName(g_logs[i]), &entries[count])) ++count;
  unlink(reportPath);

  // The central directory and its end record.
  const uint32_t directoryStart = offset;
  uint32_t directorySize = 0;
  for (int i = 0; ok && i < count; ++i) {
    const size_t nameLen = std::strlen(entries[i].name);
    unsigned char header[46] = {};
    Put32(header, 0x02014b50u);
    Put16(header + 4, 0x031E);  // made by: Unix, 3.0
    Put16(header + 6, 10);
    Put16(header + 14, 0x21);
    Put32(header + 16, entries[i].crc);
    Put32(header + 20, entries[i].size);
    Put32(header + 24, entries[i].size);
    Put16(header + 28, unsigned(nameLen));
    Put32(header + 38, 0100644u << 16);  // a regular file
    Put32(header + 42, entries[i].offset);
    ok = WriteAll(zip, header, sizeof header) && WriteAll(zip, entries[i].name, nameLen);
    directorySize += uint32_t(sizeof header + nameLen);
  }
  unsigned char end[22] = {};
  Put32(end, 0x06054b50u);
  Put16(end + 8, unsigned(count));
  Put16(end + 10, unsigned(count));
  Put32(end + 12, directorySize);
  Put32(end + 16, directoryStart);
  ok = ok && WriteAll(zip, end, sizeof end);
  // fsync and close run even after a failed write, so the descriptor is always released; any
  // failure makes the result false.
  ok = fsync(zip) == 0 && ok;
  ok = close(zip) == 0 && ok;
  return ok;
}

}  // namespace plat
