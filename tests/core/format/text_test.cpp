#include "core/format/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string_view>

namespace guishudi {
namespace {

using namespace std::string_view_literals;

TEST(TextTest, TrimRemovesBytesUpToSpaceFromTheEnds) {
  struct Case {
    std::string_view name;
    std::string_view text;
    std::string_view trimmed;
    std::string_view leading_trimmed;
  };
  const Case cases[] = {
      {"empty", "", "", ""},
      {"nothing to trim", "abc", "abc", "abc"},
      {"spaces at both ends", "  abc  ", "abc", "abc  "},
      {"inner spaces stay", " a  b ", "a  b", "a  b "},
      {"leading only", "  abc", "abc", "abc"},
      {"trailing only", "abc  ", "abc", "abc  "},
      {"tab, CR, LF, NUL and other control bytes", "\t\r\0\x01 x\n\x1f \0"sv, "x", "x\n\x1f \0"sv},
      {"only blanks", " \t\r\n\0 "sv, "", ""},
      {"byte 33 is not blank", "! !", "! !", "! !"},
      // Bytes from 0x80 up are GBK lead and trail bytes, never blanks: a
      // signed comparison would take them for negative codes and trim them.
      {"GBK bytes kept", " \xb8\xa3\xbd\xa8 ", "\xb8\xa3\xbd\xa8", "\xb8\xa3\xbd\xa8 "},
      {"high bytes at the very ends", "\x80\xff", "\x80\xff", "\x80\xff"},
      {"full-width colon after spaces", "   \xa3\xba", "\xa3\xba", "\xa3\xba"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Trim(c.text), c.trimmed);
    EXPECT_EQ(TrimLeading(c.text), c.leading_trimmed);
  }
}

TEST(TextTest, ReadIntegerAcceptsDecimalAndHexadecimalForms) {
  struct Case {
    std::string_view text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      // Decimal, with an optional sign, within the 32-bit range.
      {"0", 0},
      {"598", 598},
      {"0598", 598},
      {"010000", 10000},
      {"00000000000000000000012", 12},
      {"+7", 7},
      {"-7", -7},
      {"-0", 0},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"+2147483647", INT32_MAX},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"+2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
      // Hexadecimal: "$", "x", "X", "0x", "0X", digits in either case, read
      // as a 32-bit two's-complement pattern.
      {"$FF", 255},
      {"$ff", 255},
      {"xFf", 255},
      {"X1a", 26},
      {"0x10", 16},
      {"0X10", 16},
      {"$13D620", 1300000},
      {"$7FFFFFFF", INT32_MAX},
      {"$80000000", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"0xFFFFFFFE", -2},
      {"$000000001", 1},
      {"$0FFFFFFFF", -1},
      {"$100000000", std::nullopt},
      {"0x123456789", std::nullopt},
      // Only code-32 spaces are skipped, and only in front.
      {"   42", 42},
      {"  $10", 16},
      {"  -5", -5},
      {"\t42", std::nullopt},
      {"\n42", std::nullopt},
      {"42 ", std::nullopt},
      {"4 2", std::nullopt},
      {"- 5", std::nullopt},
      // Not integers.
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"x", std::nullopt},
      {"X", std::nullopt},
      {"0x", std::nullopt},
      {"0X", std::nullopt},
      {"-$10", std::nullopt},
      {"+0x10", std::nullopt},
      {"-x1", std::nullopt},
      {"$-1", std::nullopt},
      {"$ 1", std::nullopt},
      {"00x10", std::nullopt},
      {"12a", std::nullopt},
      {"1a", std::nullopt},
      {"$G", std::nullopt},
      {"13a0000", std::nullopt},
      {"12\0"sv, std::nullopt},
      {"\xa3\xb1", std::nullopt},  // a full-width digit one is not a digit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
    EXPECT_EQ(ReadInteger(c.text), c.value);
  }
}

TEST(TextTest, ReadIntegerOrGivesTheCallersDefaultForANonInteger) {
  EXPECT_EQ(ReadIntegerOr("350000 ", 366100), 366100);
  EXPECT_EQ(ReadIntegerOr("", 598), 598);
  EXPECT_EQ(ReadIntegerOr("0", 598), 0);
}

TEST(TextTest, ContainsCountsOnlyRunsOnCharacterBoundaries) {
  constexpr std::string_view kFujian = "\xb8\xa3\xbd\xa8";  // 福建
  struct Case {
    std::string_view name;
    std::string_view text;
    std::string_view part;
    bool contained;
  };
  const Case cases[] = {
      {"empty part in empty text", "", "", true},
      {"empty part in a text", "abc", "", true},
      {"part in empty text", "", "a", false},
      {"equal texts", kFujian, kFujian, true},
      {"part at the end", "\xb8\xa3\xbd\xa8\xb8\xa3\xd6\xdd", "\xb8\xa3\xd6\xdd", true},
      {"part longer than text", "\xb8\xa3", kFujian, false},
      {"reverse direction does not count", "\xb8\xa3", "\xb8\xa3\xd6\xdd", false},
      // The trail byte of 福 and the lead byte of 建 form a run that is no
      // character at all.
      {"run straddling a character boundary", kFujian, "\xa3\xbd", false},
      // 案Ｖ荨 (B0B8 A3D6 DDA1) holds the bytes of 福州 (B8A3 D6DD) across
      // all three of its characters.
      {"a name spread over three characters", "\xb0\xb8\xa3\xd6\xdd\xa1", "\xb8\xa3\xd6\xdd",
       false},
      {"a run across characters, then the part itself", "\xb0\xb8\xa3\xd6\xdd\xa1\xb8\xa3\xd6\xdd",
       "\xb8\xa3\xd6\xdd", true},
      {"a trail byte that looks like ASCII is no character", "\xb0\x41", "A", false},
      {"the same letter standing alone is",
       "\xb0\x41"
       "A",
       "A", true},
      {"a run that starts on a boundary but ends inside a character", kFujian, "\xb8", false},
      {"a lead byte at the very end", "a\xb8", "\xb8", true},
      {"bytes compared exactly, no case folding", "abc", "B", false},
      {"absent part", kFujian, "\xb1\xb1\xbe\xa9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Contains(c.text, c.part), c.contained);
  }
}

// The cut the window's input field makes: never half a character.
TEST(TextTest, CutToWholeCharactersKeepsWholeCharactersOnly) {
  struct Case {
    std::string_view name;
    std::string_view text;
    std::size_t max_bytes;
    std::string_view kept;
  };
  const Case cases[] = {
      {"short text whole", "abc", 5, "abc"},
      {"single bytes cut at the limit", "abcdef", 4, "abcd"},
      {"a character that fits", "a\xb8\xa3", 3, "a\xb8\xa3"},
      {"a character that would straddle the limit", "ab\xb8\xa3", 3, "ab"},
      {"0x80 is a single byte",
       "a\x80"
       "b",
       2, "a\x80"},
      {"0x81 leads a character", "a\x81\x40", 2, "a"},
      {"a lone lead byte at the end stays", "a\xb8", 5, "a\xb8"},
      {"nothing fits", "\xb8\xa3", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CutToWholeCharacters(c.text, c.max_bytes), c.kept);
  }
}

}  // namespace
}  // namespace guishudi
