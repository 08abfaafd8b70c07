// The main window: the query input and its mode, the result memo, and the
// two tool buttons that rebuild the database and open the About window. It
// is the Qt face of the window's logic (ui/logic/main_logic.h): it forwards
// its events there and draws what it is told.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/convert/converter.h"
#include "core/file/data_file.h"
#include "core/format/notice.h"
#include "ui/logic/main_logic.h"
#include "ui/logic/main_view.h"

namespace Ui {
class TFrmMain;
}

namespace guishudi::ui {

class NoticePresenter;

using logic::AppDirResolver;

class TFrmMain : public QWidget, private logic::MainView {
  Q_OBJECT

 public:
  // Opens "address.dat" in the directory resolve_app_dir gives before it
  // returns, so a missing database is reported before the window shows.
  // presenter shows every message box and must outlive the window.
  explicit TFrmMain(NoticePresenter& presenter,
                    AppDirResolver resolve_app_dir = guishudi::ResolveAppDir,
                    QWidget* parent = nullptr);
  ~TFrmMain() override;

  // Test seam: the options the conversion runs with.
  void setConvertOptions(ConvertOptions options) { logic_.setConvertOptions(std::move(options)); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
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

  void SetUpControls();

  std::unique_ptr<Ui::TFrmMain> ui_;
  bool centred_ = false;
  NoticePresenter& presenter_;
  logic::MainLogic logic_;
};

}  // namespace guishudi::ui
