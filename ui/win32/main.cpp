// The Windows program's entry: the common controls, the main window, the
// message loop. Whatever escapes them is shown with the standard error
// display.

// windows.h first: the common controls' header builds on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <exception>

#include "ui/win32/UntMain.h"
#include "ui/win32/WinLook.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  try {
    guishudi::ui::win32::TFrmMain main_form(instance);
    if (!main_form.Create(show_command)) return 0;
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
      // Tab, the arrow keys of the mode group, Enter and Esc as in a dialog.
      HWND window = main_form.handle();
      if (window != nullptr && ::IsDialogMessageW(window, &message)) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  } catch (const std::exception& error) {
    guishudi::ui::win32::ShowErrorDisplay(error.what());
  } catch (...) {
    guishudi::ui::win32::ShowErrorDisplay({});
  }
  return 0;
}
