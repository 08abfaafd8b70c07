#include "ui/win32/WinText.h"

#include "codec/gbk_codec.h"

namespace guishudi::ui::win32 {
namespace {

std::optional<std::wstring> WideFromUtf8Strict(std::string_view utf8, DWORD flags) {
  if (utf8.empty()) return std::wstring();
  const int size = static_cast<int>(utf8.size());
  const int needed = ::MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  ::MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, wide.data(), needed);
  return wide;
}

}  // namespace

std::optional<std::wstring> WideFromGbk(std::string_view gbk) {
  const codec::Conversion utf8 = codec::GbkToUtf8(gbk);
  if (!utf8.ok()) return std::nullopt;
  return WideFromUtf8Strict(utf8.bytes, MB_ERR_INVALID_CHARS);
}

std::optional<std::string> GbkFromWide(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  // A lone surrogate fails here rather than turning into U+FFFD.
  const int needed = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size,
                                           nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::nullopt;
  std::string utf8(static_cast<std::size_t>(needed), '\0');
  ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), needed,
                        nullptr, nullptr);
  codec::Conversion gbk = codec::Utf8ToGbk(utf8);
  if (!gbk.ok()) return std::nullopt;
  return std::move(gbk.bytes);
}

std::wstring WideFromUtf8(std::string_view utf8) {
  return WideFromUtf8Strict(utf8, 0).value_or(std::wstring());
}

std::wstring WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

}  // namespace guishudi::ui::win32
