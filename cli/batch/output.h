// The batch's output: answers gathered in memory and written to a
// descriptor in large pieces, with the first failure kept, errno and all,
// so that a full disk or a closed reader ends the batch with a reason.
#pragma once

#include <cstddef>
#include <string>

#include "cli/batch/budget.h"
#include "core/machine/cache_line.h"

namespace guishudi::cli {

// On cache lines of its own: the writing thread appends to it at every
// answer, while the asking thread works on what lies beside it.
class alignas(kCacheLineBytes) OutputBuffer {
 public:
  explicit OutputBuffer(int fd);

  // Where answers are appended.
  [[nodiscard]] std::string& text() { return text_; }

  // Writes what is gathered once it reaches a large piece.
  void WriteIfLarge() {
    if (text_.size() >= kPieceBytes) Flush();
  }

  // Writes everything gathered; false once any write has failed.
  bool Flush();

  // The errno of the write that failed, 0 when none did.
  [[nodiscard]] int error() const { return error_; }

  // Ends the output as a failed write would, for a reason of the caller's.
  void Fail(int code) {
    if (error_ == 0) error_ = code;
    text_.clear();
  }

 private:
  static constexpr std::size_t kPieceBytes = BatchBudget::kOutputPiece;

  int fd_;
  std::string text_;
  int error_ = 0;
};

}  // namespace guishudi::cli
