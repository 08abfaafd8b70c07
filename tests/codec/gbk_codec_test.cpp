#include "codec/gbk_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/gbk_texts.h"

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

}  // namespace
}  // namespace guishudi::codec
