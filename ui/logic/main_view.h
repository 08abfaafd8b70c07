// What the main window's logic needs of a face: its controls read and
// written, the focus moved, and message boxes shown. The Qt window
// (ui/UntMain.h) is one face, the native Windows window (ui/win32/UntMain.h)
// the other, and tests use a fake.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/format/notice.h"

namespace guishudi::ui::logic {

// A question with Yes and No, No being the default; texts in GBK.
struct Question {
  std::string_view text;
  std::string_view caption;
};

class MainView {
 public:
  virtual ~MainView() = default;

  // The input field's text in GBK, or nothing when it holds a character
  // GBK has no code for.
  [[nodiscard]] virtual std::optional<std::string> InputText() const = 0;
  // The index of the checked query mode, -1 when none is checked.
  [[nodiscard]] virtual int ModeIndex() const = 0;
  // Whether the strict place-name match box is ticked.
  [[nodiscard]] virtual bool StrictMatch() const = 0;

  // Replaces the memo's whole text with gbk (lines ending in CR LF); false
  // when gbk is not GBK, the memo then left as it was.
  [[nodiscard]] virtual bool SetResultText(std::string_view gbk) = 0;
  virtual void FocusInput() = 0;

  // Shows a notice of the core as a modal box and returns when it is
  // closed; false when its texts are not GBK and nothing was shown.
  [[nodiscard]] virtual bool ShowNotice(const Notice& notice) = 0;
  // Asks a question in a modal box; true when the answer is Yes.
  [[nodiscard]] virtual bool Confirm(const Question& question) = 0;
  // The standard error display, for a message in UTF-8: what goes wrong
  // underneath the window rather than anything the user typed or chose.
  virtual void ShowError(std::string_view utf8_message) = 0;

  // The wait cursor on (true) or off while the program works.
  virtual void SetBusy(bool busy) = 0;
  // Opens the About window modally and returns when it is closed.
  virtual void OpenAbout() = 0;
};

}  // namespace guishudi::ui::logic
