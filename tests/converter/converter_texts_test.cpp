// Every GBK text of the converter against the UTF-8 form it should read as.
#include "core/converter_texts.h"

#include <utility>

#include "tests/support/gbk_text.h"

namespace guishudi::test {
namespace {

const std::pair<std::string_view, std::string_view> kConverterTextForms[] = {
    {gbk::kSourceUnreadableText, "读取“%1”这个数据文件时出错，无法转换！"},
    {gbk::kSourceEmptyText, "“%1”里没有任何内容，无法转换！"},
    {gbk::kPrefixCountOutOfRangeText, "“%1”第%2行的记录数是%3，应在1到200000之间，无法转换！"},
    {gbk::kCountNotPositiveText, "“%1”第%2行的记录数是%3，应大于0，无法转换！"},
    {gbk::kCountMismatchText, "“%1”第%2行的记录数是%3，但实际有%4行数据，无法转换！"},
    {gbk::kTooFewSeparatorsText, "“%1”第%2行的“*”分隔符不足3个，无法转换！"},
    {gbk::kPrefixTextTooLongText, "“%1”第%2行的地名和类型太长，超过99字节，无法转换！"},
    {gbk::kNamesTooLongText, "“%1”第%2行的省名和城市名太长，合计超过23字节，无法转换！"},
    {gbk::kConvertFailedText, "数据转换失败：%1。原来的“address.dat”没有改动！"},
    {gbk::kCannotCreateReason, "无法创建“%1”文件"},
    {gbk::kInUseReason, "“%1”文件正被其他程序使用"},
    {gbk::kWriteFailedReason, "写入“%1”文件时出错"},
    {gbk::kReadFailedReason, "读取“%1”文件时出错"},
    {gbk::kReplaceFailedReason, "无法用新文件替换“%1”"},
    {gbk::kNoSpaceDetail, "（磁盘空间不足）"},
    {gbk::kNoPermissionDetail, "（没有权限）"},
};

TEST(ConverterTexts, EveryTextReadsAsItsUtf8Form) {
  for (const auto& [gbk_text, utf8] : kConverterTextForms) {
    SCOPED_TRACE(std::string(utf8));
    EXPECT_EQ(gbk_text, Gbk(utf8));
  }
}

}  // namespace
}  // namespace guishudi::test
