// What both native windows share: sizes laid out at 96 dots per inch and
// scaled to the monitor's, the Chinese font the windows were laid out for,
// centring on the screen, and the system's message boxes.
#pragma once

#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/format/notice.h"

namespace guishudi::ui::win32 {

// A control's rectangle in its window's client area, at 96 dots per inch.
struct Place {
  int left;
  int top;
  int width;
  int height;
};

// Pixels at 96 dots per inch as pixels at dpi.
[[nodiscard]] inline int Scale(int pixels, UINT dpi) {
  return ::MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

void MoveTo(HWND control, const Place& place, UINT dpi);

struct FontDeleter {
  void operator()(HFONT font) const { ::DeleteObject(font); }
};
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

struct IconDeleter {
  void operator()(HICON icon) const { ::DestroyIcon(icon); }
};
using Icon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// The windows' font, "SimSun" (宋体) in the GB2312 character set, pixels
// high at 96 dpi. The windows were laid out for it: a Chinese character as
// wide as the font is high, a Latin letter or digit half as wide. Where
// SimSun is missing (a Windows without its Chinese fonts, or wine), a
// monospaced CJK font with the same advances comes next, so that the texts
// still fit their places, then any font with the Simplified Chinese forms.
[[nodiscard]] Font MakeChineseFont(int pixels, UINT dpi, bool bold = false);
// The face MakeChineseFont found on this system.
[[nodiscard]] const std::wstring& ChineseFace();

// An icon of the program's resources at a size given at 96 dpi.
[[nodiscard]] Icon LoadIconScaled(HINSTANCE instance, int id, int width, int height, UINT dpi);

// The height a line of text in font needs, in pixels.
[[nodiscard]] int LineHeight(HWND control, HFONT font);
// The width text in font takes, in pixels.
[[nodiscard]] int TextWidth(HWND control, HFONT font, std::wstring_view text);

// A place whose height is grown to line_height (device pixels at dpi) when
// it is smaller, keeping its centre: a label laid out for SimSun's 12-pixel
// line cuts another font's descenders off.
[[nodiscard]] RECT FitHeight(const Place& place, int line_height, UINT dpi);

// The window sized for a client area of client (at 96 dpi) with its whole
// frame in the middle of its monitor.
void CentreOnScreen(HWND window, SIZE client, UINT dpi);

// The system's message boxes. A plain notice belongs to the program, not to
// a window: the program's title as caption, no icon, one OK button, in the
// middle of the screen. Every other box is owned by a window.
void ShowPlainNotice(const std::wstring& text);
void ShowOwnedNotice(HWND owner, const std::wstring& text, const std::wstring& caption,
                     NoticeIcon icon);
// Yes and No, the information icon, No the default; true for Yes.
[[nodiscard]] bool AskYesNo(HWND owner, const std::wstring& text, const std::wstring& caption);
// The standard error display: the program's title, the stop icon, OK.
void ShowErrorDisplay(std::string_view utf8_message);

// Runs a message handler. An error inside it is shown and the window goes
// on (the message answered 0): nothing may unwind through Windows' own
// frames.
template <typename Handle>
LRESULT ShowingErrors(Handle&& handle) {
  try {
    return handle();
  } catch (const std::exception& error) {
    ShowErrorDisplay(error.what());
  } catch (...) {
    ShowErrorDisplay({});
  }
  return 0;
}

}  // namespace guishudi::ui::win32
