// The Windows program's entry: the common controls, the main window, the
// message loop. Whatever escapes them is shown with the standard error
// display.

// windows.h first: the common controls' header builds on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <shellapi.h>

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "codec/wide_text.h"
#include "ui/logic/window_command_line.h"
#include "ui/win32/UntMain.h"
#include "ui/win32/WinLook.h"

namespace {

// Says text (UTF-8) where the user who typed the command reads it: into
// the file or pipe the standard stream was sent to, or to the console the
// program was started from (a window program has none of its own), or,
// started from Explorer with neither, in a message box.
void Say(const std::string& text, bool error) {
  const std::wstring wide = guishudi::codec::WideFromUtf8Replacing(text);
  HANDLE stream = ::GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD written = 0;
  DWORD mode = 0;
  if (stream != nullptr && stream != INVALID_HANDLE_VALUE &&
      ::GetFileType(stream) != FILE_TYPE_UNKNOWN) {
    if (::GetConsoleMode(stream, &mode)) {
      ::WriteConsoleW(stream, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
      ::WriteFile(stream, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    return;
  }
  if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
    HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
      ::WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
      ::CloseHandle(console);
      return;
    }
  }
  ::MessageBoxW(nullptr, wide.c_str(), L"guishudi",
                MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

// The window's own options, as on Linux (there are no Qt options here):
// the exit status once answered, or -1 to open the window.
int AnswerCommandLine() {
  int count = 0;
  LPWSTR* wide_args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide_args == nullptr) return -1;
  std::vector<std::string> utf8;
  for (int i = 1; i < count; ++i)
    utf8.push_back(guishudi::codec::Utf8FromWideReplacing(wide_args[i]));
  ::LocalFree(wide_args);
  const std::vector<std::string_view> args(utf8.begin(), utf8.end());
  using guishudi::ui::logic::WindowCommandLine;
  const WindowCommandLine command_line =
      guishudi::ui::logic::ParseWindowArguments(args, /*qt_options=*/false);
  switch (command_line.action) {
    case WindowCommandLine::Action::kHelp:
      Say(guishudi::ui::logic::WindowHelpText(), false);
      return 0;
    case WindowCommandLine::Action::kVersion:
      Say(guishudi::ui::logic::WindowVersionText(), false);
      return 0;
    case WindowCommandLine::Action::kWrong:
      Say("guishudi: " + command_line.error + "\n" + guishudi::ui::logic::WindowUsageHint() + "\n",
          true);
      return 2;
    case WindowCommandLine::Action::kOpenWindow:
      break;
  }
  return -1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  if (const int status = AnswerCommandLine(); status >= 0) return status;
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
