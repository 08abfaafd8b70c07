// The main window as a native Windows window: the query input and its mode,
// the result memo, and the two tool buttons that rebuild the database and
// open the About window. The same window as the Qt one, over the same logic
// (ui/logic/main_logic.h): it forwards its events there and draws what it
// is told.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/file/file.h"
#include "ui/logic/main_logic.h"
#include "ui/logic/main_view.h"
#include "ui/win32/WinForm.h"
#include "ui/win32/WinLook.h"

namespace guishudi::ui::win32 {

class TFrmMain final : public NativeForm, private logic::MainView {
 public:
  explicit TFrmMain(HINSTANCE instance,
                    logic::AppDirResolver resolve_app_dir = guishudi::ResolveAppDir);
  ~TFrmMain() override;
  TFrmMain(const TFrmMain&) = delete;
  TFrmMain& operator=(const TFrmMain&) = delete;

  // Makes the window and its controls, opening "address.dat" (and showing
  // a notice when it cannot) before the window appears; then shows it in
  // the middle of the screen. False when Windows would not make it.
  [[nodiscard]] bool Create(int show_command);

 private:
  // A flat tool button: a glyph that shows a raised edge under the pointer.
  struct SpeedButton {
    HWND control = nullptr;
    int icon_id = 0;
    SIZE glyph{};
    Icon icon;
    bool hot = false;
    bool pressed = false;
  };

  static LRESULT CALLBACK SpeedButtonProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam,
                                          UINT_PTR id, DWORD_PTR data);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) override;

  // The face the logic draws on.
  [[nodiscard]] std::optional<std::string> InputText() const override;
  [[nodiscard]] int ModeIndex() const override;
  [[nodiscard]] bool StrictMatch() const override;
  [[nodiscard]] bool SetResultText(std::string_view gbk) override;
  void FocusInput() override;
  [[nodiscard]] bool ShowNotice(const Notice& notice) override;
  [[nodiscard]] bool Confirm(const logic::Question& question) override;
  void ShowError(std::string_view utf8_message) override;
  void SetBusy(bool busy) override;
  void OpenAbout() override;

  void CreateControls() override;
  void UseDpi(UINT dpi) override;
  void DrawSpeedButton(const DRAWITEMSTRUCT& item);
  void SpeedButtonClick(const SpeedButton& button);
  // Keeps the input within the byte limit after each change, as typed or
  // pasted: the inserted text's tail goes, or the change is undone.
  void LimitInput();
  void PressFocusedButton();

  bool busy_ = false;

  HWND BitBtn1 = nullptr;
  HWND LedtInputLabel = nullptr;
  HWND LedtInput = nullptr;
  HWND MeoOut = nullptr;
  HWND RgpStyle = nullptr;
  std::array<HWND, 4> RgpStyleItems{};
  HWND ChkAddress = nullptr;
  SpeedButton SpeedButton1;
  SpeedButton SbtoAbout;
  HWND hints_ = nullptr;

  Font window_font_;
  Font input_font_;
  Icon retry_icon_;

  // The input as it last fitted, to go back to when a change cannot be cut
  // down to fit; and whether the input is being set by LimitInput itself.
  std::wstring fitting_input_;
  bool limiting_ = false;

  logic::MainLogic logic_;
};

}  // namespace guishudi::ui::win32
