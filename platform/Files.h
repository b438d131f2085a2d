// File helpers over POSIX. Every reading helper goes through ResolvePath.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace plat {

bool FileExists(const std::string& path);    // a regular file (resolved)
bool FolderExists(const std::string& path);  // a directory (resolved)

// mkdir -p; true when the folder exists afterwards.
bool CreateFolders(const std::string& path);

// Opens a regular file for reading (the path as given, not resolved) and
// returns its descriptor, or -1. Anything else (a FIFO, a device, a folder,
// a socket) is refused at once without blocking (errno EINVAL), so a
// reader can never wait for a writer that does not come.
int OpenRegularFile(const std::string& path);

// Reads a whole regular file (resolved path); false when it cannot be read
// or is not a regular file.
bool ReadWholeFile(const std::string& path, std::string& out);

// ReadWholeFile for a file of at most `most` bytes: a larger one is not
// read (its size is looked at first, and the reading stops once past
// `most` should the file grow meanwhile), and `out` is left empty.
enum class ReadResult { kRead, kUnreadable, kTooLarge };
ReadResult ReadWholeFileUpTo(const std::string& path, size_t most, std::string& out);

// Copies source to target only when target does not exist yet; never
// truncates an existing target (O_CREAT|O_EXCL). True when the target
// exists afterwards (copied now or already there).
bool CopyFileOnce(const std::string& source, const std::string& target);

// Write probe: creates, writes and removes the named file in the folder.
// True when all of that worked.
bool CanWriteFile(const std::string& folder, const std::string& probeName);

// Replaces a file's contents atomically: writes a temporary file beside it,
// checks every write, flushes, then rename()s it over the target. The old
// file survives any failure.
bool ReplaceFile(const std::string& path, const std::string& data);

// Removes the temporary files that ReplaceFile left beside `path` when the
// process writing them died before the rename ("<name>.tmp<pid>-<n>",
// regular files only), but only those whose process is no longer running:
// a running process may be writing its file just now. Answers how many
// were removed.
int RemoveStaleReplaceFiles(const std::string& path);

// Names of the entries of a folder (resolved), without "." and "..".
std::vector<std::string> ListFolder(const std::string& path);

// An exclusive lock on a file that is created when missing (its contents
// are never touched), held until ReleaseFileLock. The lock belongs to the
// open file: the system drops it when the process ends however it ends, so
// a file left behind by a dead process locks nothing.
enum class FileLock { kHeld, kBusy, kUnavailable };
// kHeld: *fd is the descriptor that holds it. kBusy: another open file (in
// practice another process) holds it. kUnavailable: the file cannot be
// opened or locked (a read-only folder, say).
FileLock TryLockFile(const std::string& path, int* fd);
void ReleaseFileLock(int fd);

}  // namespace plat
