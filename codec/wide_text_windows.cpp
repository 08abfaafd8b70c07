#include "codec/wide_text.h"

namespace guishudi::codec {

std::optional<std::wstring> WideFromCodePage(UINT code_page, DWORD flags, std::string_view bytes) {
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int needed = ::MultiByteToWideChar(code_page, flags, bytes.data(), size, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  ::MultiByteToWideChar(code_page, flags, bytes.data(), size, wide.data(), needed);
  return wide;
}

std::optional<std::string> CodePageFromWide(UINT code_page, DWORD flags, std::wstring_view wide,
                                            BOOL* used_default) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const int needed =
      ::WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, nullptr, used_default);
  if (needed <= 0 || (used_default != nullptr && *used_default)) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  ::WideCharToMultiByte(code_page, flags, wide.data(), size, bytes.data(), needed, nullptr,
                        used_default);
  if (used_default != nullptr && *used_default) return std::nullopt;
  return bytes;
}

}  // namespace guishudi::codec
