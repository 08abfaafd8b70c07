// How far ahead the batch asks memory for what a line will need, named
// once, as the budget (budget.h) names what it may hold. Most lines are
// numbers of places met at random, so what each needs lies in memory no
// cache holds; asked for some lines ahead, it has come by the time the
// line is answered. Too short a distance leaves a wait, too long a one
// lets what came be pushed out again.
//
// Measured on a million numbers (scripts/bench's data) answered in JSON
// to /dev/null, so that writing the output, which takes most of a real
// run, does not hide the lookup: the release build, best of 25 runs
// interleaved on a 15-core x86-64 shared with other work, each distance
// in turn off (the waiting numbers also at 4 and 32). These give 61 ms;
// every other setting gave 59-67 ms, within that machine's noise, so none
// was worth changing there. Each is about the smallest that covers one
// fetch from memory (some 100 ns) at the rate lines pass (a few dozen ns
// each).
#pragma once

#include <cstddef>

namespace guishudi::cli {

struct LookAhead {
  // Asking thread (batch.cpp): a number alone waits while this many more
  // lines are read; memory is asked at once for where the session files
  // its place, and half-way for the place filed there.
  static constexpr std::size_t kWaitingNumbers = 16;

  // Asking thread (pipe_block.cpp): a block's room was last touched by the
  // writing thread; it is claimed for writing this many entries and text
  // bytes ahead.
  static constexpr std::size_t kPipeEntries = 8;
  static constexpr std::size_t kPipeTextBytes = 256;

  // Writing thread (answer_pipe.cpp): the kept rendering of the place this
  // many lines ahead is asked for, in two steps as the second needs what
  // the first brings: where it is kept, then its bytes, up to a JSON
  // place's size (some 500 bytes, more with many regions).
  static constexpr std::size_t kRenderingSlotLines = 16;
  static constexpr std::size_t kRenderingByteLines = 8;
  static constexpr std::size_t kRenderingBytes = 1024;
};

}  // namespace guishudi::cli
