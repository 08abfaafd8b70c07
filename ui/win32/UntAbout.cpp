#include "ui/win32/UntAbout.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <exception>
#include <string>

#include "codec/wide_text.h"
#include "ui/win32/WinText.h"

namespace guishudi::ui::win32 {
namespace {

constexpr wchar_t kClassName[] = L"TFrmAbout";
constexpr SIZE kClientSize{207, 239};

enum ControlId : int {
  kPanel1 = 101,
  kStaticText1,
  kStaticText2,
  kStaticText3,
  kLabQQ,
  kLabMail,
  kLabWeb,
  kButton1,
  kButton2,
};

constexpr Place kPanel1Place{8, 8, 193, 41};
constexpr Place kStaticText1Place{8, 64, 129, 16};
constexpr Place kStaticText2Place{8, 88, 193, 16};
constexpr Place kStaticText3Place{8, 112, 129, 16};
constexpr Place kLabQQPlace{8, 136, 145, 12};
constexpr Place kLabMailPlace{8, 160, 137, 12};
constexpr Place kLabWebPlace{8, 184, 145, 12};
constexpr Place kButton2Place{8, 208, 57, 25};
constexpr Place kButton1Place{112, 208, 75, 25};
// The panel and the date line end this far from the window's right edge;
// a maker's detail longer than its place may use the width up to there.
constexpr int kRightMargin = 6;
// Two raised bevels, each two pixels wide.
constexpr int kBevelWidth = 4;

constexpr int kWindowFontPixels = 12;
constexpr int kPanelFontPixels = 14;

// The caption of an owner-drawn control in font and colour over the
// background already painted.
void DrawCaption(const DRAWITEMSTRUCT& item, RECT area, HFONT font, COLORREF colour, UINT format) {
  const HGDIOBJ old = ::SelectObject(item.hDC, font);
  ::SetTextColor(item.hDC, colour);
  ::SetBkMode(item.hDC, TRANSPARENT);
  const std::wstring caption = WindowText(item.hwndItem);
  ::DrawTextW(item.hDC, caption.c_str(), static_cast<int>(caption.size()), &area,
              format | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(item.hDC, old);
}

}  // namespace

TFrmAbout::TFrmAbout(HINSTANCE instance, HWND owner) : NativeForm(instance), owner_(owner) {}

TFrmAbout::~TFrmAbout() {
  if (window_ != nullptr) ::DestroyWindow(window_);
}

void TFrmAbout::ShowModal() {
  // A dialog border with a close box and nothing else; fixed size.
  if (!MakeWindow({.class_name = kClassName,
                   .ex_style = WS_EX_DLGMODALFRAME,
                   .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                   .title = L"关于软件",
                   .owner = owner_})) {
    return;
  }
  // No icon in the caption of a dialog border.
  ::SendMessageW(window_, WM_SETICON, ICON_SMALL, 0);
  ::SendMessageW(window_, WM_SETICON, ICON_BIG, 0);
  CentreOnScreen(window_, kClientSize, dpi_);

  ::EnableWindow(owner_, FALSE);
  ::ShowWindow(window_, SW_SHOW);
  ::SetFocus(Button1);
  MSG message;
  while (!closed_) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // The program is ending: the main loop sees the same ending.
      if (got == 0) ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (::IsDialogMessageW(window_, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  // The owner is enabled first, so that it gets the activation back.
  ::EnableWindow(owner_, TRUE);
  ::DestroyWindow(window_);
  window_ = nullptr;
}

LRESULT TFrmAbout::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (id == kButton1 && HIWORD(wparam) == BN_CLICKED) {
        logic_.Button1Click();
      } else if (id == kButton2 && HIWORD(wparam) == BN_CLICKED) {
        logic_.Button2Click();
      } else if (id == IDOK) {
        // Enter: no default button, so it presses only a focused one.
        HWND focus = ::GetFocus();
        if (focus == Button1 || focus == Button2) ::SendMessageW(focus, BM_CLICK, 0, 0);
      }
      // IDCANCEL (Esc): no cancel button either, so nothing happens.
      return 0;
    }
    case WM_MOUSEMOVE:
      // Only the window's own free area comes here: every control takes the
      // pointer's moves over itself.
      logic_.FormMouseMove();
      return 0;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item.hwndItem == Panel1) {
        DrawPanel(item);
      } else {
        DrawLink(item);
      }
      return TRUE;
    }
    case WM_CLOSE:
      // The close box ends the modal loop as Button1 does.
      logic_.Button1Click();
      return 0;
    default:
      break;
  }
  return HandleShared(message, wparam, lparam);
}

void TFrmAbout::CreateControls() {
  // Every control reports the pointer over it (SS_NOTIFY), so that moving
  // over the panel or a static text is not taken for the free area.
  Panel1 =
      MakeControl(window_, WC_STATICW, L"手机归属地、邮编查询", SS_OWNERDRAW | SS_NOTIFY, kPanel1);
  StaticText1 = MakeControl(window_, WC_STATICW, WideFromUtf8(logic::AuthorLine()),
                            SS_LEFT | SS_NOTIFY | SS_NOPREFIX, kStaticText1);
  StaticText2 = MakeControl(window_, WC_STATICW, L"日期：2008年2月，2009年4月更新",
                            SS_LEFT | SS_NOTIFY, kStaticText2);
  StaticText3 = MakeControl(window_, WC_STATICW, WideFromUtf8(logic::ToolLine()),
                            SS_LEFT | SS_NOTIFY | SS_NOPREFIX, kStaticText3);
  LabQQ = MakeControl(window_, WC_STATICW, WideFromUtf8(logic::QqLine()),
                      SS_LEFT | SS_NOTIFY | SS_NOPREFIX, kLabQQ);
  // The links paint themselves: the whole rectangle changes colour on
  // hover, not only behind the text.
  LabMail = MakeControl(window_, WC_STATICW, WideFromUtf8(logic::MailLine()),
                        SS_OWNERDRAW | SS_NOTIFY, kLabMail);
  LabWeb = MakeControl(window_, WC_STATICW, WideFromUtf8(logic::WebLine()),
                       SS_OWNERDRAW | SS_NOTIFY, kLabWeb);
  // Tab order: 确定 before 帮助.
  Button1 = MakeControl(window_, WC_BUTTONW, L"确定", WS_TABSTOP | BS_PUSHBUTTON, kButton1);
  Button2 = MakeControl(window_, WC_BUTTONW, L"帮助", WS_TABSTOP | BS_PUSHBUTTON, kButton2);
  for (HWND link : {LabMail, LabWeb}) {
    ::SetWindowSubclass(link, LinkProc, 0, reinterpret_cast<DWORD_PTR>(this));
  }
}

void TFrmAbout::UseDpi(UINT dpi) {
  dpi_ = dpi;
  window_font_ = MakeChineseFont(kWindowFontPixels, dpi_);
  panel_font_ = MakeChineseFont(kPanelFontPixels, dpi_, /*bold=*/true);
  for (HWND control :
       {StaticText1, StaticText2, StaticText3, LabQQ, LabMail, LabWeb, Button1, Button2}) {
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(window_font_.get()), TRUE);
  }
  MoveTo(Panel1, kPanel1Place, dpi_);
  MoveTo(Button1, kButton1Place, dpi_);
  MoveTo(Button2, kButton2Place, dpi_);
  const int line = LineHeight(window_, window_font_.get());
  const int right_limit = Scale(kClientSize.cx - kRightMargin, dpi_);
  const struct {
    HWND label;
    Place place;
    bool widen;
  } labels[] = {{StaticText1, kStaticText1Place, true}, {StaticText2, kStaticText2Place, false},
                {StaticText3, kStaticText3Place, true}, {LabQQ, kLabQQPlace, true},
                {LabMail, kLabMailPlace, true},         {LabWeb, kLabWebPlace, true}};
  for (const auto& label : labels) {
    RECT box = FitHeight(label.place, line, dpi_);
    if (label.widen) {
      // The maker's details are the packager's to set and may run longer
      // than the places they were given.
      const int wanted =
          box.left + TextWidth(label.label, window_font_.get(), WindowText(label.label));
      box.right = std::max(box.right, std::min<LONG>(wanted, right_limit));
    }
    ::MoveWindow(label.label, box.left, box.top, box.right - box.left, box.bottom - box.top, TRUE);
  }
  ::InvalidateRect(window_, nullptr, TRUE);
}

void TFrmAbout::DrawPanel(const DRAWITEMSTRUCT& item) {
  RECT area = item.rcItem;
  ::FillRect(item.hDC, &area, ::GetSysColorBrush(COLOR_BTNFACE));
  const int bevel = Scale(kBevelWidth, dpi_);
  for (int i = 0; i < bevel; ++i) {
    ::DrawEdge(item.hDC, &area, BDR_RAISEDINNER, BF_RECT);
    ::InflateRect(&area, -1, -1);
  }
  DrawCaption(item, area, panel_font_.get(), RGB(0xFF, 0, 0), DT_CENTER);
}

void TFrmAbout::DrawLink(const DRAWITEMSTRUCT& item) {
  const bool lit = logic_.hover().Lit(item.hwndItem == LabMail ? logic::AboutLink::kMail
                                                               : logic::AboutLink::kWeb);
  RECT area = item.rcItem;
  ::FillRect(
      item.hDC, &area,
      lit ? static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)) : ::GetSysColorBrush(COLOR_BTNFACE));
  DrawCaption(item, area, window_font_.get(), RGB(0, 0, 0xFF), DT_LEFT);
}

LRESULT CALLBACK TFrmAbout::LinkProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR, DWORD_PTR data) {
  auto* form = reinterpret_cast<TFrmAbout*>(data);
  const bool web = control == form->LabWeb;
  return ShowingErrors([&]() -> LRESULT {
    switch (message) {
      case WM_SETCURSOR:
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      case WM_MOUSEMOVE:
        web ? form->logic_.LabWebMouseMove() : form->logic_.LabMailMouseMove();
        return 0;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        form->pressed_ = control;
        ::SetCapture(control);
        return 0;
      case WM_LBUTTONUP: {
        if (form->pressed_ != control) return 0;
        form->pressed_ = nullptr;
        ::ReleaseCapture();
        RECT area;
        ::GetClientRect(control, &area);
        const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        if (::PtInRect(&area, at)) web ? form->logic_.LabWebClick() : form->logic_.LabMailClick();
        return 0;
      }
      case WM_CAPTURECHANGED:
        form->pressed_ = nullptr;
        break;
      default:
        break;
    }
    return ::DefSubclassProc(control, message, wparam, lparam);
  });
}

HWND TFrmAbout::LinkLabel(logic::AboutLink link) const {
  return link == logic::AboutLink::kMail ? LabMail : LabWeb;
}

std::string TFrmAbout::LinkText(logic::AboutLink link) const {
  return codec::Utf8FromWideReplacing(WindowText(LinkLabel(link)));
}

void TFrmAbout::ShowHover(const logic::AboutHover&) {
  // The labels paint themselves from the logic's hover (DrawLink).
  ::InvalidateRect(LabMail, nullptr, TRUE);
  ::InvalidateRect(LabWeb, nullptr, TRUE);
}

void TFrmAbout::OpenLink(const std::string& target) {
  (void)::ShellExecuteW(window_, L"open", WideFromUtf8(target).c_str(), nullptr, nullptr, SW_SHOW);
}

void TFrmAbout::ShowHelp(const std::string& text, std::string_view caption) {
  ShowOwnedNotice(window_, WideFromUtf8(text), WideFromUtf8(caption), NoticeIcon::kInformation);
}

void TFrmAbout::CloseWindow() { closed_ = true; }

}  // namespace guishudi::ui::win32
