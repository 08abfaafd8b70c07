// A radio group: a captioned frame around radio buttons whose item index is
// the position of the checked button. Drawn as a Windows group box, with the
// caption on the frame's top line, so that radio buttons placed just below
// the caption are not crossed by the frame.
#pragma once

#include <QGroupBox>
#include <initializer_list>

class QAbstractButton;
class QButtonGroup;
class QRadioButton;

namespace guishudi::ui {

class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit RadioGroup(QWidget* parent = nullptr);

  // Makes these buttons the group's items 0, 1, 2, ... in this order.
  void SetItems(std::initializer_list<QRadioButton*> items);

  // The index of the checked item, -1 when none is checked.
  [[nodiscard]] int itemIndex() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QButtonGroup* items_;
};

}  // namespace guishudi::ui
