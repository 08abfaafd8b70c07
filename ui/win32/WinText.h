// Text at the edge of the Windows controls, which speak UTF-16: the core's
// GBK and the program's own UTF-8 converted both ways, a conversion error
// being an error, never a question mark.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace guishudi::ui::win32 {

[[nodiscard]] std::optional<std::wstring> WideFromGbk(std::string_view gbk);
[[nodiscard]] std::optional<std::string> GbkFromWide(std::wstring_view wide);
// The program's own texts: a malformed byte shows as U+FFFD, as they are
// the program's and not the user's.
[[nodiscard]] std::wstring WideFromUtf8(std::string_view utf8);

// A control's whole text.
[[nodiscard]] std::wstring WindowText(HWND window);

}  // namespace guishudi::ui::win32
