// The main window's decisions, free of any window system: what each handler
// reads, which core operation it runs, which notice or question follows and
// where the focus goes. A face (MainView) forwards its events here and
// draws what it is told.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/convert/converter.h"
#include "core/file/data_file.h"
#include "core/file/file.h"
#include "core/file/window_lock.h"
#include "core/query/query.h"
#include "ui/logic/main_view.h"

namespace guishudi::ui::logic {

// Tells the program directory, ending in the directory separator, or
// nothing when it cannot.
using AppDirResolver = std::function<std::optional<std::string>()>;

// The error notice of the convert button where the program's directory may
// not be written (a system install): the conversion is not tried, and the
// notice names what works instead.
[[nodiscard]] Notice ProgramDirNotWritableNotice();

// The two questions before a conversion, in the order they are asked.
[[nodiscard]] Question ConfirmSourcesQuestion();
[[nodiscard]] Question ConfirmConvertQuestion();

// The program's title: the main window's caption, and the caption of plain
// notices and of the error display. UTF-8.
inline constexpr char kApplicationTitle[] = "手机归属地、邮编、区号查询";

// The text of the standard error display for an error's message (both
// UTF-8): the message with a "." added when it is not empty and its last
// byte in GBK compares above "." (so a message ending in a Chinese character
// always gets one).
[[nodiscard]] std::string ErrorDisplayText(std::string_view utf8_message);

// The error display's messages for text that does not convert. The input
// field only takes text GBK can hold and the core only writes GBK, so these
// mean something went wrong underneath the window.
inline constexpr char kInputNotGbk[] = "输入的文字含有GBK编码以外的字符，无法查询";
inline constexpr char kTextNotGbk[] = "数据库中的文字不是有效的GBK编码，无法显示";

// The input field holds at most max_bytes GBK bytes (kMaxInputSize). After
// an edit that made it longer, this many characters just before the cursor
// are to go: the fewest that make the rest fit, so that what was inserted
// loses its tail and nothing typed before it is touched. Nothing when even
// taking every character before the cursor would not do (the edit is then
// refused). gbk is the edited field's text; cursor counts characters.
[[nodiscard]] std::optional<std::size_t> InputExcess(std::string_view gbk, std::size_t cursor,
                                                     std::size_t max_bytes = kMaxInputSize);

class MainLogic {
 public:
  // view must outlive the logic.
  MainLogic(MainView& view, AppDirResolver resolve_app_dir);

  // The window's events, named as the window's handlers are.
  void FormCreate();
  void FormShow();
  void BitBtn1Click();
  void FormClose();
  void SpeedButton1Click();
  void SbtoAboutClick();

  // Test seam: the options the conversion runs with.
  void setConvertOptions(ConvertOptions options) { convert_options_ = std::move(options); }
  // Test seam: whether the program directory may be written, asked before a
  // conversion (DirectoryWritable unless replaced).
  void setDirectoryWritable(std::function<bool(const std::string&)> writable) {
    directory_writable_ = std::move(writable);
  }

 private:
  // Shows a notice of the core, or the error display when it cannot.
  void ShowCoreNotice(const Notice& notice);

  MainView& view_;
  AppDirResolver resolve_app_dir_;
  ConvertOptions convert_options_;
  std::function<bool(const std::string&)> directory_writable_ = DirectoryWritable;

  // Held from start-up to close: no second window, no other writer. Given
  // back after the database, as it was taken before it.
  WindowLock window_lock_;
  std::string AppDir;
  DataFile DataHandle;
};

}  // namespace guishudi::ui::logic
