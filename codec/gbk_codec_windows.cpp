// The GBK codec on Windows, where there is no iconv: code page 936 through
// MultiByteToWideChar and WideCharToMultiByte.
//
// Code page 936 is glibc's GBK plus the user-defined area: 2,149 codes that
// read as characters U+E000 to U+F8FF, which glibc refuses. Those are
// refused here too, both ways, so that a text is accepted or refused alike
// on both systems, and a database made on one reads the same on the other.
// Every conversion is checked by converting back, so that no character
// ever turns into a look-alike or a question mark on the way.
#include <windows.h>

#include <string>

#include "codec/encoding_rules.h"
#include "codec/gbk_codec.h"
#include "codec/wide_text.h"

namespace guishudi::codec {
namespace {

constexpr UINT kGbkCodePage = 936;

bool UserDefined(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

void AppendUtf16(char32_t c, std::wstring& out) {
  if (c < 0x10000) {
    out.push_back(static_cast<wchar_t>(c));
    return;
  }
  c -= 0x10000;
  out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
  out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
}

// wide in code page 936, or nothing when a character has no GBK code of its
// own (Windows would put a default character or a look-alike in its place).
std::optional<std::string> WideToGbk(std::wstring_view wide) {
  BOOL used_default = FALSE;
  return CodePageFromWide(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, &used_default);
}

// gbk, whole characters of code page 936, as UTF-16, or nothing when a
// character is not one of glibc's GBK: not in the code page, in the
// user-defined area, or not given back by the way back.
std::optional<std::wstring> GbkToWide(std::string_view gbk) {
  std::optional<std::wstring> wide = WideFromCodePage(kGbkCodePage, MB_ERR_INVALID_CHARS, gbk);
  if (!wide) return std::nullopt;
  for (const wchar_t unit : *wide) {
    if (UserDefined(unit)) return std::nullopt;
  }
  const std::optional<std::string> back = WideToGbk(*wide);
  if (!back || *back != gbk) return std::nullopt;
  return wide;
}

Conversion Failed(CodecError::Kind kind, std::size_t offset, bool cut_short = false,
                  char32_t code_point = 0) {
  return {{}, CodecError{kind, offset, cut_short, code_point}};
}

// The length of the GBK character at the start of gbk by its bytes alone
// (a lead byte and a trail byte in range), or 0 when the bytes there cannot
// begin one; cut_short tells a lead byte at the very end.
std::size_t GbkCharacterLength(std::string_view gbk, bool& cut_short) {
  const auto lead = static_cast<unsigned char>(gbk[0]);
  cut_short = false;
  if (lead < 0x80) return 1;
  if (!IsGbkLeadByte(lead)) return lead == 0x80 ? 1 : 0;  // 0x80 is the euro
  if (gbk.size() < 2) {
    cut_short = true;
    return 0;
  }
  const auto trail = static_cast<unsigned char>(gbk[1]);
  return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 0;
}

bool CodePageThere() { return ::IsValidCodePage(kGbkCodePage) != 0; }

}  // namespace

struct GbkCodec::Converters {
  bool valid = CodePageThere();
};

GbkCodec::GbkCodec() : converters_(std::make_unique<Converters>()) {}
GbkCodec::~GbkCodec() = default;

Conversion GbkCodec::Utf8ToGbk(std::string_view utf8) const {
  if (!converters_->valid) return Failed(CodecError::Kind::kNoConverter, 0);
  // UTF-16 up to the first character that is malformed or user-defined;
  // any character before it that GBK lacks is reported first, as iconv,
  // which goes character by character, would.
  std::wstring wide;
  std::optional<CodecError> stop;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const Utf8Character c = FirstUtf8Character(utf8.substr(at));
    if (c.kind != Utf8Character::Kind::kOk) {
      stop = CodecError{CodecError::Kind::kInvalidUtf8, at,
                        c.kind == Utf8Character::Kind::kCutShort, 0};
      break;
    }
    if (UserDefined(c.code_point)) {
      stop = CodecError{CodecError::Kind::kNotInGbk, at, false, c.code_point};
      break;
    }
    AppendUtf16(c.code_point, wide);
    at += c.length;
  }
  std::optional<std::string> gbk = WideToGbk(wide);
  if (gbk && !stop) return {std::move(*gbk), std::nullopt};
  if (gbk) return {{}, stop};
  // Some character before `at` has no GBK code: find the first.
  for (std::size_t i = 0; i < at;) {
    const Utf8Character c = FirstUtf8Character(utf8.substr(i));
    std::wstring one;
    AppendUtf16(c.code_point, one);
    if (!WideToGbk(one)) return Failed(CodecError::Kind::kNotInGbk, i, false, c.code_point);
    i += c.length;
  }
  return Failed(CodecError::Kind::kNotInGbk, 0);  // not reached: the whole failed, so one did
}

Conversion GbkCodec::GbkToUtf8(std::string_view gbk) const {
  if (!converters_->valid) return Failed(CodecError::Kind::kNoConverter, 0);
  // The bytes alone show where the text stops being GBK in form; what
  // comes before that is converted whole, and walked only when it fails.
  std::optional<CodecError> stop;
  std::size_t at = 0;
  while (at < gbk.size()) {
    bool cut_short = false;
    const std::size_t length = GbkCharacterLength(gbk.substr(at), cut_short);
    if (length == 0) {
      stop = CodecError{CodecError::Kind::kInvalidGbk, at, cut_short, 0};
      break;
    }
    at += length;
  }
  if (const std::optional<std::wstring> wide = GbkToWide(gbk.substr(0, at))) {
    if (stop) return {{}, stop};
    return {Utf8FromWideReplacing(*wide), std::nullopt};
  }
  for (std::size_t i = 0; i < at;) {
    bool cut_short = false;
    const std::size_t length = GbkCharacterLength(gbk.substr(i), cut_short);
    if (!GbkToWide(gbk.substr(i, length))) return Failed(CodecError::Kind::kInvalidGbk, i);
    i += length;
  }
  return Failed(CodecError::Kind::kInvalidGbk, 0);  // not reached: the whole failed, so one did
}

Conversion Utf8ToGbk(std::string_view utf8) { return GbkCodec().Utf8ToGbk(utf8); }

Conversion GbkToUtf8(std::string_view gbk) { return GbkCodec().GbkToUtf8(gbk); }

}  // namespace guishudi::codec
