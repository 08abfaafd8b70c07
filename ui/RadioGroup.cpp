#include "ui/RadioGroup.h"

#include <qdrawutil.h>

#include <QButtonGroup>
#include <QFontMetrics>
#include <QPainter>
#include <QRadioButton>
#include <algorithm>

namespace guishudi::ui {
namespace {

// Where the caption starts, and the room left on either side of it.
constexpr int kCaptionLeft = 8;
constexpr int kCaptionPadding = 1;
constexpr double kEmTopAboveBaseline = 0.88;

}  // namespace

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent), items_(new QButtonGroup(this)) {}

void RadioGroup::SetItems(std::initializer_list<QRadioButton*> items) {
  int index = 0;
  for (QRadioButton* item : items) items_->addButton(item, index++);
}

int RadioGroup::itemIndex() const { return items_->checkedId(); }

void RadioGroup::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QFontMetrics metrics(font());
  // The layout counts on a caption one em high at the very top, as SimSun
  // draws it. A Chinese glyph fills an em square whose top lies about 0.88 em
  // above the baseline; a font with a taller ascent would push the caption
  // down onto the radio buttons, so the baseline is placed by the em.
  const int em = font().pixelSize() > 0 ? font().pixelSize() : metrics.height();
  const int baseline = std::min(metrics.ascent(), qRound(em * kEmTopAboveBaseline));

  // An etched frame whose top line runs through the middle of the caption.
  const int frame_top = em / 2;
  qDrawShadeRect(&painter, QRect(0, frame_top, width(), height() - frame_top), palette(),
                 /*sunken=*/true, /*lineWidth=*/1, /*midLineWidth=*/0);

  const QRect caption(kCaptionLeft, 0, metrics.horizontalAdvance(title()) + 2 * kCaptionPadding,
                      em + 1);
  painter.fillRect(caption, palette().brush(backgroundRole()));
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(QPoint(kCaptionLeft + kCaptionPadding, baseline), title());
}

}  // namespace guishudi::ui
