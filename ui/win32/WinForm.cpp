/*
 * Carries a window from class registration to its form: MakeWindow passes the form to
 * CreateWindowExW, WindowProc keeps it in the window's user data and hands later messages to its
 * Handle. HandleShared runs CreateControls and then UseDpi at creation, and UseDpi again on a dpi
 * change. The form must outlive its window, which holds only a bare pointer to it.
 */
#include "ui/win32/WinForm.h"

#include "ui/win32/WinLook.h"

namespace guishudi::ui::win32 {

// The id travels in the menu parameter, which for a child window is its control id. The size is 0
// by 0, so nothing shows until the control is placed.
HWND MakeControl(HWND parent, const wchar_t* window_class, const std::wstring& text, DWORD style,
                 int id, DWORD ex_style) {
  return ::CreateWindowExW(ex_style, window_class, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0,
                           0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                           nullptr);
}

bool NativeForm::MakeWindow(const WindowKind& kind) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance_;
  window_class.hIcon = kind.icon;
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kind.class_name;
  ::RegisterClassExW(&window_class);
  return ::CreateWindowExW(kind.ex_style, kind.class_name, kind.title, kind.style, CW_USEDEFAULT,
                           CW_USEDEFAULT, 0, 0, kind.owner, nullptr, instance_, this) != nullptr;
}

LRESULT CALLBACK NativeForm::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The form is handed over as the creation parameter and kept in the
  // window's user data from WM_NCCREATE on; nothing comes before.
  if (message == WM_NCCREATE) {
    auto* created =
        static_cast<NativeForm*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* form = reinterpret_cast<NativeForm*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // User data is still 0 for a message ahead of WM_NCCREATE, such as WM_GETMINMAXINFO.
  if (form == nullptr) return ::DefWindowProcW(window, message, wparam, lparam);
  // Set here because WM_CREATE arrives while CreateWindowExW is still running, and HandleShared
  // already needs the handle then.
  form->window_ = window;
  return ShowingErrors([&] { return form->Handle(message, wparam, lparam); });
}

LRESULT NativeForm::HandleShared(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      // Read before CreateControls so that the controls can be made with the right dpi_; UseDpi
      // comes last because it places them.
      dpi_ = ::GetDpiForWindow(window_);
      CreateControls();
      UseDpi(dpi_);
      return 0;
    case WM_ACTIVATE:
      // The focus goes back to the control that had it, as in a dialog.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(window_, focus)) focus_ = focus;
      } else if (focus_ != nullptr && ::IsWindow(focus_)) {
        ::SetFocus(focus_);
        // Returning here keeps DefWindowProcW from moving the focus to the window itself.
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      UseDpi(HIWORD(wparam));
      const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace guishudi::ui::win32
