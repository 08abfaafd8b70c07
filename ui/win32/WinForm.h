// What the two native windows do alike: a window class whose procedure
// hands every message to the form behind the window, an error in a handler
// shown (never unwound through Windows' frames), the controls made and laid
// out at the monitor's dpi when the window is made and again when it moves
// to a monitor of another, and the focus given back to the control that had
// it when the window is active again, as in a dialog.
#pragma once

#include <windows.h>

#include <string>

namespace guishudi::ui::win32 {

// A control of parent, made visible; placed later by the form's UseDpi.
HWND MakeControl(HWND parent, const wchar_t* window_class, const std::wstring& text, DWORD style,
                 int id, DWORD ex_style = 0);

class NativeForm {
 public:
  NativeForm(const NativeForm&) = delete;
  NativeForm& operator=(const NativeForm&) = delete;

  [[nodiscard]] HWND handle() const { return window_; }

 protected:
  struct WindowKind {
    const wchar_t* class_name = nullptr;
    HICON icon = nullptr;  // none in the caption when null
    DWORD ex_style = 0;
    DWORD style = 0;
    const wchar_t* title = nullptr;
    HWND owner = nullptr;
  };

  // instance holds the program's resources and the window classes.
  explicit NativeForm(HINSTANCE instance) : instance_(instance) {}
  ~NativeForm() = default;

  // Registers the window class (a second time fails harmlessly) and makes
  // the window with this form behind it; its WM_CREATE comes before this
  // returns. False when Windows would not make it.
  [[nodiscard]] bool MakeWindow(const WindowKind& kind);

  // The form's own messages; what it does not answer it hands to
  // HandleShared.
  virtual LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) = 0;
  // WM_CREATE, WM_ACTIVATE and WM_DPICHANGED as both forms answer them,
  // anything else as Windows does.
  LRESULT HandleShared(UINT message, WPARAM wparam, LPARAM lparam);
  // Makes the controls, on WM_CREATE.
  virtual void CreateControls() = 0;
  // Sizes the fonts and places the controls for dpi, kept in dpi_.
  virtual void UseDpi(UINT dpi) = 0;

  const HINSTANCE instance_;
  HWND window_ = nullptr;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND focus_ = nullptr;
};

}  // namespace guishudi::ui::win32
