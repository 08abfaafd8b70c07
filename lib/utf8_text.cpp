#include "utf8_text.h"

#include "codec/encoding_rules.h"

namespace guishudi::lib {

std::string Utf8Lossy(const codec::GbkCodec& codec, std::string_view gbk) {
  codec::Conversion whole = codec.GbkToUtf8(gbk);
  if (whole.ok()) return std::move(whole.bytes);
  // Character by character: one that converts alone is kept.
  std::string out;
  std::size_t at = 0;
  while (at < gbk.size()) {
    const std::size_t width = codec::GbkCharacterWidth(gbk[at]);
    const std::size_t size = at + width <= gbk.size() ? width : 1;
    const codec::Conversion one = codec.GbkToUtf8(gbk.substr(at, size));
    out.append(one.ok() ? std::string_view(one.bytes) : std::string_view("\xef\xbf\xbd"));
    at += one.ok() ? size : 1;
  }
  return out;
}

}  // namespace guishudi::lib
