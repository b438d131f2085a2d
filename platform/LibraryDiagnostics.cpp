/*
 * Runs a call with descriptor 2 pointed at an anonymous memory file, then reads that file back,
 * holds back the lines that start with a prefix, and writes the other lines to standard error. The
 * count and first held line stay shared under the mutex until TakeKeptDiagnostics reports them and
 * resets both.
 */
#include "platform/LibraryDiagnostics.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace plat {

namespace {

std::mutex g_lock;
int g_kept = 0;
std::string g_first;  // the first line kept back

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    // On an error or a zero-byte write, the rest of the text is dropped.
    if (n <= 0) return;
    done += size_t(n);
  }
}

}  // namespace

void RunKeepingLinesOff(const char* prefix, const std::function<void()>& call) {
  // Flushing first keeps earlier buffered output out of the caught file.
  std::fflush(stderr);
  const int caught = memfd_create("stderr", MFD_CLOEXEC);
  const int saved = caught >= 0 ? dup(2) : -1;
  if (saved < 0 || dup2(caught, 2) < 0) {
    // Nothing can be caught: the call runs as it is.
    if (saved >= 0) close(saved);
    if (caught >= 0) close(caught);
    call();
    return;
  }
  call();
  // Flushing here sends stdio-buffered output of the call into the memory file before descriptor 2
  // is restored.
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);

  std::string text;
  char buf[4096];
  ssize_t n;
  off_t at = 0;
  // Reads by offset from 0, because the file's own offset stands at its end after the writes.
  while ((n = pread(caught, buf, sizeof buf, at)) > 0) {
    text.append(buf, size_t(n));
    at += n;
  }
  close(caught);

  std::string passed;
  const std::string start = prefix;
  std::lock_guard<std::mutex> hold(g_lock);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(pos, end - pos);
    if (line.compare(0, start.size(), start) == 0) {
      // Only the first held line is stored, with trailing CR and LF cut: "ALSA lib x\r\n" becomes
      // "ALSA lib x".
      if (g_kept++ == 0) g_first = line.substr(0, line.find_last_not_of("\r\n") + 1);
    } else {
      passed += line;
    }
    pos = end;
  }
  WriteAll(2, passed);
}

std::string TakeKeptDiagnostics() {
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_kept == 0) return "";
  const std::string line = "Library diagnostics kept off the terminal: " + std::to_string(g_kept) +
                           (g_kept == 1 ? " line" : " lines") + ", the first: " + g_first;
  g_kept = 0;
  g_first.clear();
  return line;
}

}  // namespace plat
