// The About window: the program's short title, who made it and when, the
// maker's contact lines (two of them links), a help text on demand.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <string_view>

#include "ui/logic/about_logic.h"

class QLabel;

namespace Ui {
class TFrmAbout;
}

namespace guishudi::ui {

class NoticePresenter;

class TFrmAbout : public QDialog, private logic::AboutView {
  Q_OBJECT

 public:
  // presenter shows the help box and must outlive the window.
  explicit TFrmAbout(NoticePresenter& presenter, QWidget* parent = nullptr);
  ~TFrmAbout() override;

  // The five lines of the help box, each ending in CR LF.
  [[nodiscard]] static QString HelpText();

 protected:
  void showEvent(QShowEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The face the logic draws on.
  [[nodiscard]] std::string LinkText(logic::AboutLink link) const override;
  void ShowHover(const logic::AboutHover& hover) override;
  void OpenLink(const std::string& target) override;
  void ShowHelp(const std::string& text, std::string_view caption) override;
  void CloseWindow() override;

  void SetUpControls();
  void SetLabelBackground(QLabel* label, const QColor& colour);
  [[nodiscard]] QLabel* LinkLabel(logic::AboutLink link) const;

  std::unique_ptr<Ui::TFrmAbout> ui_;
  NoticePresenter& presenter_;
  logic::AboutLogic logic_{*this};
  bool centred_ = false;
};

}  // namespace guishudi::ui
