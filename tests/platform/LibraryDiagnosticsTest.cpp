// Lines that libraries print on standard error by themselves are kept back
// by their prefix; everything else reaches standard error unchanged.
#include "platform/LibraryDiagnostics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// One write call straight to descriptor 2 bypasses stdio buffering. A short write fails the test
// instead of silently printing a partial line.
void Write(const std::string& text) { ASSERT_EQ(write(2, text.data(), text.size()), ssize_t(text.size())); }

// Only lines that begin with the prefix are kept back. They are summarized as a count, with "line"
// or "lines" to match, plus the first such line. A final line without a line end still counts.
TEST(LibraryDiagnostics, KeepsBackThePrefixedLinesAndPassesTheRestInOrder) {
  const struct {
    const char* name;
    std::string printed;
    std::string passed;  // what reaches standard error
    std::string kept;    // the log line, empty for none
  } rows[] = {
      {"nothing printed", "", "", ""},
      {"only other lines", "one\ntwo\n", "one\ntwo\n", ""},
      {"mixed", "ALSA lib a.c:1: no card\nown line\nALSA lib b.c:2: again\nlast\n", "own line\nlast\n",
       "Library diagnostics kept off the terminal: 2 lines, the first: ALSA lib a.c:1: no card"},
      {"one kept, no final line end", "ALSA lib only", "",
       "Library diagnostics kept off the terminal: 1 line, the first: ALSA lib only"},
      {"the prefix inside a line is no match", "see ALSA lib\n", "see ALSA lib\n", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Taking once before the row starts empties anything left by earlier rows or tests, so each
    // count starts at zero.
    plat::TakeKeptDiagnostics();
    testing::internal::CaptureStderr();
    plat::RunKeepingLinesOff("ALSA lib", [&] { Write(r.printed); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.passed);
    EXPECT_EQ(plat::TakeKeptDiagnostics(), r.kept);
    // Taking clears the stored summary, so a second take gives the empty string.
    EXPECT_EQ(plat::TakeKeptDiagnostics(), "") << "taken once";
  }
}

// The count adds up across calls until taken: 1 + 2 gives 3, and the first line comes from the
// earlier call. Output through stdio's fprintf is held back just like raw writes to descriptor 2.
TEST(LibraryDiagnostics, CountsAcrossCallsUntilTaken) {
  plat::TakeKeptDiagnostics();
  testing::internal::CaptureStderr();
  plat::RunKeepingLinesOff("ALSA lib", [] { std::fprintf(stderr, "ALSA lib first\n"); });
  plat::RunKeepingLinesOff("ALSA lib", [] { std::fprintf(stderr, "ALSA lib second\nALSA lib third\n"); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(plat::TakeKeptDiagnostics(),
            "Library diagnostics kept off the terminal: 3 lines, the first: ALSA lib first");
}

}  // namespace
