#include "ui/FormLook.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QStringList>
#include <QWidget>
#include <algorithm>

namespace guishudi::ui {

QFont SimSunFont(int pixel_size, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                    QStringLiteral("Noto Sans Mono CJK SC"),
                    QStringLiteral("WenQuanYi Zen Hei Mono"), QStringLiteral("Noto Serif CJK SC"),
                    QStringLiteral("Noto Sans CJK SC")});
  font.setPixelSize(pixel_size);
  font.setBold(bold);
  return font;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  palette.setColor(QPalette::ButtonText, colour);
  widget->setPalette(palette);
}

void FitWidthToText(QLabel* label, int right_limit) {
  const QRect box = label->geometry();
  const int wanted = label->sizeHint().width();
  if (box.width() >= wanted) return;
  label->resize(std::min(wanted, right_limit - box.x()), box.height());
}

void FitHeightToText(QWidget* widget) {
  const int line = std::max(QFontMetrics(widget->font()).height(), widget->sizeHint().height());
  const QRect box = widget->geometry();
  if (box.height() >= line) return;
  const int grow = line - box.height();
  widget->setGeometry(box.x(), box.y() - grow / 2, box.width(), line);
}

}  // namespace guishudi::ui
