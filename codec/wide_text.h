// Text in UTF-16, Windows' own encoding, and back, through Windows' code
// page conversions: for the GBK codec (code page 936), the names the file
// layer hands to Windows, and the texts of the native windows. Windows
// only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace guishudi::codec {

// bytes of code_page as UTF-16, or nothing when Windows refuses them (with
// MB_ERR_INVALID_CHARS in flags, any malformed sequence).
[[nodiscard]] std::optional<std::wstring> WideFromCodePage(UINT code_page, DWORD flags,
                                                           std::string_view bytes);
// wide in code_page, or nothing when Windows refuses it (with
// WC_ERR_INVALID_CHARS in flags, a lone surrogate) or, where used_default
// is given, has to put its default character for one the code page lacks.
[[nodiscard]] std::optional<std::string> CodePageFromWide(UINT code_page, DWORD flags,
                                                          std::wstring_view wide,
                                                          BOOL* used_default = nullptr);

// UTF-8 and UTF-16 both ways, nothing for a text that is malformed.
[[nodiscard]] inline std::optional<std::wstring> WideFromUtf8(std::string_view utf8) {
  return WideFromCodePage(CP_UTF8, MB_ERR_INVALID_CHARS, utf8);
}
[[nodiscard]] inline std::optional<std::string> Utf8FromWide(std::wstring_view wide) {
  return CodePageFromWide(CP_UTF8, WC_ERR_INVALID_CHARS, wide);
}
// The same with a malformed part as U+FFFD: for what is only shown or
// named, the program's own texts and the names Windows gives.
[[nodiscard]] inline std::wstring WideFromUtf8Replacing(std::string_view utf8) {
  return WideFromCodePage(CP_UTF8, 0, utf8).value_or(std::wstring());
}
[[nodiscard]] inline std::string Utf8FromWideReplacing(std::wstring_view wide) {
  return CodePageFromWide(CP_UTF8, 0, wide).value_or(std::string());
}

}  // namespace guishudi::codec
