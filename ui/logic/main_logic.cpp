#include "ui/logic/main_logic.h"

#include <utility>
#include <vector>

#include "codec/encoding_rules.h"
#include "codec/gbk_codec.h"
#include "core/file/file.h"
#include "core/file/file_names.h"
#include "core/format/gbk_texts.h"
#include "core/format/text.h"
#include "core/query/common_notices.h"
#include "core/query/query.h"

namespace guishudi::ui::logic {
namespace {

// clang-format off
// 提示
constexpr std::string_view kConfirmCaption = "\xcc\xe1\xca\xbe";
// 请确认文本文件都齐全，并且输入无误，这样才能成功转换！
constexpr std::string_view kConfirmSources = "\xc7\xeb\xc8\xb7\xc8\xcf\xce\xc4\xb1\xbe\xce\xc4\xbc\xfe\xb6\xbc\xc6\xeb\xc8\xab\xa3\xac\xb2\xa2\xc7\xd2\xca\xe4\xc8\xeb\xce\xde\xce\xf3\xa3\xac\xd5\xe2\xd1\xf9\xb2\xc5\xc4\xdc\xb3\xc9\xb9\xa6\xd7\xaa\xbb\xbb\xa3\xa1";
// 确定要转换吗？
constexpr std::string_view kConfirmConvert = "\xc8\xb7\xb6\xa8\xd2\xaa\xd7\xaa\xbb\xbb\xc2\xf0\xa3\xbf";
// 软件目录不可写，无法在这里转换数据库。请把 address.txt、全国邮编与区号.txt 和
// address_ext.txt 复制到您自己的目录，在那里运行“guishudi-cli --dir 目录 convert”；
// 或者以有写入权限的用户运行本软件。原来的“address.dat”没有改动！
constexpr std::string_view kProgramDirNotWritable = "\xc8\xed\xbc\xfe\xc4\xbf\xc2\xbc\xb2\xbb\xbf\xc9\xd0\xb4\xa3\xac\xce\xde\xb7\xa8\xd4\xda\xd5\xe2\xc0\xef\xd7\xaa\xbb\xbb\xca\xfd\xbe\xdd\xbf\xe2\xa1\xa3\xc7\xeb\xb0\xd1 address.txt\xa1\xa2\xc8\xab\xb9\xfa\xd3\xca\xb1\xe0\xd3\xeb\xc7\xf8\xba\xc5.txt \xba\xcd address_ext.txt \xb8\xb4\xd6\xc6\xb5\xbd\xc4\xfa\xd7\xd4\xbc\xba\xb5\xc4\xc4\xbf\xc2\xbc\xa3\xac\xd4\xda\xc4\xc7\xc0\xef\xd4\xcb\xd0\xd0\xa1\xb0guishudi-cli --dir \xc4\xbf\xc2\xbc convert\xa1\xb1\xa3\xbb\xbb\xf2\xd5\xdf\xd2\xd4\xd3\xd0\xd0\xb4\xc8\xeb\xc8\xa8\xcf\xde\xb5\xc4\xd3\xc3\xbb\xa7\xd4\xcb\xd0\xd0\xb1\xbe\xc8\xed\xbc\xfe\xa1\xa3\xd4\xad\xc0\xb4\xb5\xc4\xa1\xb0" "address.dat\xa1\xb1\xc3\xbb\xd3\xd0\xb8\xc4\xb6\xaf\xa3\xa1";
// clang-format on

// The wait cursor while a conversion works, which on a slow disk takes long
// enough to look like a hang without it. Released before the conversion's
// notice, which is read with the ordinary cursor.
class Busy {
 public:
  explicit Busy(MainView& view) : view_(view) { view_.SetBusy(true); }
  ~Busy() { Release(); }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

  void Release() {
    if (held_) view_.SetBusy(false);
    held_ = false;
  }

 private:
  MainView& view_;
  bool held_ = true;
};

}  // namespace

std::string ErrorDisplayText(std::string_view utf8_message) {
  std::string text(utf8_message);
  if (text.empty()) return text;
  // The last character: its first byte is the last one that does not
  // continue a UTF-8 sequence.
  std::size_t start = text.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  // A character GBK has no code for cannot be one of its single bytes, which
  // are ASCII (and the euro sign, 0x80); like every double-byte code it
  // compares above ".".
  const codec::Conversion last = codec::Utf8ToGbk(std::string_view(text).substr(start));
  const unsigned byte =
      last.ok() && !last.bytes.empty() ? static_cast<unsigned char>(last.bytes.back()) : 0xFF;
  if (byte > static_cast<unsigned char>('.')) text += '.';
  return text;
}

Notice ProgramDirNotWritableNotice() {
  return {std::string(kProgramDirNotWritable), std::string(gbk::kErrorCaption), NoticeIcon::kStop};
}

Question ConfirmSourcesQuestion() { return {kConfirmSources, kConfirmCaption}; }
Question ConfirmConvertQuestion() { return {kConfirmConvert, kConfirmCaption}; }

std::optional<std::size_t> InputExcess(std::string_view gbk, std::size_t cursor,
                                       std::size_t max_bytes) {
  if (gbk.size() <= max_bytes) return 0;
  // The bytes each character before the cursor takes, walked from the
  // start, since a GBK character's width shows only from its first byte.
  std::vector<std::size_t> widths;
  std::size_t at = 0;
  while (widths.size() < cursor && at < gbk.size()) {
    const std::size_t width = codec::GbkCharacterWidth(gbk[at]);
    widths.push_back(width);
    at += width;
  }
  std::size_t size = gbk.size();
  std::size_t taken = 0;
  while (size > max_bytes) {
    if (taken == widths.size()) return std::nullopt;
    size -= widths[widths.size() - 1 - taken];
    ++taken;
  }
  return taken;
}

MainLogic::MainLogic(MainView& view, AppDirResolver resolve_app_dir)
    : view_(view), resolve_app_dir_(std::move(resolve_app_dir)) {}

void MainLogic::FormCreate() {
  if (const std::optional<std::string> dir = resolve_app_dir_()) {
    AppDir = *dir;
    RemoveConversionLeftovers(AppDir);
    // A second window, or a writer at work, holds the directory: this copy
    // runs without a database, told as one that found it held.
    if (window_lock_.HoldAsWindow(AppDir).kind == FileError::Kind::kInUse) {
      ShowCoreNotice(DatabaseInUseNotice());
      return;
    }
    // Shared, as every reader holds it: the command line and the library
    // answer beside the window; the window's own lock keeps writers out.
    DataHandle = DataFile::Open(AppDir + std::string(files::kDatabase), DataFile::Lock::kShared);
  }
  if (!DataHandle.Usable()) {
    // A database that is there but held by another program is not missing.
    ShowCoreNotice(DataHandle.HeldElsewhere() ? DatabaseInUseNotice() : MissingDatabaseNotice());
  }
}

void MainLogic::FormShow() { view_.FocusInput(); }

void MainLogic::BitBtn1Click() {
  const std::optional<std::string> input = view_.InputText();
  if (!input) {
    view_.ShowError(kInputNotGbk);
    return;
  }
  const QueryOutcome outcome =
      RunQuery(DataHandle, QueryModeOfIndex(view_.ModeIndex()), *input, view_.StrictMatch());
  switch (outcome.kind) {
    case QueryOutcome::Kind::kNothing:
      return;
    case QueryOutcome::Kind::kNotice:
      ShowCoreNotice(outcome.notice);
      view_.FocusInput();
      return;
    case QueryOutcome::Kind::kResult:
      if (!view_.SetResultText(outcome.text)) view_.ShowError(kTextNotGbk);
      return;
  }
}

void MainLogic::FormClose() {
  if (DataHandle.Usable()) DataHandle.Close();
  window_lock_.Release();
}

void MainLogic::SpeedButton1Click() {
  if (!view_.Confirm(ConfirmSourcesQuestion())) return;
  if (!view_.Confirm(ConfirmConvertQuestion())) return;
  if (AppDir.empty()) {
    // Without a program directory there is nowhere to find the sources.
    ShowCoreNotice(MissingRegionSourceNotice());
    return;
  }
  // A system install's program directory is root's: the conversion could
  // only fail there at its first file, so the user is told at once what
  // works instead.
  if (!directory_writable_(AppDir)) {
    ShowCoreNotice(ProgramDirNotWritableNotice());
    return;
  }
  // The converter gives exactly one notice, whatever the outcome, and
  // reopens the database itself; so the outcome needs nothing more here.
  Busy busy(view_);
  (void)ConvertDatabase(
      AppDir, DataHandle,
      [this, &busy](const Notice& notice) {
        busy.Release();
        ShowCoreNotice(notice);
      },
      convert_options_);
}

void MainLogic::SbtoAboutClick() { view_.OpenAbout(); }

void MainLogic::ShowCoreNotice(const Notice& notice) {
  if (!view_.ShowNotice(notice)) view_.ShowError(kTextNotGbk);
}

}  // namespace guishudi::ui::logic
