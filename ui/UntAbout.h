// The About window: the program's short title, who made it and when, the
// maker's contact lines (two of them links), a help text on demand.
#pragma once

#include <QDialog>
#include <memory>

#include "ui/logic/about_logic.h"

class QLabel;

namespace Ui {
class TFrmAbout;
}

namespace guishudi::ui {

class NoticePresenter;

class TFrmAbout : public QDialog {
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
  void Button1Click();
  void FormMouseMove();
  void LabWebMouseMove();
  void LabMailMouseMove();
  void LabWebClick();
  void LabMailClick();
  void Button2Click();

  void SetUpControls();
  void SetLabelBackground(QLabel* label, const QColor& colour);
  // Paints the link labels as the hover state has them.
  void ShowHover();

  std::unique_ptr<Ui::TFrmAbout> ui_;
  NoticePresenter& presenter_;
  logic::AboutHover hover_;
  bool centred_ = false;
};

}  // namespace guishudi::ui
