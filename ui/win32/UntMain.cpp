#include "ui/win32/UntMain.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <windowsx.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "core/query/query.h"
#include "ui/win32/UntAbout.h"
#include "ui/win32/WinText.h"
#include "ui/win32/resources.h"

namespace guishudi::ui::win32 {
namespace {

constexpr wchar_t kClassName[] = L"TFrmMain";
constexpr SIZE kClientSize{390, 359};

// Control identifiers. None is IDOK or IDCANCEL, which the dialog keys
// send: no button is the window's default or cancel button.
enum ControlId : int {
  kBitBtn1 = 101,
  kLedtInputLabel,
  kLedtInput,
  kMeoOut,
  kRgpStyle,
  kRgpStyleItem0,
  kChkAddress = kRgpStyleItem0 + 4,
  kSpeedButton1,
  kSbtoAbout,
};

// The controls' places at 96 dpi.
constexpr Place kSpeedButton1Place{5, 10, 33, 25};
constexpr Place kSbtoAboutPlace{40, 10, 33, 25};
constexpr Place kRgpStylePlace{80, 3, 305, 33};
// The four items in the group's columns, 13 pixels below its top edge.
constexpr int kItemLeft = 8;
constexpr int kItemTop = 13;
constexpr int kItemWidth = 73;
constexpr int kItemHeight = 16;
constexpr Place kChkAddressPlace{3, 45, 97, 17};
constexpr Place kLedtInputLabelPlace{101, 48, 24, 12};
constexpr Place kLedtInputPlace{128, 43, 169, 22};
constexpr Place kBitBtn1Place{304, 41, 81, 25};
constexpr Place kMeoOutPlace{0, 72, 385, 281};

constexpr int kWindowFontPixels = 12;
constexpr int kInputFontPixels = 14;
constexpr int kRetryGlyph = 18;

// Paints a control's text in text_colour on the system colour background;
// the brush of that background, as WM_CTLCOLOR* wants it.
LRESULT PaintControlColours(WPARAM dc, COLORREF text_colour, int background) {
  ::SetTextColor(reinterpret_cast<HDC>(dc), text_colour);
  ::SetBkColor(reinterpret_cast<HDC>(dc), ::GetSysColor(background));
  return reinterpret_cast<LRESULT>(::GetSysColorBrush(background));
}

}  // namespace

TFrmMain::TFrmMain(HINSTANCE instance, logic::AppDirResolver resolve_app_dir)
    : NativeForm(instance), logic_(*this, std::move(resolve_app_dir)) {
  SpeedButton1.icon_id = IDI_CONVERT;
  SpeedButton1.glyph = {16, 15};
  SbtoAbout.icon_id = IDI_ABOUT;
  SbtoAbout.glyph = {16, 16};
}

TFrmMain::~TFrmMain() {
  if (window_ != nullptr) ::DestroyWindow(window_);
}

bool TFrmMain::Create(int show_command) {
  const std::wstring title = WideFromUtf8(logic::kApplicationTitle);
  // A fixed single border: a system menu and a minimise box, no maximise
  // box. Not WS_CLIPCHILDREN: the mode group's frame leaves its inside to
  // the window's background. Made hidden: FormCreate's notice comes before
  // the window shows.
  if (!MakeWindow({.class_name = kClassName,
                   .icon = ::LoadIconW(instance_, MAKEINTRESOURCEW(IDI_GUISHUDI)),
                   .style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                   .title = title.c_str()})) {
    return false;
  }
  CentreOnScreen(window_, kClientSize, dpi_);
  ::ShowWindow(window_, show_command);
  ::UpdateWindow(window_);
  logic_.FormShow();
  return true;
}

LRESULT TFrmMain::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      HandleShared(message, wparam, lparam);
      logic_.FormCreate();
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      if (id == kBitBtn1 && code == BN_CLICKED) {
        logic_.BitBtn1Click();
      } else if (id == kLedtInput && code == EN_UPDATE) {
        LimitInput();
      } else if (id == IDOK) {
        // Enter outside the memo: it presses only a focused button.
        PressFocusedButton();
      }
      return 0;
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item.CtlType == ODT_STATIC) {
        DrawSpeedButton(item);
        return TRUE;
      }
      break;
    }
    case WM_CTLCOLOREDIT:
      if (reinterpret_cast<HWND>(lparam) == LedtInput) {
        return PaintControlColours(wparam, RGB(0xFF, 0, 0), COLOR_WINDOW);
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (reinterpret_cast<HWND>(lparam) == ChkAddress) {
        return PaintControlColours(wparam, RGB(0, 0, 0xFF), COLOR_BTNFACE);
      }
      break;
    case WM_SETCURSOR:
      if (busy_) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_CLOSE:
      logic_.FormClose();
      ::DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      window_ = nullptr;
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return HandleShared(message, wparam, lparam);
}

void TFrmMain::CreateControls() {
  // Made in tab order, which is the order Windows walks with Tab.
  BitBtn1 = MakeControl(window_, WC_BUTTONW, L"查询", WS_TABSTOP | BS_PUSHBUTTON, kBitBtn1);
  LedtInputLabel = MakeControl(window_, WC_STATICW, L"输入", SS_LEFT, kLedtInputLabel);
  LedtInput = MakeControl(window_, WC_EDITW, L"", WS_TABSTOP | ES_AUTOHSCROLL, kLedtInput,
                          WS_EX_CLIENTEDGE);
  // The memo wraps long lines, takes Enter as a new line and leaves Tab to
  // move the focus; a result of many regions is longer than an edit's
  // default limit.
  MeoOut = MakeControl(window_, WC_EDITW, L"",
                       WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                       kMeoOut, WS_EX_CLIENTEDGE);
  ::SendMessageW(MeoOut, EM_SETLIMITTEXT, 0, 0);
  // The group's frame lies under its items and leaves them alone: its
  // caption's line is taller than the room above them in any font but
  // SimSun.
  RgpStyle =
      MakeControl(window_, WC_BUTTONW, L"查询方式", BS_GROUPBOX | WS_CLIPSIBLINGS, kRgpStyle);
  constexpr std::array kItems = {L"手机号码", L"地名", L"邮编", L"长途区号"};
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    const DWORD group = i == 0 ? WS_GROUP | WS_TABSTOP : 0;
    RgpStyleItems[i] = MakeControl(window_, WC_BUTTONW, kItems[i], group | BS_AUTORADIOBUTTON,
                                   kRgpStyleItem0 + static_cast<int>(i));
  }
  ::SendMessageW(RgpStyleItems[0], BM_SETCHECK, BST_CHECKED, 0);
  ::SetWindowPos(RgpStyle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ChkAddress = MakeControl(window_, WC_BUTTONW, L"地名严格匹配",
                           WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, kChkAddress);
  ::SendMessageW(ChkAddress, BM_SETCHECK, BST_CHECKED, 0);
  // A themed check box ignores the text colour the window gives it.
  ::SetWindowTheme(ChkAddress, L"", L"");

  // The tool buttons never take the focus: statics that report clicks.
  const struct {
    SpeedButton* button;
    int id;
    const wchar_t* hint;
  } tools[] = {{&SpeedButton1, kSpeedButton1, L"转换数据库"},
               {&SbtoAbout, kSbtoAbout, L"关于软件"}};
  hints_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                             instance_, nullptr);
  for (const auto& tool : tools) {
    tool.button->control = MakeControl(window_, WC_STATICW, L"", SS_OWNERDRAW | SS_NOTIFY, tool.id);
    ::SetWindowSubclass(tool.button->control, SpeedButtonProc, 0,
                        reinterpret_cast<DWORD_PTR>(this));
    TOOLINFOW hint{};
    hint.cbSize = sizeof hint;
    hint.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    hint.hwnd = window_;
    hint.uId = reinterpret_cast<UINT_PTR>(tool.button->control);
    hint.lpszText = const_cast<wchar_t*>(tool.hint);
    ::SendMessageW(hints_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&hint));
  }
}

void TFrmMain::UseDpi(UINT dpi) {
  dpi_ = dpi;
  window_font_ = MakeChineseFont(kWindowFontPixels, dpi_);
  input_font_ = MakeChineseFont(kInputFontPixels, dpi_);
  for (HWND control : {BitBtn1, LedtInputLabel, MeoOut, RgpStyle, ChkAddress}) {
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(window_font_.get()), TRUE);
  }
  for (HWND item : RgpStyleItems) {
    ::SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(window_font_.get()), TRUE);
  }
  ::SendMessageW(LedtInput, WM_SETFONT, reinterpret_cast<WPARAM>(input_font_.get()), TRUE);

  MoveTo(SpeedButton1.control, kSpeedButton1Place, dpi_);
  MoveTo(SbtoAbout.control, kSbtoAboutPlace, dpi_);
  MoveTo(RgpStyle, kRgpStylePlace, dpi_);
  // The items begin below the group's caption. SimSun's line is as high as
  // its characters; another font's is taller, and its caption would reach
  // into the items: they then begin where the caption's characters end and
  // keep their bottom, their own line's empty edges clipped.
  const int line = LineHeight(RgpStyle, window_font_.get());
  const int em = Scale(kWindowFontPixels, dpi_);
  const int caption_end = Scale(kRgpStylePlace.top, dpi_) + line - (line - em) / 2;
  const int item_top = std::max(Scale(kRgpStylePlace.top + kItemTop, dpi_), caption_end);
  const int item_bottom = Scale(kRgpStylePlace.top + kItemTop + kItemHeight, dpi_);
  for (std::size_t i = 0; i < RgpStyleItems.size(); ++i) {
    const int column = static_cast<int>(i);
    const int left = Scale(kRgpStylePlace.left + kItemLeft + column * kItemWidth, dpi_);
    const int right = Scale(kRgpStylePlace.left + kItemLeft + (column + 1) * kItemWidth, dpi_);
    ::MoveWindow(RgpStyleItems[i], left, item_top, right - left, item_bottom - item_top, TRUE);
  }
  MoveTo(ChkAddress, kChkAddressPlace, dpi_);
  const RECT label =
      FitHeight(kLedtInputLabelPlace, LineHeight(LedtInputLabel, window_font_.get()), dpi_);
  ::MoveWindow(LedtInputLabel, label.left, label.top, label.right - label.left,
               label.bottom - label.top, TRUE);
  MoveTo(LedtInput, kLedtInputPlace, dpi_);
  MoveTo(BitBtn1, kBitBtn1Place, dpi_);
  MoveTo(MeoOut, kMeoOutPlace, dpi_);

  retry_icon_ = LoadIconScaled(instance_, IDI_RETRY, kRetryGlyph, kRetryGlyph, dpi_);
  ::SendMessageW(BitBtn1, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(retry_icon_.get()));
  for (SpeedButton* button : {&SpeedButton1, &SbtoAbout}) {
    button->icon =
        LoadIconScaled(instance_, button->icon_id, button->glyph.cx, button->glyph.cy, dpi_);
    ::InvalidateRect(button->control, nullptr, TRUE);
  }
  if (window_ != nullptr && ::IsWindowVisible(window_)) ::InvalidateRect(window_, nullptr, TRUE);
}

LRESULT CALLBACK TFrmMain::SpeedButtonProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam,
                                           UINT_PTR, DWORD_PTR data) {
  auto* form = reinterpret_cast<TFrmMain*>(data);
  SpeedButton& button =
      control == form->SpeedButton1.control ? form->SpeedButton1 : form->SbtoAbout;
  return ShowingErrors([&]() -> LRESULT {
    switch (message) {
      case WM_SETCURSOR:
        ::SetCursor(::LoadCursorW(nullptr, form->busy_ ? IDC_WAIT : IDC_HAND));
        return TRUE;
      case WM_MOUSEMOVE:
        if (!button.hot) {
          button.hot = true;
          TRACKMOUSEEVENT leave{sizeof(TRACKMOUSEEVENT), TME_LEAVE, control, 0};
          ::TrackMouseEvent(&leave);
          ::InvalidateRect(control, nullptr, TRUE);
        }
        break;
      case WM_MOUSELEAVE:
        button.hot = false;
        ::InvalidateRect(control, nullptr, TRUE);
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        button.pressed = true;
        ::SetCapture(control);
        ::InvalidateRect(control, nullptr, TRUE);
        return 0;
      case WM_LBUTTONUP:
        if (button.pressed) {
          button.pressed = false;
          ::ReleaseCapture();
          ::InvalidateRect(control, nullptr, TRUE);
          RECT area;
          ::GetClientRect(control, &area);
          const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
          if (::PtInRect(&area, at)) form->SpeedButtonClick(button);
        }
        return 0;
      case WM_CAPTURECHANGED:
        button.pressed = false;
        ::InvalidateRect(control, nullptr, TRUE);
        break;
      default:
        break;
    }
    return ::DefSubclassProc(control, message, wparam, lparam);
  });
}

void TFrmMain::SpeedButtonClick(const SpeedButton& button) {
  if (&button == &SpeedButton1) {
    logic_.SpeedButton1Click();
  } else {
    logic_.SbtoAboutClick();
  }
}

void TFrmMain::DrawSpeedButton(const DRAWITEMSTRUCT& item) {
  const SpeedButton& button = item.hwndItem == SpeedButton1.control ? SpeedButton1 : SbtoAbout;
  RECT area = item.rcItem;
  ::FillRect(item.hDC, &area, ::GetSysColorBrush(COLOR_BTNFACE));
  if (button.pressed && button.hot) {
    ::DrawEdge(item.hDC, &area, BDR_SUNKENOUTER, BF_RECT);
  } else if (button.hot || button.pressed) {
    ::DrawEdge(item.hDC, &area, BDR_RAISEDINNER, BF_RECT);
  }
  const int width = Scale(button.glyph.cx, dpi_);
  const int height = Scale(button.glyph.cy, dpi_);
  const int shift = button.pressed && button.hot ? 1 : 0;
  const int left = area.left + (area.right - area.left - width) / 2 + shift;
  const int top = area.top + (area.bottom - area.top - height) / 2 + shift;
  ::DrawIconEx(item.hDC, left, top, button.icon.get(), width, height, 0, nullptr, DI_NORMAL);
}

void TFrmMain::PressFocusedButton() {
  HWND focus = ::GetFocus();
  if (focus == BitBtn1) ::SendMessageW(BitBtn1, BM_CLICK, 0, 0);
}

void TFrmMain::LimitInput() {
  if (limiting_) return;
  const std::wstring text = WindowText(LedtInput);
  DWORD start = 0;
  DWORD end = 0;
  ::SendMessageW(LedtInput, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
  const std::optional<std::string> gbk = GbkFromWide(text);
  // A character GBK has no code for, a surrogate pair among them, is refused
  // whole; so each UTF-16 unit left is one GBK character.
  std::optional<std::size_t> excess;
  if (gbk) excess = logic::InputExcess(*gbk, end);
  if (excess && *excess == 0) {
    fitting_input_ = text;
    return;
  }
  limiting_ = true;
  if (excess) {
    const std::size_t cut = end - *excess;
    std::wstring fitted = text;
    fitted.erase(cut, *excess);
    ::SetWindowTextW(LedtInput, fitted.c_str());
    ::SendMessageW(LedtInput, EM_SETSEL, cut, cut);
    fitting_input_ = std::move(fitted);
  } else {
    // Back to the text before the change, the caret where the change began.
    const std::size_t grown =
        text.size() > fitting_input_.size() ? text.size() - fitting_input_.size() : 0;
    const std::size_t caret = end > grown ? end - grown : 0;
    ::SetWindowTextW(LedtInput, fitting_input_.c_str());
    ::SendMessageW(LedtInput, EM_SETSEL, caret, caret);
    ::MessageBeep(MB_OK);
  }
  limiting_ = false;
}

std::optional<std::string> TFrmMain::InputText() const {
  return GbkFromWide(WindowText(LedtInput));
}

int TFrmMain::ModeIndex() const {
  for (std::size_t i = 0; i < RgpStyleItems.size(); ++i) {
    if (::SendMessageW(RgpStyleItems[i], BM_GETCHECK, 0, 0) == BST_CHECKED) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool TFrmMain::StrictMatch() const {
  return ::SendMessageW(ChkAddress, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool TFrmMain::SetResultText(std::string_view gbk) {
  const std::optional<std::wstring> text = WideFromGbk(gbk);
  if (!text) return false;
  ::SetWindowTextW(MeoOut, text->c_str());
  return true;
}

void TFrmMain::FocusInput() { ::SetFocus(LedtInput); }

bool TFrmMain::ShowNotice(const Notice& notice) {
  const std::optional<std::wstring> text = WideFromGbk(notice.text);
  const std::optional<std::wstring> caption = WideFromGbk(notice.caption);
  if (!text || !caption) return false;
  if (notice.plain()) {
    ShowPlainNotice(*text);
  } else {
    ShowOwnedNotice(window_, *text, *caption, notice.icon);
  }
  return true;
}

bool TFrmMain::Confirm(const logic::Question& question) {
  const std::optional<std::wstring> text = WideFromGbk(question.text);
  const std::optional<std::wstring> caption = WideFromGbk(question.caption);
  // The questions are the program's own texts, GBK by construction.
  return text && caption && AskYesNo(window_, *text, *caption);
}

void TFrmMain::ShowError(std::string_view utf8_message) { ShowErrorDisplay(utf8_message); }

void TFrmMain::SetBusy(bool busy) {
  // The window's thread does the work and handles no message meanwhile:
  // the cursor is set now, not when the pointer next moves.
  busy_ = busy;
  ::SetCursor(::LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void TFrmMain::OpenAbout() {
  TFrmAbout about(instance_, window_);
  about.ShowModal();
}

}  // namespace guishudi::ui::win32
