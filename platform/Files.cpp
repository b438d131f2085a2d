/*
 * POSIX file helpers for reading, atomic replacement, folder listing and locking. Every reading
 * helper passes its path through ResolvePath; the writing ones never call it. ReplaceFile writes a
 * temporary file named "<name>.tmp<pid>-<n>" beside the target and renames it over the target.
 * RemoveStaleReplaceFiles parses that same name pattern and removes only files whose writing
 * process no longer exists. TryLockFile and ReleaseFileLock form a pair: the lock lives exactly as
 * long as the descriptor it returns.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>

#include "platform/Paths.h"

namespace plat {
namespace {

bool StatResolved(const std::string& path, struct stat& st) {
  // An empty path fails before ResolvePath or stat see it.
  return !path.empty() && stat(ResolvePath(path).c_str(), &st) == 0;
}

// Writes all of `size` bytes, retrying short writes and interruptions.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      // An interrupted write has written nothing, so the same range is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // On a short write the remainder follows: of 10 bytes, a write of 4 leaves 6, which are
    // written from data + 4.
    data += n;
    size -= size_t(n);
  }
  return true;
}

// An interrupted close counts as success, and the descriptor is not closed a second time.
bool CloseChecked(int fd) { return close(fd) == 0 || errno == EINTR; }

std::string FolderOf(const std::string& path) {
  // "save.dat" gives ".", "/x" gives "/", and "a/b/c" gives "a/b".
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Flushes a folder's entry table so that a rename() in it is durable. Best
// effort: some file systems refuse fsync on folders.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The result of fsync is ignored, because some file systems refuse fsync on folders.
  fsync(fd);
  close(fd);
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return StatResolved(path, st) && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return StatResolved(path, st) && S_ISDIR(st.st_mode);
}

bool CreateFolders(const std::string& path) {
  std::string p = ToSlashes(path);
  if (p.empty()) return false;
  for (size_t pos = p.find('/', 1); pos != std::string::npos; pos = p.find('/', pos + 1)) {
    mkdir(p.substr(0, pos).c_str(), 0777);  // failures show in the final check
  }
  mkdir(p.c_str(), 0777);
  struct stat st;
  // Folders that already exist make mkdir fail with EEXIST, which does no harm: only this final
  // check decides the result.
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int OpenRegularFile(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    // EINVAL replaces fstat's errno, so callers can tell a refused file kind apart from a failed
    // open.
    errno = EINVAL;
    return -1;
  }
  // O_NONBLOCK is cleared only after the file is known to be regular, so later reads block as
  // usual.
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  return ReadWholeFileUpTo(path, std::numeric_limits<size_t>::max(), out) == ReadResult::kRead;
}

ReadResult ReadWholeFileUpTo(const std::string& path, size_t most, std::string& out) {
  out.clear();
  if (path.empty()) return ReadResult::kUnreadable;
  int fd = OpenRegularFile(ResolvePath(path));
  if (fd < 0) return ReadResult::kUnreadable;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return ReadResult::kUnreadable;
  }
  // A size of 0 is not trusted (some files report 0 yet have content), so such a file is read
  // until its end and checked in the loop below.
  if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > most) {
    close(fd);
    return ReadResult::kTooLarge;
  }
  if (st.st_size > 0) out.reserve(size_t(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      out.clear();
      return ReadResult::kUnreadable;
    }
    if (n == 0) break;
    // The check is written as most - out.size() so it cannot overflow when most is SIZE_MAX. With
    // most 100 and 90 bytes read, a read of 20 exceeds the 10 left and gives kTooLarge.
    if (size_t(n) > most - out.size()) {
      close(fd);
      out.clear();
      out.shrink_to_fit();
      return ReadResult::kTooLarge;
    }
    out.append(buf, size_t(n));
  }
  close(fd);
  return ReadResult::kRead;
}

bool CopyFileOnce(const std::string& source, const std::string& target) {
  std::string to = ToSlashes(target);
  if (to.empty()) return false;
  struct stat st;
  // Anything already at the target path counts as done, and the source is never read.
  if (stat(to.c_str(), &st) == 0) return true;
  std::string data;
  if (!ReadWholeFile(source, data)) return false;
  int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // EEXIST here means another writer created the target between the stat and the open; it exists,
  // so this counts as success.
  if (fd < 0) return errno == EEXIST;  // someone else created it meanwhile
  bool ok = WriteAll(fd, data.data(), data.size());
  // Each step runs even when an earlier one failed, so the descriptor is always closed.
  ok = fsync(fd) == 0 && ok;
  ok = CloseChecked(fd) && ok;
  if (!ok) unlink(to.c_str());  // our own half-written file, never someone else's
  return ok;
}

bool CanWriteFile(const std::string& folder, const std::string& probeName) {
  std::string path = JoinPath(folder, probeName);
  // An empty probe name is refused before anything is opened.
  if (probeName.empty()) return false;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  static const char kProbe[] = "probe";
  bool ok = WriteAll(fd, kProbe, sizeof kProbe - 1);
  ok = CloseChecked(fd) && ok;
  // Removal is tried even after a failed write, so the probe file does not stay behind.
  ok = unlink(path.c_str()) == 0 && ok;
  return ok;
}

bool ReplaceFile(const std::string& path, const std::string& data) {
  std::string target = ToSlashes(path);
  if (target.empty() || target.back() == '/') return false;
  // A unique temporary name beside the target, so rename() stays within
  // one file system. Created with O_EXCL and the usual 0666 & ~umask.
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  // The process id keeps names apart between processes, and the shared atomic counter keeps them
  // apart between threads, e.g. "save.dat.tmp1234-0". Only EEXIST moves on to the next name; every
  // other failure ends the attempt.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // Keep the permissions of the file being replaced.
  struct stat old;
  // Permissions are copied only from an existing regular file, and fchmod's result is not checked;
  // otherwise the umask mode stays.
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);
  bool ok = WriteAll(fd, data.data(), data.size());
  // A failed write skips fsync, but the descriptor is still closed.
  ok = ok && fsync(fd) == 0;
  ok = CloseChecked(fd) && ok;
  // rename swaps the target in one step, so a reader sees either the old file or the new one. On
  // any failure only the temporary file is removed.
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // The folder is flushed so the rename survives a crash. Its result does not change the answer.
  SyncFolder(FolderOf(target));
  return true;
}

int RemoveStaleReplaceFiles(const std::string& path) {
  const std::string target = ToSlashes(path);
  if (target.empty() || target.back() == '/') return 0;
  const std::string folder = FolderOf(target);
  const size_t slash = target.rfind('/');
  // For "saves/a.dat" the prefix is "a.dat.tmp".
  const std::string prefix = target.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp";
  int removed = 0;
  for (const std::string& name : ListFolder(folder)) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // The process id and the counter, decimal, joined by '-'.
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    // The name must continue with a process id of 1 to 9 digits, one dash and a counter that is
    // not empty. "123-4" passes; "-4", "123-", "1-2-3" and "12a-1" are skipped. Nine digits keep
    // stol within pid_t.
    if (dash == 0 || dash == std::string::npos || dash > 9 || dash + 1 == rest.size() ||
        rest.find_first_not_of("0123456789-") != std::string::npos ||
        rest.find('-', dash + 1) != std::string::npos)
      continue;
    const pid_t pid = pid_t(std::stol(rest.substr(0, dash)));
    // EPERM: the process runs under another user; it is alive all the same.
    if (pid <= 0 || kill(pid, 0) == 0 || errno != ESRCH) continue;
    const std::string file = ResolvePath(folder) + "/" + name;
    struct stat st;
    // lstat does not follow links, so only a regular file with the matching name is unlinked; a
    // link with that name is left alone.
    if (lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(file.c_str()) == 0) ++removed;
  }
  if (removed) ClearPathCache();
  return removed;
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  // An empty path lists the current folder.
  DIR* dir = opendir(ResolvePath(path.empty() ? "." : path).c_str());
  if (!dir) return names;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  // Sorted, because readdir gives its entries in no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

FileLock TryLockFile(const std::string& path, int* fd) {
  *fd = -1;
  // O_CREAT without O_TRUNC makes a missing lock file but leaves an existing one's contents as
  // they are.
  const int f = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (f < 0) return FileLock::kUnavailable;
  int r;
  // An interrupted flock is tried again.
  while ((r = flock(f, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (r != 0) {
    // errno is read before close can change it. EWOULDBLOCK means another open file holds the
    // lock; any other error means the lock cannot be had at all.
    const bool busy = errno == EWOULDBLOCK;
    close(f);
    return busy ? FileLock::kBusy : FileLock::kUnavailable;
  }
  *fd = f;
  return FileLock::kHeld;
}

void ReleaseFileLock(int fd) {
  // Closing the descriptor drops the lock. The -1 that a failed TryLockFile leaves is ignored.
  if (fd >= 0) close(fd);
}

}  // namespace plat
