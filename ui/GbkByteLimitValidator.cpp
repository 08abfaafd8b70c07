#include "ui/GbkByteLimitValidator.h"

#include "ui/GbkText.h"

namespace guishudi::ui {

GbkByteLimitValidator::GbkByteLimitValidator(std::size_t max_bytes, QObject* parent)
    : QValidator(parent), max_bytes_(max_bytes) {}

QValidator::State GbkByteLimitValidator::validate(QString& input, int& pos) const {
  const std::optional<std::string> bytes = ToGbk(input);
  if (!bytes) return Invalid;  // also rules out surrogate pairs: GBK has none
  if (bytes->size() <= max_bytes_) return Acceptable;

  // The line edit validates after every change, so the text before this edit
  // fitted and whatever is too much was just inserted, ending at the cursor.
  // Taking characters away just before the cursor therefore trims the tail
  // of the insertion and nothing the user had before. The fewest characters
  // to take away are found by halving, so a huge paste costs a few encodings.
  const auto fits_without = [&](int count) {
    const std::optional<std::string> left = ToGbk(input.left(pos - count) + input.mid(pos));
    return left && left->size() <= max_bytes_;
  };
  if (pos <= 0 || !fits_without(pos)) return Invalid;
  int low = 1;
  int high = pos;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (fits_without(middle)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  input.remove(pos - low, low);
  pos -= low;
  return Acceptable;
}

}  // namespace guishudi::ui
