// The batch mode, `query MODE -`: every line of standard input asked on
// one database held for the whole run, one answer per line, in order.
//
// A line's journey, asking thread first (batch.cpp unless named):
//  1. LineReader (reader.h) cuts the input into lines, each within its bound.
//  2. LineAsker takes the field asked, reduces a number as people write it
//     (core/format/number_forms.h) or converts the text to GBK, or says why
//     it cannot.
//  3. QuerySession::Ask answers it; the session keeps the places and regions.
//  4. AnswerPipe::Add (answer_pipe.h) packs the answer as a line of a
//     PipeBlock (pipe_block.h), with a hold on what the session did not
//     keep, and hands full blocks to the writing thread.
//  5. Writing thread: AnswerPipe unpacks each line by its kind and an
//     AnswerWriter (formats.h; csv_, json_, text_answers.cpp) writes its row
//     (rows.h) around what it kept of the place (kept_renderings.h) into
//     OutputBuffer (output.h).
// A line that is a number alone, on a database held in memory, goes a
// shorter way, the fast door: LineAsker holds it a few lines while memory
// brings what the session keeps for its prefix (QuerySession::KeptMobiles,
// core/query/kept_places.h: Prefetch, then Find; a long input has every
// prefix looked up first, KeepEveryPrefix), then AnswerPipe::AddNumber
// hands on the kept parts and AnswerWriter::AnswerNumber sets the number
// into the kept rendering (JSON through its template, json_number_row.h).
// A prefix the session does not keep goes the long way.
// What each step may hold is its part of BatchBudget (budget.h); how far
// ahead each asks memory is LookAhead's (look_ahead.h).
#pragma once

#include "cli/batch/budget.h"
#include "cli/io.h"
#include "cli/options.h"
#include "core/file/data_file.h"

namespace guishudi::cli {

// Answers io.in_fd's lines on io.out_fd in options.format and gives the
// exit status. A database of more than max_in_memory bytes is read as the
// queries need it; if another program writes it meanwhile, the batch stops
// before the first line it cannot answer from one file, says so, and gives
// kExitNotice. REQUIRES: db is open.
[[nodiscard]] int RunBatch(const Options& options, DataFile& db, const Io& io,
                           std::size_t max_in_memory = BatchBudget::kDatabase);

// The batch's answer to options.text alone, as if it were the one line of
// input: a single query in a batch's format (options.formatted).
[[nodiscard]] int AnswerText(const Options& options, DataFile& db, const Io& io);

}  // namespace guishudi::cli
