// The memory a batch may hold, whatever its input: 64 MiB, in parts. Each
// owner takes its bound from here, and the parts are summed when compiling,
// so that a part that grows must take its room from another. How far
// ahead each step asks memory for what it needs is look_ahead.h's.
#pragma once

#include <cstddef>

#include "core/format/address_format.h"
#include "core/format/gbk_texts.h"
#include "core/query/query.h"
#include "core/query/query_session.h"

namespace guishudi::cli {

struct BatchBudget {
  static constexpr std::size_t kKiB = std::size_t{1} << 10;
  static constexpr std::size_t kMiB = std::size_t{1} << 20;
  static constexpr std::size_t kTotal = 64 * kMiB;

  // The database read into memory once; a larger one is read from the file
  // as queries need it. The default one and one imported from a full-size
  // phone.dat take some 5.5 MiB.
  static constexpr std::size_t kDatabase = 10 * kMiB;
  // The places and regions the session keeps, counted as allocated, and
  // the region section it holds (its own bound, not counted in the kept
  // bytes).
  static constexpr std::size_t kSessionKept = 10 * kMiB;
  static constexpr std::size_t kSessionSection = QuerySession::kMaxHeldSectionBytes;
  // What each format keeps of the places it has written, counted as
  // allocated.
  static constexpr std::size_t kRenderings = 6 * kMiB;
  // One answer that nothing keeps, held while it is made and written and
  // gone before the next line is asked: at most every region of the file,
  // each as its stored record, its line of the result text (the longest a
  // line can be: its number, the colon, the names, the postcode's label and
  // an int32, the area code's label and an int16, CR LF), and what a format
  // holds of it on the way out (CSV's set of the distinct values met: an
  // entry, its bucket and the value in the joined text).
  static constexpr std::size_t kMaxRegionLineBytes =
      6 + gbk::kFullWidthColon.size() + format::kMaxProvinceAndCitySize +
      gbk::kPostcodeLabel.size() + 11 + gbk::kAreaCodeLabel.size() + 6 + 2;
  static constexpr std::size_t kDistinctValueBytes = 32 + 16 + 40;
  static constexpr std::size_t kLongAnswer =
      static_cast<std::size_t>(format::kMaxRegionCount) *
      (format::kRegionRecordSize + kMaxRegionLineBytes + kDistinctValueBytes);
  // Lines on their way from the asking thread to the writing one: a block
  // is handed over at kPipeBlockBytes of text (or kPipeBlockLines lines),
  // and at most kPipeWaitingBlocks wait; one more is filled and one written,
  // and the blocks written are kept for their room.
  static constexpr std::size_t kPipeBlockLines = 2048;
  static constexpr std::size_t kPipeBlockBytes = 1 * kMiB;
  static constexpr std::size_t kPipeWaitingBlocks = 2;
  static constexpr std::size_t kPipeLineBytes = 128;  // a line's entry, at most
  static constexpr std::size_t kPipe =
      (kPipeWaitingBlocks + 2) * (kPipeBlockBytes + kPipeBlockLines * kPipeLineBytes);
  // Answers made and not yet written, written out from kOutputPiece on,
  // plus the longest single answer beyond it. A piece this size stays in
  // the processor's cache while it is filled and written; a 1 MiB one was
  // some 7% slower in JSON.
  static constexpr std::size_t kOutputPiece = 256 * kKiB;
  static constexpr std::size_t kOutput = 2 * kOutputPiece;
  // The input: the longest line answered whole, and the buffer it is read
  // into.
  static constexpr std::size_t kMaxLineBytes = 64 * kKiB;
  static constexpr std::size_t kInput = 4 * kMaxLineBytes;
  // The program itself: code, libraries, the GBK tables, the threads'
  // stacks and what the allocator keeps aside.
  static constexpr std::size_t kProcess = 8 * kMiB;

  static constexpr std::size_t kParts = kDatabase + kSessionKept + kSessionSection + kRenderings +
                                        kLongAnswer + kPipe + kOutput + kInput + kProcess;
};
static_assert(BatchBudget::kParts <= BatchBudget::kTotal,
              "the batch's memory parts must fit within its 64 MiB");

}  // namespace guishudi::cli
