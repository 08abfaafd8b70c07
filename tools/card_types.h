// The carrier that holds each block of mobile numbers, as the card type of
// the prefix texts.
#pragma once

#include <string_view>

namespace guishudi::tools {

// The UTF-8 name of the carrier holding a seven-digit prefix of
// format::kMobileBlocks or format::kExtensionBlocks, "中国联通虚拟运营商"
// and the like for a block of virtual operators, or empty when no carrier
// holds it.
[[nodiscard]] std::string_view CardTypeOfPrefix(int prefix);

}  // namespace guishudi::tools
