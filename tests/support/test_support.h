// Shared test helpers: every test runs with its own empty data folder.
#pragma once
#include <string>

namespace testsupport {

// The fresh temporary folder of the running test, ending in '/'. The
// XDG folders (data, state, config, cache and the common data folder)
// point below it.
const std::string& TempDir();

// The project's source folder, ending in '/' (for committed fixtures). The
// shipped data/ is also linked beside every test program.
std::string SourceDir();

// Writes a file below TempDir() (sub-folders are created); returns its path.
std::string WriteTempFile(const std::string& relative, const std::string& data);

// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Runs a shell command: whether it succeeded, and in `out` its standard
// output without the last line feed.
bool Shell(const std::string& command, std::string* out = nullptr);

// Whether the named command is installed.
bool HasCommand(const std::string& name);

// A reset of process-wide state that the test main runs before every test,
// after its own (environment, working folder, locale, SDL, the platform's
// overrides). A library of the test program registers its resets during
// static initialisation, so no test depends on what an earlier one left.
using ProcessReset = void (*)();
void AddProcessReset(ProcessReset reset);

// Sets (or, with a null value, unsets) an environment variable for the
// lifetime of the object, restoring the old state afterwards.
class EnvScope {
 public:
  EnvScope(const char* name, const char* value);
  ~EnvScope();
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

}  // namespace testsupport
