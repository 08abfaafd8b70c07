// The UTF-8 form of a GBK text as the batch's JSON writes a field of a
// place or a region: a byte that is no character becomes U+FFFD, so that
// a name cut inside a character still shows the rest.
#pragma once

#include <string>
#include <string_view>

#include "codec/gbk_codec.h"

namespace guishudi::lib {

[[nodiscard]] std::string Utf8Lossy(const codec::GbkCodec& codec, std::string_view gbk);

}  // namespace guishudi::lib
