#include "tools/card_types.h"

#include <iterator>

#include "core/format/address_extension.h"
#include "core/format/address_format.h"

namespace guishudi::tools {
namespace {

constexpr std::string_view kMobile = "中国移动";
constexpr std::string_view kUnicom = "中国联通";
constexpr std::string_view kTelecom = "中国电信";
constexpr std::string_view kBroadcast = "中国广电";
// Blocks the numbering plan gives to virtual operators, which resell the
// network of the carrier named.
constexpr std::string_view kMobileVirtual = "中国移动虚拟运营商";
constexpr std::string_view kUnicomVirtual = "中国联通虚拟运营商";
constexpr std::string_view kTelecomVirtual = "中国电信虚拟运营商";

// Who holds each range of prefixes, [first, end), rising and apart, as
// libphonenumber's carrier data gives them (resources/carrier/zh/86.txt,
// which the Debian package does not ship to C++). 133 and 153 went from
// 联通 to 电信 with the CDMA network in 2008; 1349 is the satellite service,
// also 电信's since then. 154 was never allocated. 192 is 中国广电's, which
// that data does not have yet. 170 is split by thousands among the three
// carriers' virtual operators. The data also names carriers for 1410,
// 1440, 146, 148 and 149, blocks of data cards and machine-to-machine
// numbers; this table leaves them out, as it does the blocks never handed
// out (the rest of 140-144, 160, 161, 163, 164, 168, 169, 179, 194).
struct CarrierRange {
  int first;
  int end;
  std::string_view carrier;
};
constexpr CarrierRange kCarriers[] = {
    {1300000, 1330000, kUnicom},        {1330000, 1340000, kTelecom},
    {1340000, 1349000, kMobile},        {1349000, 1350000, kTelecom},
    {1350000, 1400000, kMobile},        {1450000, 1460000, kUnicom},
    {1470000, 1480000, kMobile},        {1500000, 1530000, kMobile},
    {1530000, 1540000, kTelecom},       {1550000, 1570000, kUnicom},
    {1570000, 1600000, kMobile},        {1620000, 1630000, kTelecomVirtual},
    {1650000, 1660000, kMobileVirtual}, {1660000, 1670000, kUnicom},
    {1670000, 1680000, kUnicomVirtual}, {1700000, 1703000, kTelecomVirtual},
    {1703000, 1704000, kMobileVirtual}, {1704000, 1705000, kUnicomVirtual},
    {1705000, 1707000, kMobileVirtual}, {1707000, 1720000, kUnicomVirtual},
    {1720000, 1730000, kMobile},        {1730000, 1750000, kTelecom},
    {1750000, 1770000, kUnicom},        {1770000, 1780000, kTelecom},
    {1780000, 1790000, kMobile},        {1800000, 1820000, kTelecom},
    {1820000, 1850000, kMobile},        {1850000, 1870000, kUnicom},
    {1870000, 1890000, kMobile},        {1890000, 1920000, kTelecom},
    {1920000, 1930000, kBroadcast},     {1930000, 1940000, kTelecom},
    {1950000, 1960000, kMobile},        {1960000, 1970000, kUnicom},
    {1970000, 1990000, kMobile},        {1990000, 2000000, kTelecom},
};

constexpr bool RisingAndApart() {
  for (std::size_t i = 0; i < std::size(kCarriers); ++i) {
    if (kCarriers[i].first >= kCarriers[i].end) return false;
    if (i > 0 && kCarriers[i - 1].end > kCarriers[i].first) return false;
  }
  return true;
}
static_assert(RisingAndApart());

}  // namespace

std::string_view CardTypeOfPrefix(int prefix) {
  if (!format::PrefixEntry(prefix) && !format::ExtensionSlotOf(prefix)) return {};
  for (const CarrierRange& range : kCarriers) {
    if (prefix < range.first) break;
    if (prefix < range.end) return range.carrier;
  }
  return {};
}

}  // namespace guishudi::tools
