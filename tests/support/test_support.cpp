/*
 * Provides the file, shell and environment helpers the tests share. g_tempDir holds the current
 * test's temporary folder; the test main sets it before each test, and WriteTempFile writes below
 * it.
 */
#include "test_support.h"

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "platform/Files.h"

namespace testsupport {

std::string g_tempDir;

const std::string& TempDir() { return g_tempDir; }

std::string SourceDir() { return KES_SOURCE_DIR; }

std::string WriteTempFile(const std::string& relative, const std::string& data) {
  // The relative path is appended unchanged; each folder above the file is created first.
  std::string path = g_tempDir + relative;
  auto slash = path.rfind('/');
  if (slash != std::string::npos) plat::CreateFolders(path.substr(0, slash));
  std::ofstream out(path, std::ios::binary);
  out << data;
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  // When the file cannot be opened, rdbuf() is null, nothing is inserted and the result is empty.
  ss << in.rdbuf();
  return ss.str();
}

bool Shell(const std::string& command, std::string* out) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  // pclose returns the wait status of the shell, so only a clean exit with 0 counts as success.
  const int status = pclose(pipe);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (out) *out = text;
  return status == 0;
}

// The name goes into the command line unquoted.
bool HasCommand(const std::string& name) { return Shell("command -v " + name + " >/dev/null 2>&1"); }

EnvScope::EnvScope(const char* name, const char* value) : name_(name) {
  const char* old = getenv(name);
  // Whether the variable existed is kept apart from its value, so the destructor can tell an empty
  // value from an absent one.
  had_ = old != nullptr;
  if (had_) old_ = old;
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

EnvScope::~EnvScope() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace testsupport
