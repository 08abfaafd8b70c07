/*
 * Converts GBK to UTF-16 and back through UTF-8, and reads a control's text.
 */
#include "ui/win32/WinText.h"

#include "codec/gbk_codec.h"
#include "codec/wide_text.h"

namespace guishudi::ui::win32 {

std::optional<std::wstring> WideFromGbk(std::string_view gbk) {
  const codec::Conversion utf8 = codec::GbkToUtf8(gbk);
  if (!utf8.ok()) return std::nullopt;
  return codec::WideFromUtf8(utf8.bytes);
}

std::optional<std::string> GbkFromWide(std::wstring_view wide) {
  // A lone surrogate fails here rather than turning into U+FFFD.
  const std::optional<std::string> utf8 = codec::Utf8FromWide(wide);
  if (!utf8) return std::nullopt;
  codec::Conversion gbk = codec::Utf8ToGbk(*utf8);
  if (!gbk.ok()) return std::nullopt;
  // A member of a local isn't moved implicitly; without std::move the bytes would be copied.
  return std::move(gbk.bytes);
}

std::wstring WideFromUtf8(std::string_view utf8) { return codec::WideFromUtf8Replacing(utf8); }

std::wstring WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  // One extra unit for the terminating null: length 5 needs 6.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  // The length above may be an overestimate, so the copied count, which excludes the null,
  // decides; 0 gives an empty string.
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

}  // namespace guishudi::ui::win32
