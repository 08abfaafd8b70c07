// Holds a line edit to a number of GBK bytes, the unit the core counts in:
// a digit or Latin letter takes one byte, a Chinese character two. Qt's own
// maxLength counts characters, so it cannot say this.
#pragma once

#include <QValidator>
#include <cstddef>

namespace guishudi::ui {

// Typing that would go over the limit is refused. A paste (or an input
// method's commit) that would go over it keeps as much of the inserted text,
// from its start, as still fits, the way a text box with a length limit
// takes a paste; the cut never splits a character. An edit that brings in a
// character GBK cannot hold is refused whole.
class GbkByteLimitValidator : public QValidator {
  Q_OBJECT

 public:
  explicit GbkByteLimitValidator(std::size_t max_bytes, QObject* parent = nullptr);

  State validate(QString& input, int& pos) const override;

 private:
  std::size_t max_bytes_;
};

}  // namespace guishudi::ui
