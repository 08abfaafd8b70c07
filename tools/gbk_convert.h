// UTF-8 <-> GBK through iconv: the geocoder speaks UTF-8, the sources are GBK.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace guishudi::tools {

// The GBK bytes of a UTF-8 text, or nothing when the text is not valid UTF-8
// or holds a character GBK cannot write. Never substitutes a character.
[[nodiscard]] std::optional<std::string> Utf8ToGbk(std::string_view utf8);

// The UTF-8 text of GBK bytes, or nothing when they are not valid GBK.
[[nodiscard]] std::optional<std::string> GbkToUtf8(std::string_view gbk);

}  // namespace guishudi::tools
