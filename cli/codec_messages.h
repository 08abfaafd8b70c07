// The codec's refusals as the command line tells them on standard error,
// in the user's language. The batch's rows keep the codec's English
// sentences: they are data, and the same whatever the locale.
#pragma once

#include <string>
#include <string_view>

#include "codec/gbk_codec.h"

namespace guishudi::cli {

// What the text is that could not be converted.
enum class Subject { kText, kNotice, kResult, kImportedPlace };

[[nodiscard]] std::string Explain(const codec::CodecError& error, std::string_view input,
                                  Subject subject);

}  // namespace guishudi::cli
