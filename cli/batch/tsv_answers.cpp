// --format tsv: the CSV's columns as Hive's TRANSFORM ... USING reads a
// script's rows by default: tab-separated, LF-ended, UTF-8, with no header
// (every line a script writes is a row) and no quoting (tsv.h escapes a
// tab, a line break or a backslash in a field). The input line's field,
// which may hold tabs, is escaped the same way; no formula guard, since a
// warehouse runs no formulas and would keep the added quote.
#include "cli/batch/delimited_answers.h"
#include "cli/batch/formats.h"
#include "cli/batch/tsv.h"

namespace guishudi::cli {

std::unique_ptr<AnswerWriter> MakeTsvWriter(const Options& options) {
  static_cast<void>(options);
  DelimitedStyle tsv;
  tsv.delimiters = kTsvDelimiters;
  tsv.header = false;
  tsv.field = AppendTsvField;
  tsv.input_field = AppendTsvField;
  return MakeDelimitedWriter(tsv);
}

}  // namespace guishudi::cli
