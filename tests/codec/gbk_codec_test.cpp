#include "codec/gbk_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/format/gbk_texts.h"

namespace guishudi::codec {
namespace {

TEST(GbkCodecTest, RoundTripsTheProgramsTexts) {
  struct Case {
    std::string_view utf8;
    std::string_view gbk;
  };
  const Case cases[] = {
      {"", ""},
      {"13800138000", "13800138000"},
      {"：", gbk::kFullWidthColon},
      {"请输入要查询的数据！", gbk::kEmptyInputText},
      {"软件目录下缺少“address.dat”这个数据库，无法正常运行！", gbk::kMissingDatabaseText},
      {"福建 厦门\r\n", "\xb8\xa3\xbd\xa8 \xcf\xc3\xc3\xc5\r\n"},
      {std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const Conversion to_gbk = Utf8ToGbk(c.utf8);
    ASSERT_TRUE(to_gbk.ok());
    EXPECT_EQ(to_gbk.bytes, c.gbk);
    const Conversion to_utf8 = GbkToUtf8(c.gbk);
    ASSERT_TRUE(to_utf8.ok());
    EXPECT_EQ(to_utf8.bytes, c.utf8);
  }
}

TEST(GbkCodecTest, RefusesWhatItCannotConvertAndSaysWhere) {
  struct Case {
    std::string_view name;
    bool from_utf8;
    std::string_view input;
    CodecError::Kind kind;
    std::size_t offset;
    std::string_view message;  // a part of Describe's sentence
  };
  const Case cases[] = {
      {"emoji", true, "福建😀", CodecError::Kind::kNotInGbk, 6, "\"😀\" (U+1F600)"},
      {"a Hangul syllable", true, "5한", CodecError::Kind::kNotInGbk, 1, "\"한\" (U+D55C)"},
      {"a stray continuation byte", true, "13\x80", CodecError::Kind::kInvalidUtf8, 2,
       "byte 0x80 at offset 2"},
      {"UTF-8 cut short", true, "福\xe5\xbb", CodecError::Kind::kInvalidUtf8, 3, "not valid UTF-8"},
      {"an encoded surrogate", true, "\xed\xa0\x80", CodecError::Kind::kInvalidUtf8, 0,
       "byte 0xED at offset 0"},
      {"GBK lead byte without its trail", false, "\xb8\xa3\xbd", CodecError::Kind::kInvalidGbk, 2,
       "ends in the middle of the character at offset 2"},
      {"a byte GBK never uses", false, "ab\xff", CodecError::Kind::kInvalidGbk, 2,
       "byte 0xFF at offset 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Conversion result = c.from_utf8 ? Utf8ToGbk(c.input) : GbkToUtf8(c.input);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.bytes.empty()) << "no partial text may escape";
    EXPECT_EQ(result.error->kind, c.kind);
    EXPECT_EQ(result.error->offset, c.offset);
    const std::string message = Describe(*result.error, c.input, "TEXT");
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

// Every code of two bytes, both ways. The codec is glibc's iconv on Linux
// and Windows' code page 936 on Windows; the count and the digest of the
// characters are glibc's, so the two systems accept exactly the same codes
// and read each as the same character.
TEST(GbkCodecTest, ReadsEveryTwoByteCodeAsGlibcDoes) {
  const GbkCodec codec;
  std::size_t valid = 0;
  std::uint64_t digest = 14695981039346656037u;  // FNV-1a over code and character
  const auto mix = [&digest](std::string_view bytes) {
    for (const char c : bytes) {
      digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211u;
    }
  };
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::string_view gbk(pair, 2);
      const Conversion utf8 = codec.GbkToUtf8(gbk);
      if (!utf8.ok()) {
        EXPECT_EQ(utf8.error->kind, CodecError::Kind::kInvalidGbk);
        EXPECT_EQ(utf8.error->offset, 0u);
        continue;
      }
      ++valid;
      mix(gbk);
      mix(utf8.bytes);
      const Conversion back = codec.Utf8ToGbk(utf8.bytes);
      ASSERT_TRUE(back.ok()) << std::hex << lead << trail;
      EXPECT_EQ(back.bytes, gbk) << std::hex << lead << trail;
    }
  }
  EXPECT_EQ(valid, 21791u);
  EXPECT_EQ(digest, 8768813532580919164u);
}

// Windows' code page 936 also has the single byte 0xFF and the user-defined
// area (U+E000 to U+F8FF); glibc has neither, and neither is taken.
TEST(GbkCodecTest, RefusesTheUserDefinedAreaBothWays) {
  const GbkCodec codec;
  for (char32_t c = 0xE000; c <= 0xF8FF; ++c) {
    const char utf8[] = {'1', static_cast<char>(0xE0 | (c >> 12)),
                         static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                         static_cast<char>(0x80 | (c & 0x3F))};
    const Conversion gbk = codec.Utf8ToGbk(std::string_view(utf8, sizeof utf8));
    ASSERT_FALSE(gbk.ok()) << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(gbk.error->kind, CodecError::Kind::kNotInGbk);
    EXPECT_EQ(gbk.error->offset, 1u);
    EXPECT_EQ(gbk.error->code_point, c);
  }
  const Conversion euro = codec.GbkToUtf8("\x80");
  ASSERT_TRUE(euro.ok());
  EXPECT_EQ(euro.bytes, "€");
  EXPECT_FALSE(codec.GbkToUtf8("a\xff").ok());
  // A code of the user-defined area after good text: the offset is its own.
  const Conversion user_defined = codec.GbkToUtf8("\xb8\xa3\xaa\xa1");
  ASSERT_FALSE(user_defined.ok());
  EXPECT_EQ(user_defined.error->offset, 2u);
}

// The first fault is the one reported, whichever kind comes later.
TEST(GbkCodecTest, ReportsTheFirstFault) {
  const GbkCodec codec;
  const Conversion lacking_first = codec.Utf8ToGbk("福😀\xff");
  ASSERT_FALSE(lacking_first.ok());
  EXPECT_EQ(lacking_first.error->kind, CodecError::Kind::kNotInGbk);
  EXPECT_EQ(lacking_first.error->offset, 3u);
  const Conversion malformed_first = codec.Utf8ToGbk("福\xff😀");
  ASSERT_FALSE(malformed_first.ok());
  EXPECT_EQ(malformed_first.error->kind, CodecError::Kind::kInvalidUtf8);
  EXPECT_EQ(malformed_first.error->offset, 3u);
  const Conversion gbk = codec.GbkToUtf8("\xb8\xa3\x81\x7f\xb8");
  ASSERT_FALSE(gbk.ok());
  EXPECT_EQ(gbk.error->offset, 2u);
  EXPECT_FALSE(gbk.error->cut_short);
}

}  // namespace
}  // namespace guishudi::codec
