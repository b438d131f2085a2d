// Windows-1252 <-> UTF-8 conversion.
#include <gtest/gtest.h>

#include <string>

#include "platform/Text.h"

namespace {

TEST(Text, ConvertsBothWays) {
  struct Case {
    const char* cp1252;
    const char* utf8;
  } cases[] = {
      {"Caf\xE9", "Caf\xC3\xA9"},                    // é (Latin-1 range)
      {"\x80 5", "\xE2\x82\xAC 5"},                  // €
      {"Game\x99", "Game\xE2\x84\xA2"},              // ™
      {"\x8A\x9F\xFF", "\xC5\xA0\xC5\xB8\xC3\xBF"},  // Š Ÿ ÿ
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::Cp1252ToUtf8(c.cp1252), c.utf8) << c.cp1252;
    EXPECT_EQ(plat::Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
  }
}

TEST(Text, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += char(b);
  all += '\0';
  EXPECT_EQ(plat::Utf8ToCp1252(plat::Cp1252ToUtf8(all)), all);
}

TEST(Text, UnmappableAndMalformedInputBecomesQuestionMarks) {
  struct Case {
    const char* utf8;
    const char* cp1252;
  } cases[] = {
      {"\xE6\x97\xA5!", "?!"},    // 日: no Windows-1252 byte
      {"\xF0\x9F\x98\x80", "?"},  // emoji, four bytes
      {"\xC2\x80", "?"},          // U+0080 is not the euro sign's byte
      {"a\xC3", "a?"},            // truncated sequence
      {"\xC0\xAF", "??"},         // overlong '/'
      {"\xED\xA0\x80", "???"},    // surrogate
      {"\xE9t\xE9", "?t?"},       // Windows-1252 bytes given as UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(plat::Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
}

}  // namespace
