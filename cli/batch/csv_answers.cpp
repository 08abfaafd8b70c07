// --format csv: a header, then one row a line, RFC 4180, in UTF-8 with a
// byte-order mark (what spreadsheets need to read it as UTF-8) or in GBK;
// and the same rows in --format tsv's delimiters and escapes
// (delimited_answers.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch/answer_texts.h"
#include "cli/batch/csv.h"
#include "cli/batch/delimited_answers.h"
#include "cli/batch/distinct_join.h"
#include "cli/batch/formats.h"
#include "cli/batch/kept_renderings.h"
#include "cli/batch/rows.h"
#include "cli/query_texts.h"
#include "core/query/region_search.h"

namespace guishudi::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

class DelimitedWriter final : public AnswerWriter {
 public:
  explicit DelimitedWriter(const DelimitedStyle& style) : style_(style), gbk_(style.gbk) {}

  void Begin(std::string& out) override {
    if (style_.byte_order_mark && !gbk_) out += kByteOrderMark;
    if (style_.header) AppendCsvHeader(out, style_.delimiters);
  }

  void Error(std::string& out, std::optional<std::string_view> input,
             std::string_view why) override {
    CsvRow row(out, CsvColumn::kInput, style_.delimiters);
    Input(row, input);
    field_.clear();
    if (gbk_) {
      texts_.AppendGbkLossy(why, field_);
    } else {
      field_ = why;
    }
    style_.field(row.At(CsvColumn::kNotice), field_);
    row.End();
  }

  void Prepare(const QueryAnswer& answer) override {
    if (!IsLong(answer)) static_cast<void>(places_.Of(answer, [&] { return MakePlace(answer); }));
  }

  [[nodiscard]] const KeptRenderings* kept_places() const override { return &places_; }

  void AnswerNumber(std::string& out, const QueryAnswer& answer) override {
    const std::optional<RenderingView> place = places_.Find(answer);
    if (!place || !place->showable) return Answer(out, answer.number, answer);
    // Digits need no quotes nor guard, and are the same in GBK: the input
    // and number columns, then the row's kept rest.
    static_assert(CsvColumn::kInput == CsvColumn{0} && CsvColumn::kNumber == CsvColumn{1});
    out.append(answer.number)
        .append(1, style_.delimiters.separator)
        .append(answer.number)
        .append(place->bytes);
  }

  void Answer(std::string& out, std::optional<std::string_view> input,
              const QueryAnswer& answer) override {
    CsvRow row(out, CsvColumn::kInput, style_.delimiters);
    switch (answer.kind) {
      case QueryOutcome::Kind::kNothing:
        Input(row, input);
        row.End();
        return;
      case QueryOutcome::Kind::kNotice: {
        field_.clear();
        if (!Stored(NoticeLine(answer.notice), field_)) {
          return Error(out, input, "the notice is not valid GBK");
        }
        Input(row, input);
        style_.field(row.At(CsvColumn::kNotice), field_);
        row.End();
        return;
      }
      case QueryOutcome::Kind::kResult:
        break;
    }
    if (answer.place) {
      // A place comes to the same row after the number's column in every
      // answer from it (AnswerNumber); a long one is made each time, not
      // kept.
      const bool long_result = IsLong(answer);
      RenderingView place;
      if (long_result) {
        place.showable = Showable(answer);
      } else {
        place = places_.Of(answer, [&] { return MakePlace(answer); });
      }
      field_.clear();
      if (!place.showable || !Stored(answer.number, field_)) {
        return Error(out, input, texts_.Unshowable(answer));
      }
      Input(row, input);
      style_.field(row.At(CsvColumn::kNumber), field_);
      if (long_result) {
        AppendPlaceColumns(out, answer);
      } else {
        out += place.bytes;
      }
      return;
    }
    if (!texts_.HasUtf8Form(answer.regions->text)) {
      return Error(out, input, texts_.Unshowable(answer));
    }
    // The other modes find regions of any place: their names stand in the
    // place column, as the text shows them.
    Input(row, input);
    {
      DistinctJoin names;
      std::string name;
      for (const format::RegionView record : answer.regions->records) {
        name.assign(record.province).append(record.city);
        names.Add([&](std::string& to) { StoredLossy(name, to); });
      }
      style_.field(row.At(CsvColumn::kPlace), names.joined());
    }
    AppendCodes(row, answer.regions->records);
    row.End();
  }

 private:
  // The line, as the output's encoding writes it; an empty field when the
  // line has no UTF-8 form.
  void Input(CsvRow& row, std::optional<std::string_view> input) {
    std::string& out = row.At(CsvColumn::kInput);
    if (!input) return;
    if (!gbk_) return style_.input_field(out, *input);
    input_.clear();
    texts_.AppendGbkLossy(*input, input_);
    style_.input_field(out, input_);
  }

  // A GBK text of the database or the query, in the output's encoding;
  // false, with out unchanged, when it is not valid GBK. Even a GBK file
  // gets no invalid bytes: a reader that meets one gives up on the file.
  bool Stored(std::string_view gbk, std::string& out) {
    if (!gbk_) return texts_.AppendUtf8(gbk, out);
    scratch_.clear();
    if (!texts_.AppendUtf8(gbk, scratch_)) return false;
    out.append(gbk);
    return true;
  }

  // The same for a piece that may begin or end inside a character (a
  // province split off a place name): a byte that is no character becomes
  // U+FFFD, or ? in GBK, which has no U+FFFD.
  void StoredLossy(std::string_view gbk, std::string& out) {
    if (Stored(gbk, out)) return;
    if (!gbk_) return texts_.AppendUtf8Lossy(gbk, out);
    scratch_.clear();
    texts_.AppendUtf8Lossy(gbk, scratch_);
    texts_.AppendGbkLossy(scratch_, out);
  }

  // Each column made and written before the next is begun, so that only
  // one set of what was met is held at a time.
  void AppendCodes(CsvRow& row, const FoundRegions& records) {
    {
      DistinctJoin postcodes;
      for (const format::RegionView record : records) {
        postcodes.Add([&](std::string& to) { AppendPostcode(to, record.postcode); });
      }
      style_.field(row.At(CsvColumn::kPostcodes), postcodes.joined());
    }
    DistinctJoin area_codes;
    for (const format::RegionView record : records) {
      area_codes.Add([&](std::string& to) { AppendAreaCode(to, record.area_code); });
    }
    style_.field(row.At(CsvColumn::kAreaCodes), area_codes.joined());
  }

  // Whether a mobile result's texts have a form in the output's encoding:
  // they are GBK that converts.
  bool Showable(const QueryAnswer& answer) {
    return texts_.HasUtf8Form(answer.place->lines) && texts_.HasUtf8Form(answer.regions->text);
  }

  Rendering MakePlace(const QueryAnswer& answer) {
    Rendering place;
    place.showable = Showable(answer);
    AppendPlaceColumns(place.bytes, answer);
    return place;
  }

  // The row from the column after the number's to its end.
  void AppendPlaceColumns(std::string& out, const QueryAnswer& answer) {
    CsvRow row(out, CsvColumn::kPlace, style_.delimiters);
    EachPlaceField<CsvColumn>(answer.place->text,
                              [&](CsvColumn column, std::optional<std::string_view> gbk) {
                                std::string& to = row.At(column);
                                if (!gbk) return;
                                std::string value;
                                StoredLossy(*gbk, value);
                                style_.field(to, value);
                              });
    AppendCodes(row, answer.regions->records);
    row.End();
  }

  const DelimitedStyle style_;
  const bool gbk_;
  AnswerTexts texts_;
  KeptRenderings places_;
  std::string input_;  // the line in GBK
  std::string field_;  // another field in the output's encoding
  std::string scratch_;
};

}  // namespace

std::unique_ptr<AnswerWriter> MakeDelimitedWriter(const DelimitedStyle& style) {
  return std::make_unique<DelimitedWriter>(style);
}

std::unique_ptr<AnswerWriter> MakeCsvWriter(const Options& options) {
  DelimitedStyle csv;
  csv.delimiters = kCsvDelimiters;
  csv.header = true;
  csv.byte_order_mark = true;
  csv.gbk = options.gbk_csv;
  csv.field = AppendCsvField;
  csv.input_field = AppendCsvTextField;
  return MakeDelimitedWriter(csv);
}

}  // namespace guishudi::cli
