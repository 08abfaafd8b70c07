/*
 * Turns measures given at 96 dpi into device pixels for controls, fonts, icons and whole windows,
 * and wraps the system's message boxes. Fonts get their face from ChineseFace, which searches the
 * installed faces once and keeps the answer for the life of the program. LineHeight and TextWidth
 * measure in device pixels, so a LineHeight result can go straight into FitHeight. Message boxes
 * take wide text, and the program's title is converted from UTF-8 for each box that shows it.
 */
#include "ui/win32/WinLook.h"

#include <algorithm>
#include <array>
#include <cwchar>

#include "ui/logic/main_logic.h"
#include "ui/win32/WinText.h"

namespace guishudi::ui::win32 {
namespace {

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Zero ends the enumeration: one match is enough.
  return 0;
}

// NoteFound runs only when a font matches, so found stays false for a missing face.
// DEFAULT_CHARSET lets the name match in any character set.
bool FaceInstalled(const wchar_t* face) {
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  // Copying one character less than the field holds leaves the zeroed last one as the terminator.
  std::wcsncpy(query.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  HDC screen = ::GetDC(nullptr);
  ::EnumFontFamiliesExW(screen, &query, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  ::ReleaseDC(nullptr, screen);
  return found;
}

// The order is the preference: the first installed face wins.
std::wstring FindChineseFace() {
  constexpr std::array kFaces = {
      L"SimSun",          L"NSimSun",         L"Noto Sans Mono CJK SC", L"WenQuanYi Zen Hei Mono",
      L"Microsoft YaHei", L"Noto Sans CJK SC"};
  for (const wchar_t* face : kFaces) {
    if (FaceInstalled(face)) return face;
  }
  // The system links a missing face to one that has the characters.
  return kFaces.front();
}

UINT BoxIcon(NoticeIcon icon) {
  switch (icon) {
    case NoticeIcon::kInformation:
      return MB_ICONINFORMATION;
    case NoticeIcon::kWarning:
      return MB_ICONWARNING;
    case NoticeIcon::kStop:
      return MB_ICONSTOP;
    case NoticeIcon::kNone:
      break;
  }
  return 0;
}

std::wstring ApplicationTitle() { return WideFromUtf8(logic::kApplicationTitle); }

}  // namespace

void MoveTo(HWND control, const Place& place, UINT dpi) {
  ::MoveWindow(control, Scale(place.left, dpi), Scale(place.top, dpi), Scale(place.width, dpi),
               Scale(place.height, dpi), TRUE);
}

const std::wstring& ChineseFace() {
  static const std::wstring face = FindChineseFace();
  return face;
}

Font MakeChineseFont(int pixels, UINT dpi, bool bold) {
  // A 12-pixel font at 144 dpi gets lfHeight -18.
  LOGFONTW font{};
  // Negative: the characters' height, not the cell's, as the layout means.
  font.lfHeight = -Scale(pixels, dpi);
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = GB2312_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  std::wcsncpy(font.lfFaceName, ChineseFace().c_str(), LF_FACESIZE - 1);
  return Font(::CreateFontIndirectW(&font));
}

// Loaded without LR_SHARED, the icon belongs to the returned Icon, which destroys it. A failed
// load gives an empty Icon.
Icon LoadIconScaled(HINSTANCE instance, int id, int width, int height, UINT dpi) {
  return Icon(
      static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, Scale(width, dpi),
                                      Scale(height, dpi), LR_DEFAULTCOLOR)));
}

int LineHeight(HWND control, HFONT font) {
  HDC dc = ::GetDC(control);
  // The font must be selected for the measuring, and the old one put back before the DC is
  // released.
  const HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  return metrics.tmHeight;
}

// The length is passed along, so text needs no terminating null.
int TextWidth(HWND control, HFONT font, std::wstring_view text) {
  HDC dc = ::GetDC(control);
  const HGDIOBJ old = ::SelectObject(dc, font);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  return size.cx;
}

RECT FitHeight(const Place& place, int line_height, UINT dpi) {
  // The edges are scaled, not the width and height, so the size can differ by a pixel from
  // MoveTo's: left 10 and width 10 at 120 dpi give 13 to 25, 12 wide, where MoveTo makes it 13.
  RECT box{Scale(place.left, dpi), Scale(place.top, dpi), Scale(place.left + place.width, dpi),
           Scale(place.top + place.height, dpi)};
  const int height = box.bottom - box.top;
  if (height < line_height) {
    // A box from 10 to 22 with a line height of 15 grows by 3: top moves to 9 and bottom to 24,
    // the odd pixel going below.
    const int grow = line_height - height;
    box.top -= grow / 2;
    box.bottom = box.top + line_height;
  }
  return box;
}

// The frame is worked out from the window's present styles, so they must be final before this
// call; FALSE means no menu bar is counted.
void CentreOnScreen(HWND window, SIZE client, UINT dpi) {
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  const DWORD ex_style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  RECT frame{0, 0, Scale(client.cx, dpi), Scale(client.cy, dpi)};
  ::AdjustWindowRectExForDpi(&frame, style, FALSE, ex_style, dpi);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  // The whole monitor, taskbar included. Its left and top need not be 0: a 400-pixel window on a
  // 1920-pixel monitor starting at 1920 lands at 2680.
  const RECT& screen = monitor.rcMonitor;
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int left = screen.left + (screen.right - screen.left - width) / 2;
  const int top = screen.top + (screen.bottom - screen.top - height) / 2;
  ::SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowPlainNotice(const std::wstring& text) {
  ::MessageBoxW(nullptr, text.c_str(), ApplicationTitle().c_str(), MB_OK | MB_TASKMODAL);
}

void ShowOwnedNotice(HWND owner, const std::wstring& text, const std::wstring& caption,
                     NoticeIcon icon) {
  ::MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | BoxIcon(icon));
}

// A box that could not be shown returns 0 and so counts as No.
bool AskYesNo(HWND owner, const std::wstring& text, const std::wstring& caption) {
  return ::MessageBoxW(owner, text.c_str(), caption.c_str(),
                       MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2) == IDYES;
}

// Needs no owner window, so it works before one exists; ShowingErrors passes an empty message for
// an exception not derived from std::exception.
void ShowErrorDisplay(std::string_view utf8_message) {
  ::MessageBoxW(nullptr, WideFromUtf8(logic::ErrorDisplayText(utf8_message)).c_str(),
                ApplicationTitle().c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

}  // namespace guishudi::ui::win32
