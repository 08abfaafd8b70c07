// Every GBK text of the extension against the UTF-8 form it should read as.
#include "core/extension_texts.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/support/gbk_text.h"

namespace guishudi::test {
namespace {

const std::pair<std::string_view, std::string_view> kExtensionTextForms[] = {
    {gbk::kExtensionCountOutOfRangeText, "“%1”第%2行的记录数是%3，应在1到500000之间，无法转换！"},
    {gbk::kExtensionPrefixOutOfRangeText,
     "“%1”第%2行的号段不是1400000到1499999或1600000到1999999之间的七位数（13、15开头的号段写在"
     "“address.txt”里），无法转换！"},
    {gbk::kPrefixRepeatedText, "“%1”第%2行的号段%5与上一行重复，无法转换！"},
    {gbk::kPrefixFallingText, "“%1”第%2行的号段%5小于上一行的%6，号段必须逐行递增，无法转换！"},
    {gbk::kExtendedBadMobileText, "请输入合理的手机号码，支持13～19开头的手机号码！"},
};

TEST(ExtensionTexts, EveryTextReadsAsItsUtf8Form) {
  for (const auto& [gbk_text, utf8] : kExtensionTextForms) {
    SCOPED_TRACE(std::string(utf8));
    EXPECT_EQ(gbk_text, Gbk(utf8));
  }
}

}  // namespace
}  // namespace guishudi::test
