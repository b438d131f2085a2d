// Opening documents and addresses: what reaches the desktop's handler.
// Every test replaces the handler; nothing is opened for real.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Launch.h"
#include "support/test_support.h"

namespace {

// SetUp installs a handler that records each string it receives and reports success. This lets the
// tests check both OpenExternal's result and exactly what it handed on. TearDown removes the
// handler, so later tests record nothing.
class LaunchTest : public testing::Test {
 protected:
  void SetUp() override {
    plat::SetLaunchOverride([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override { plat::SetLaunchOverride(nullptr); }
  std::vector<std::string> opened;
};

TEST_F(LaunchTest, AddressesPassUnchanged) {
  for (const char* url : {"http://example.com/a?b=c&d", "mailto:help@example.com", "https://x.y/#top"}) {
    opened.clear();
    EXPECT_TRUE(plat::OpenExternal(url));
    EXPECT_EQ(opened, std::vector<std::string>{url});
  }
  opened.clear();
  EXPECT_TRUE(plat::OpenExternal("www.example.com"));
  EXPECT_EQ(opened, std::vector<std::string>{"http://www.example.com"});
}

TEST_F(LaunchTest, LocalFilesBecomeFileUrls) {
  testsupport::WriteTempFile("Docs/Read Me;1.html", "<html>");
  // The file is found through the resolver despite the backslash and the different letter case.
  // The URL uses the name as it is on disk, with the space written as %20 and the ';' as %3B.
  EXPECT_TRUE(plat::OpenExternal(testsupport::TempDir() + "docs\\read me;1.HTML"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "file://" + testsupport::TempDir() + "Docs/Read%20Me%3B1.html");
}

TEST_F(LaunchTest, OptionLikeTargetsBecomeFileUrls) {
  // A relative name that starts with '-' is a file, never an option.
  EXPECT_TRUE(plat::OpenExternal("--help"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("file:///", 0), 0u) << opened[0];
  EXPECT_EQ(opened[0].substr(opened[0].size() - 7), "/--help");
}

// Empty strings, embedded NULs and newlines are all refused before the handler is reached, which
// is why nothing is recorded.
TEST_F(LaunchTest, RefusesEmptyAndControlCharacters) {
  EXPECT_FALSE(plat::OpenExternal(""));
  EXPECT_FALSE(plat::OpenExternal(std::string("a\0b", 3)));
  EXPECT_FALSE(plat::OpenExternal("http://x\n--evil"));
  EXPECT_TRUE(opened.empty());
}

}  // namespace
