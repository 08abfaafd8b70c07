#include "tools/card_types.h"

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

// 170 is split by thousands: 1700-1702 电信, 1703, 1705, 1706 移动, 1704
// and 1707-1709 联通.
std::string_view VirtualOf170(int prefix) {
  switch (prefix / 1000 % 10) {
    case 0:
    case 1:
    case 2:
      return kTelecomVirtual;
    case 3:
    case 5:
    case 6:
      return kMobileVirtual;
    default:
      return kUnicomVirtual;
  }
}

}  // namespace

// The blocks as libphonenumber's carrier data gives them (resources/carrier
// /zh/86.txt, which the Debian package does not ship to C++). 133 and 153
// went from 联通 to 电信 with the CDMA network in 2008; 1349 is the
// satellite service, also 电信's since then. 154 was never allocated. 192
// is 中国广电's, which that data does not have yet. The data also names
// carriers for 1410, 1440, 146, 148 and 149, blocks of data cards and
// machine-to-machine numbers; this table leaves them out, as it does the
// blocks never handed out (the rest of 140-144, 160, 161, 163, 164, 168,
// 169, 179, 194).
std::string_view CardTypeOfPrefix(int prefix) {
  if (!format::PrefixEntry(prefix) && !format::ExtensionSlotOf(prefix)) return {};
  const int block = prefix / 10000;
  switch (block) {
    case 130:
    case 131:
    case 132:
    case 145:
    case 155:
    case 156:
    case 166:
    case 175:
    case 176:
    case 185:
    case 186:
    case 196:
      return kUnicom;
    case 133:
    case 153:
    case 173:
    case 174:
    case 177:
    case 180:
    case 181:
    case 189:
    case 190:
    case 191:
    case 193:
    case 199:
      return kTelecom;
    case 134:
      return prefix / 1000 == 1349 ? kTelecom : kMobile;
    case 135:
    case 136:
    case 137:
    case 138:
    case 139:
    case 147:
    case 150:
    case 151:
    case 152:
    case 157:
    case 158:
    case 159:
    case 172:
    case 178:
    case 182:
    case 183:
    case 184:
    case 187:
    case 188:
    case 195:
    case 197:
    case 198:
      return kMobile;
    case 192:
      return kBroadcast;
    case 162:
      return kTelecomVirtual;
    case 165:
      return kMobileVirtual;
    case 167:
    case 171:
      return kUnicomVirtual;
    case 170:
      return VirtualOf170(prefix);
    default:
      return {};
  }
}

}  // namespace guishudi::tools
