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
    {gbk::kPrefixTextTooLongText,
     "“%1”第%2行的地名和类型太长，连同其间的零字节超过%3字节，无法转换！"},
    {gbk::kNamesTooLongText, "“%1”第%2行的省名和城市名太长，合计超过23字节，无法转换！"},
    {gbk::kSourceTooLargeText, "“%1”文件太大，超过了%3字节的上限，无法转换！"},
    {gbk::kLineTooLongText, "“%1”第%2行太长，超过了%3字节的上限，无法转换！"},
    {gbk::kUtf16Text, "“%1”是UTF-16编码的文本，请另存为GBK或UTF-8编码后再转换！"},
    {gbk::kBadEncodingText, "“%1”第%2行有既不是GBK也不是UTF-8编码的字节，无法转换！"},
    {gbk::kNotInGbkText, "“%1”第%2行有GBK编码里没有的字符，无法转换！"},
    {gbk::kHeaderWithoutStarText, "“%1”第%2行没有“*”，读不出记录数，无法转换！"},
    {gbk::kHeaderCountNotIntegerText, "“%1”第%2行的记录数“%3”不是整数，无法转换！"},
    {gbk::kRegionCountOutOfRangeText, "“%1”第%2行的记录数是%3，应在1到%4之间，无法转换！"},
    {gbk::kCountMismatchAtZeroByteText,
     "“%1”第%2行的记录数是%3，但第%5行的零字节之前只有%4行数据，零字节之后的内容都没有读取，"
     "无法转换！"},
    {gbk::kWrongPrefixText, "“%1”第%2行的号段是“%3”，按顺序应是%4，无法转换！"},
    {gbk::kBadPostcodeText, "“%1”第%2行的邮编“%3”不是%4到%5之间的整数，无法转换！"},
    {gbk::kBadAreaCodeText, "“%1”第%2行的区号“%3”不是%4到%5之间的整数，无法转换！"},
    {gbk::kConvertFailedText, "数据转换失败：%1。原来的“address.dat”没有改动！"},
    {gbk::kCannotCreateReason, "无法创建“%1”文件"},
    {gbk::kInUseReason, "“%1”文件正被其他程序使用"},
    {gbk::kWriteFailedReason, "写入“%1”文件时出错"},
    {gbk::kReadFailedReason, "读取“%1”文件时出错"},
    {gbk::kReplaceFailedReason, "无法用新文件替换“%1”"},
    {gbk::kNoSpaceDetail, "（磁盘空间不足）"},
    {gbk::kNoPermissionDetail, "（没有权限）"},
    {gbk::kOutOfMemoryReason, "内存不足"},
    {gbk::kSymlinkDetail, "（这个名字是一个符号链接）"},
    {gbk::kHardLinkDetail, "（这个文件还有别的硬链接）"},
    {gbk::kForeignFileDetail, "（已有同名的文件，不是本程序留下的）"},
    {gbk::kEllipsis, "…"},
};

TEST(ConverterTexts, EveryTextReadsAsItsUtf8Form) {
  for (const auto& [gbk_text, utf8] : kConverterTextForms) {
    SCOPED_TRACE(std::string(utf8));
    EXPECT_EQ(gbk_text, Gbk(utf8));
  }
}

}  // namespace
}  // namespace guishudi::test
