#include "core/format/gbk_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

#include "tests/gbk_text_forms.h"
#include "tests/support/gbk_text.h"

namespace guishudi {
namespace {

// Every GBK constant, decoded by a real converter, reads as its UTF-8 form:
// a wrong or missing byte in gbk_texts.h, converter_texts.h or
// extension_texts.h shows up here.
TEST(GbkTextsTest, EveryConstantDecodesToItsUtf8Form) {
  using Forms = std::span<const std::pair<std::string_view, std::string_view>>;
  for (const Forms forms : {Forms(test::kGbkTextForms), Forms(test::kConverterTextForms),
                            Forms(test::kExtensionTextForms)}) {
    for (const auto& [gbk_bytes, utf8] : forms) {
      SCOPED_TRACE(std::string(utf8));
      std::string decoded;
      ASSERT_NO_THROW(decoded = test::Utf8(gbk_bytes));
      EXPECT_EQ(decoded, utf8);
    }
  }
}

TEST(GbkTextsTest, FullWidthColonIsA3Ba) {
  EXPECT_EQ(gbk::kFullWidthColon, "\xa3\xba");
  EXPECT_EQ(test::Gbk("："), "\xa3\xba");
}

// The province table is searched in order and each name sits in a 7-byte
// slot: all 34 names, distinct, none longer than 6 bytes.
TEST(GbkTextsTest, ProvinceTableHoldsThirtyFourShortDistinctNames) {
  std::set<std::string_view> names;
  for (const std::string_view name : gbk::kProvinceTable) {
    SCOPED_TRACE(test::Readable(name));
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 6u);
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 34u);
}

}  // namespace
}  // namespace guishudi
