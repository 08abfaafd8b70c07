#include "tools/card_types.h"

#include "core/address_format.h"

namespace guishudi::tools {
namespace {

constexpr std::string_view kMobile = "中国移动";
constexpr std::string_view kUnicom = "中国联通";
constexpr std::string_view kTelecom = "中国电信";

}  // namespace

// The blocks as libphonenumber's carrier data gives them (resources/carrier
// /zh/86.txt, which the Debian package does not ship to C++). 133 and 153
// went from 联通 to 电信 with the CDMA network in 2008; 1349 is the
// satellite service, also 电信's since then. 154 was never allocated.
std::string_view CardTypeOfPrefix(int prefix) {
  if (!format::PrefixEntry(prefix)) return {};
  const int block = prefix / 10000;
  switch (block) {
    case 130:
    case 131:
    case 132:
    case 155:
    case 156:
      return kUnicom;
    case 133:
    case 153:
      return kTelecom;
    case 134:
      return prefix / 1000 == 1349 ? kTelecom : kMobile;
    case 135:
    case 136:
    case 137:
    case 138:
    case 139:
    case 150:
    case 151:
    case 152:
    case 157:
    case 158:
    case 159:
      return kMobile;
    default:
      return {};
  }
}

}  // namespace guishudi::tools
