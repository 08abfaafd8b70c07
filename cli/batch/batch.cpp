#include "cli/batch/batch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include "cli/batch/answer_pipe.h"
#include "cli/batch/budget.h"
#include "cli/batch/csv.h"
#include "cli/batch/formats.h"
#include "cli/batch/json.h"
#include "cli/batch/look_ahead.h"
#include "cli/batch/output.h"
#include "cli/batch/progress.h"
#include "cli/batch/reader.h"
#include "cli/gbk_decoder.h"
#include "cli/io.h"
#include "codec/encoding_rules.h"
#include "codec/gbk_codec.h"
#include "core/format/address_format.h"
#include "core/format/number_forms.h"
#include "core/format/prefix_slots.h"
#include "core/machine/large_memory.h"
#include "core/query/query.h"
#include "core/query/query_session.h"
#include "i18n/translate.h"

namespace guishudi::cli {

using codec::Conversion;
using codec::Describe;
using codec::GbkCodec;

namespace {

// Lines of the mobile lookup from which the session looks up every prefix
// of the file at once: before the first line when the input is a file
// this long, or once so many lines have been read. A run this long meets
// most of the 700000 prefixes anyway; met one at a time they are scattered
// over the file, and one pass in its order costs a fraction of that. A
// shorter run never pays for it.
constexpr std::uint64_t kLinesBeforeEveryPrefix = 1 << 16;

// Turns each line into a query, asks it and hands its answer on.
class LineAsker {
 public:
  LineAsker(const Options& options, const DataFile& db, QuerySession& session, AnswerPipe& pipe)
      : options_(options),
        db_(db),
        session_(session),
        kept_(session.KeptMobiles(options.strict)),
        pipe_(pipe),
        decoder_(codec_),
        // A file held in memory cannot change under the batch, so that an
        // answer the session keeps needs no look at it.
        numbers_kept_(options.mode == QueryMode::kMobile && options.column <= 1 && db.InMemory()) {}

  // True once the database changed under a line: that line got no answer.
  [[nodiscard]] bool database_changed() const { return database_changed_; }

  void Ask(std::string_view line) {
    // The common line, a number alone: the line is its own input text,
    // field and number, and is answered from what the session keeps of its
    // place when it keeps it, some lines later (Wait).
    if (numbers_kept_) {
      if (const std::optional<std::int32_t> prefix = PrefixOfNumberAlone(line)) {
        return Wait(line, *prefix);
      }
    }
    Flush();
    AskLine(line);
  }

  // Answers the numbers still waiting.
  void Flush() {
    while (waiting_count_ > 0) AnswerOldest();
  }

 private:
  // A number alone waits while kWaiting more lines are read, so that what
  // the session keeps of it has come by the time it is answered, instead of
  // each line waiting for its own (look_ahead.h).
  static constexpr std::size_t kWaiting = LookAhead::kWaitingNumbers;
  struct WaitingNumber {
    std::array<char, kNationalDigits> digits;
    std::uint8_t size;
    MobileLook look;
  };

  void Wait(std::string_view number, std::int32_t prefix) {
    const MobileLook look = MobileLook::OfPrefix(prefix);
    kept_.Prefetch(look, KeptMobileDoor::Ahead::kWhereKept);
    if (waiting_count_ == kWaiting) AnswerOldest();
    WaitingNumber& waiting = waiting_[(waiting_first_ + waiting_count_) % kWaiting];
    std::copy(number.begin(), number.end(), waiting.digits.begin());
    waiting.size = static_cast<std::uint8_t>(number.size());
    waiting.look = look;
    ++waiting_count_;
    if (waiting_count_ > kWaiting / 2) {
      const WaitingNumber& half_way =
          waiting_[(waiting_first_ + waiting_count_ - 1 - kWaiting / 2) % kWaiting];
      kept_.Prefetch(half_way.look, KeptMobileDoor::Ahead::kPlace);
    }
  }

  void AnswerOldest() {
    const WaitingNumber& waiting = waiting_[waiting_first_];
    const std::string_view number(waiting.digits.data(), waiting.size);
    if (const std::optional<KeptMobile> kept = kept_.Find(waiting.look)) {
      pipe_.AddNumber(number, *kept);
    } else {
      AskLine(number);
    }
    waiting_first_ = (waiting_first_ + 1) % kWaiting;
    --waiting_count_;
  }

  void AskLine(std::string_view line) {
    const std::optional<std::string_view> input = InputText(line);

    // A mobile number may stand first on a CSV or TSV line; a field must
    // be asked for in the other modes.
    const bool mobile = options_.mode == QueryMode::kMobile;
    const int column = options_.column > 0 ? options_.column : (mobile ? 1 : 0);
    const std::string_view query = column > 0 ? FieldOf(line, column, field_) : line;
    const auto what = [&] {
      return options_.column > 0 ? "field " + std::to_string(column) + " of the input line"
                                 : std::string("the input line");
    };

    const TextEncoding encoding = options_.raw ? TextEncoding::kGbk : TextEncoding::kUtf8;
    MobileNumberForm number;
    if (mobile) number = ReadMobileNumber(query, encoding);
    if (number.kind == MobileNumberForm::Kind::kNotNumber) {
      // Two numbers glued, or a signed one: an answer for its first seven
      // digits would answer a question nobody asked.
      return pipe_.Add(input, session_.NotAMobileNumber());
    }
    if (number.kind == MobileNumberForm::Kind::kNumber) {
      asked_ = std::move(number.digits);
    } else if (options_.raw) {
      const Conversion utf8 = decoder_.ToUtf8(query);
      if (!utf8.ok()) return pipe_.AddError(input, Describe(*utf8.error, query, what()));
      asked_.assign(query);
    } else {
      Conversion gbk = codec_.Utf8ToGbk(query);
      if (!gbk.ok()) return pipe_.AddError(input, Describe(*gbk.error, query, what()));
      asked_ = std::move(gbk.bytes);
    }
    // The query cuts what it is asked to what the window's field holds.
    const QueryAnswer answer = session_.Ask(options_.mode, asked_, options_.strict);
    // Looked at after the reads, so that no answer is given that may have
    // been read from two files.
    if (db_.ChangedSinceOpen()) {
      database_changed_ = true;
      return;
    }
    pipe_.Add(input, answer);
  }

  // The line as UTF-8 for an answer to show, or nothing when it has no
  // such form (it is not valid UTF-8, or with --raw not valid GBK).
  std::optional<std::string_view> InputText(std::string_view line) {
    if (!options_.raw) {
      if (!codec::IsValidUtf8(line)) return std::nullopt;
      return line;
    }
    input_.clear();
    if (decoder_.Append(line, input_)) return input_;
    Conversion utf8 = codec_.GbkToUtf8(line);
    if (!utf8.ok()) return std::nullopt;
    input_ = std::move(utf8.bytes);
    return input_;
  }

  // The prefix of a number of ASCII digits alone, as long as a mobile
  // number or up to four digits shorter: read as itself (ReadMobileNumber),
  // its prefix in its first seven digits. Nothing for any other line. Each
  // byte is told a digit or not without a branch on it.
  static std::optional<std::int32_t> PrefixOfNumberAlone(std::string_view line) {
    if (line.size() < format::kPrefixDigits || line.size() > kNationalDigits) return std::nullopt;
    bool other = false;
    for (const char c : line) {
      other |= static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'} > 9;
    }
    if (other) return std::nullopt;
    return format::PrefixOfDigits(line);
  }

  const Options& options_;
  const DataFile& db_;
  QuerySession& session_;
  const KeptMobileDoor kept_;  // the session's places, for the numbers alone
  AnswerPipe& pipe_;
  GbkCodec codec_;
  GbkDecoder decoder_;
  std::string input_;  // the line in UTF-8, with --raw
  std::string field_;  // the field asked, when it had to be unquoted
  std::string asked_;  // what was asked, in GBK
  bool database_changed_ = false;
  const bool numbers_kept_;  // a line that is a number alone may be answered from what is kept
  std::array<WaitingNumber, kWaiting> waiting_{};  // from waiting_first_ on, around
  std::size_t waiting_first_ = 0;
  std::size_t waiting_count_ = 0;
};

}  // namespace

namespace {

// The lines of input: standard input, or the one TEXT of a single query.
struct Input {
  const std::string_view* text = nullptr;  // nothing: io.in_fd
};

int Answer(const Options& options, DataFile& db, const Io& io, std::size_t max_in_memory,
           Input input) {
  // The batch holds the file throughout: one read of it spares a read for
  // every answer. Too large a file is read as the queries need it instead.
  static_cast<void>(db.ReadIntoMemory(max_in_memory));

  OutputBuffer output(io.out_fd);
  const std::unique_ptr<AnswerWriter> writer = MakeAnswerWriter(options);
  writer->Begin(output.text());
  // The session outlives the pipe, whose answers point into it.
  QuerySession session(db, BatchBudget::kSessionKept);
  AnswerPipe pipe(*writer, output);
  LineAsker asker(options, db, session, pipe);
  // Whatever is asked is answered and written before the reader waits for
  // more, so that a program feeding one line at a time gets each answer at
  // once, while a file of many lines is answered in large writes.
  const TextEncoding encoding = options.raw ? TextEncoding::kGbk : TextEncoding::kUtf8;
  LineReader reader =
      input.text ? LineReader(*input.text, encoding) : LineReader(io.in_fd, encoding, [&] {
        asker.Flush();
        pipe.Drain();
      });
  const std::unique_ptr<BatchProgress> progress =
      input.text ? nullptr : BatchProgress::ForInput(io.in_fd, io.err_fd);

  // The places the pass keeps are made ready for writing as they come, by
  // the writing thread, which has nothing else to do meanwhile.
  const auto make_ready = [&pipe](const KeptMobile& kept) { pipe.AddPlace(kept); };
  const auto keep_every_prefix = [&] {
    // The pass makes megabytes of small things: they come in large pages.
    const LargePageHeap heap(BatchBudget::kSessionKept);
    session.KeepEveryPrefix(options.strict, make_ready);
  };
  // Read from a file instead, the pass would cost a read per prefix.
  bool every_prefix_due = options.mode == QueryMode::kMobile && db.InMemory();
  if (every_prefix_due && !input.text && InputHasMoreLinesThan(io.in_fd, kLinesBeforeEveryPrefix)) {
    keep_every_prefix();
    every_prefix_due = false;
  }

  bool header = options.skip_header;
  std::uint64_t lines = 0;
  while (const std::optional<std::string_view> line = reader.Next()) {
    if (header) {
      header = false;
      continue;
    }
    asker.Ask(*line);
    if (pipe.failed() || asker.database_changed()) break;
    ++lines;
    if (progress) progress->Update(lines, reader.consumed());
    if (every_prefix_due && lines == kLinesBeforeEveryPrefix) keep_every_prefix();
  }
  asker.Flush();
  pipe.Drain();
  if (progress) progress->Finish();

  if (output.error() != 0) {
    io.err << kProgram << Fill(Tr("cannot write the answers: {1}"), {std::strerror(output.error())})
           << "\n";
    return kExitCannotWrite;
  }
  if (asker.database_changed()) {
    const std::uint64_t stop = lines + 1 + (options.skip_header ? 1 : 0);
    io.err << kProgram
           << Fill(Tr("address.dat was written by another program while the batch read it; the "
                      "answers stop at line {1}, which could not be answered from one file"),
                   {std::to_string(stop)})
           << "\n";
    return kExitNotice;
  }
  if (!reader.utf16().empty()) {
    // Answered line by line it would be garbage on every line: refused
    // once, before any line is asked.
    io.err << kProgram
           << Fill(Tr("standard input is {1} text (it begins with its byte-order mark); save it as "
                      "{2} and ask again"),
                   {reader.utf16(), options.raw ? "GBK" : "UTF-8"})
           << "\n";
    return kExitCannotRead;
  }
  if (reader.error() != 0) {
    io.err << kProgram
           << Fill(Tr("cannot read standard input: {1}"), {std::strerror(reader.error())}) << "\n";
    return kExitCannotRead;
  }
  return kExitAnswer;
}

}  // namespace

int RunBatch(const Options& options, DataFile& db, const Io& io, std::size_t max_in_memory) {
  return Answer(options, db, io, max_in_memory, {});
}

int AnswerText(const Options& options, DataFile& db, const Io& io) {
  const std::string_view text = options.text;
  return Answer(options, db, io, BatchBudget::kDatabase, {&text});
}

}  // namespace guishudi::cli
