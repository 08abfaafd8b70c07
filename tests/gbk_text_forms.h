// UTF-8 forms of gbk_texts.h, for the test that checks its bytes.
#pragma once
#include <string_view>
#include <utility>

#include "core/gbk_texts.h"

namespace guishudi::test {

inline const std::pair<std::string_view, std::string_view> kGbkTextForms[] = {
    {gbk::kFullWidthColon, "："},
    {gbk::kUnknown, "未知"},
    {gbk::kNoMatch, "找不到符合的数据！"},
    {gbk::kEmptyInputText, "请输入要查询的数据！"},
    {gbk::kEmptyInputCaption, "先输入"},
    {gbk::kTooShortMobileText, "至少输入手机号码的前7位！"},
    {gbk::kBadMobileText, "请输入合理的手机号码，支持13、15开头的手机号码！"},
    {gbk::kBadMobileCaption, "输入错误"},
    {gbk::kMissingDatabaseText, "软件目录下缺少“address.dat”这个数据库，无法正常运行！"},
    {gbk::kDamagedDatabaseText, "“address.dat”数据库已损坏，请按“转换数据库”按钮重新生成！"},
    {gbk::kErrorCaption, "错误"},
    {gbk::kMobileHeader, "手机："},
    {gbk::kPlaceHeader, "地名："},
    {gbk::kCardTypeHeader, "类型："},
    {gbk::kPostcodeLabel, " 邮编："},
    {gbk::kAreaCodeLabel, " 区号：0"},
    {gbk::kMissingRegionSourceText, "软件目录下没有“全国邮编与区号.txt”这个数据文件，无法转换！"},
    {gbk::kMissingPrefixSourceText, "软件目录下没有“address.txt”这个数据文件，无法转换！"},
    {gbk::kConvertedText, "数据转换成功，已保存到软件目录下的“address.dat”文件里！"},
    {gbk::kConvertedCaption, "完成"},
    {gbk::kProvinceTable[0], "福建"},
    {gbk::kProvinceTable[1], "北京"},
    {gbk::kProvinceTable[2], "天津"},
    {gbk::kProvinceTable[3], "河北"},
    {gbk::kProvinceTable[4], "山西"},
    {gbk::kProvinceTable[5], "内蒙古"},
    {gbk::kProvinceTable[6], "辽宁"},
    {gbk::kProvinceTable[7], "吉林"},
    {gbk::kProvinceTable[8], "黑龙江"},
    {gbk::kProvinceTable[9], "上海"},
    {gbk::kProvinceTable[10], "江苏"},
    {gbk::kProvinceTable[11], "浙江"},
    {gbk::kProvinceTable[12], "安徽"},
    {gbk::kProvinceTable[13], "江西"},
    {gbk::kProvinceTable[14], "山东"},
    {gbk::kProvinceTable[15], "河南"},
    {gbk::kProvinceTable[16], "湖北"},
    {gbk::kProvinceTable[17], "湖南"},
    {gbk::kProvinceTable[18], "广东"},
    {gbk::kProvinceTable[19], "广西"},
    {gbk::kProvinceTable[20], "海南"},
    {gbk::kProvinceTable[21], "四川"},
    {gbk::kProvinceTable[22], "重庆"},
    {gbk::kProvinceTable[23], "贵州"},
    {gbk::kProvinceTable[24], "云南"},
    {gbk::kProvinceTable[25], "西藏"},
    {gbk::kProvinceTable[26], "陕西"},
    {gbk::kProvinceTable[27], "甘肃"},
    {gbk::kProvinceTable[28], "青海"},
    {gbk::kProvinceTable[29], "宁夏"},
    {gbk::kProvinceTable[30], "新疆"},
    {gbk::kProvinceTable[31], "台湾"},
    {gbk::kProvinceTable[32], "香港"},
    {gbk::kProvinceTable[33], "澳门"},
};

}  // namespace guishudi::test
