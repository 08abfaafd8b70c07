// The About window as a native Windows window: the program's short title,
// who made it and when, the maker's contact lines (two of them links), a
// help text on demand. Its decisions are shared with the Qt window
// (ui/logic/about_logic.h).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "ui/logic/about_logic.h"
#include "ui/win32/WinForm.h"
#include "ui/win32/WinLook.h"

namespace guishudi::ui::win32 {

class TFrmAbout final : public NativeForm, private logic::AboutView {
 public:
  // owner is disabled while the window is open, as a modal window's is.
  TFrmAbout(HINSTANCE instance, HWND owner);
  ~TFrmAbout() override;

  // Shows the window and returns when it is closed.
  void ShowModal();

 private:
  static LRESULT CALLBACK LinkProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR id, DWORD_PTR data);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) override;

  // The face the logic draws on.
  [[nodiscard]] std::string LinkText(logic::AboutLink link) const override;
  void ShowHover(const logic::AboutHover& hover) override;
  void OpenLink(const std::string& target) override;
  void ShowHelp(const std::string& text, std::string_view caption) override;
  void CloseWindow() override;

  void CreateControls() override;
  void UseDpi(UINT dpi) override;
  void DrawPanel(const DRAWITEMSTRUCT& item);
  void DrawLink(const DRAWITEMSTRUCT& item);
  [[nodiscard]] HWND LinkLabel(logic::AboutLink link) const;

  HWND owner_;
  bool closed_ = false;

  HWND Panel1 = nullptr;
  HWND StaticText1 = nullptr;
  HWND StaticText2 = nullptr;
  HWND StaticText3 = nullptr;
  HWND LabQQ = nullptr;
  HWND LabMail = nullptr;
  HWND LabWeb = nullptr;
  HWND Button1 = nullptr;
  HWND Button2 = nullptr;
  // The link label the left button went down on, clicked when it comes up
  // over the same label.
  HWND pressed_ = nullptr;

  Font window_font_;
  Font panel_font_;
  logic::AboutLogic logic_{*this};
};

}  // namespace guishudi::ui::win32
