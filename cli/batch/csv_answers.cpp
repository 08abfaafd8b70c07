// --format csv: a header, then one row a line, RFC 4180, in UTF-8 with a
// byte-order mark (what spreadsheets need to read it as UTF-8) or in GBK.
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "cli/batch/answer_texts.h"
#include "cli/batch/csv.h"
#include "cli/batch/formats.h"
#include "cli/batch/rows.h"
#include "cli/query_texts.h"
#include "core/query/place_fields.h"
#include "core/query/region_search.h"

namespace guishudi::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// Each distinct value once, in the order met, joined by ';'. A set of what
// has been met, not a search of it: an answer may list 100000 regions.
std::string JoinDistinct(const std::vector<std::string>& values) {
  std::string joined;
  std::unordered_set<std::string_view> seen;
  seen.reserve(values.size());
  for (const std::string& value : values) {
    if (!seen.insert(value).second) continue;
    if (!joined.empty()) joined += ';';
    joined += value;
  }
  return joined;
}

class CsvWriter final : public AnswerWriter {
 public:
  explicit CsvWriter(const Options& options) : gbk_(options.gbk_csv) {}

  void Begin(std::string& out) override {
    if (!gbk_) out += kByteOrderMark;
    AppendCsvHeader(out);
  }

  void Error(std::string& out, std::optional<std::string_view> input,
             std::string_view why) override {
    CsvRow row(out);
    Input(row, input);
    field_.clear();
    if (gbk_) {
      texts_.AppendGbkLossy(why, field_);
    } else {
      field_ = why;
    }
    AppendCsvField(row.At(CsvColumn::kNotice), field_);
    row.End();
  }

  void Answer(std::string& out, std::optional<std::string_view> input,
              const QueryAnswer& answer) override {
    CsvRow row(out);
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
        AppendCsvField(row.At(CsvColumn::kNotice), field_);
        row.End();
        return;
      }
      case QueryOutcome::Kind::kResult:
        break;
    }
    if (answer.place) {
      // A place comes to the same row after the number's column in every
      // answer from it.
      const RenderingView place = places_.Of(answer, [&] { return MakePlace(answer); });
      field_.clear();
      if (!place.showable || !Stored(answer.number, field_)) {
        return Error(out, input, texts_.Unshowable(answer));
      }
      Input(row, input);
      AppendCsvField(row.At(CsvColumn::kNumber), field_);
      out += place.bytes;
      return;
    }
    field_.clear();
    if (!Stored(answer.regions->text, field_)) return Error(out, input, texts_.Unshowable(answer));
    // The other modes find regions of any place: their names stand in the
    // place column, as the text shows them.
    std::vector<std::string> names;
    for (const format::RegionRecord& record : answer.regions->records) {
      names.emplace_back();
      StoredLossy(record.province + record.city, names.back());
    }
    Input(row, input);
    AppendCsvField(row.At(CsvColumn::kPlace), JoinDistinct(names));
    AppendCodes(row, answer.regions->records);
    row.End();
  }

 private:
  // The line, as the output's encoding writes it; an empty field when the
  // line has no UTF-8 form.
  void Input(CsvRow& row, std::optional<std::string_view> input) {
    std::string& out = row.At(CsvColumn::kInput);
    if (!input) return;
    if (!gbk_) return AppendCsvTextField(out, *input);
    input_.clear();
    texts_.AppendGbkLossy(*input, input_);
    AppendCsvTextField(out, input_);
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

  void AppendCodes(CsvRow& row, const std::vector<format::RegionRecord>& records) {
    std::vector<std::string> postcodes;
    std::vector<std::string> area_codes;
    for (const format::RegionRecord& record : records) {
      AppendPostcode(postcodes.emplace_back(), record.postcode);
      AppendAreaCode(area_codes.emplace_back(), record.area_code);
    }
    AppendCsvField(row.At(CsvColumn::kPostcodes), JoinDistinct(postcodes));
    AppendCsvField(row.At(CsvColumn::kAreaCodes), JoinDistinct(area_codes));
  }

  Rendering MakePlace(const QueryAnswer& answer) {
    Rendering place;
    std::string text;
    place.showable = Stored(answer.place->lines, text) && Stored(answer.regions->text, text);
    const format::PrefixText& prefix = answer.place->text;
    const bool known = prefix.place_name.has_value();
    // The row from the column after the number's to its end.
    CsvRow row(place.bytes, CsvColumn::kPlace);
    const auto field = [&](CsvColumn column, std::optional<std::string_view> gbk) {
      std::string& out = row.At(column);
      if (!gbk) return;
      std::string value;
      StoredLossy(*gbk, value);
      AppendCsvField(out, value);
    };
    const PlaceFields fields = known ? FieldsOfPlace(*prefix.place_name) : PlaceFields{};
    field(CsvColumn::kPlace, prefix.place_name);
    field(CsvColumn::kProvince, fields.province);
    field(CsvColumn::kCity, fields.city);
    field(CsvColumn::kCardType, prefix.card_type);
    AppendCodes(row, answer.regions->records);
    row.End();
    return place;
  }

  const bool gbk_;
  AnswerTexts texts_;
  KeptRenderings places_;
  std::string input_;  // the line in GBK
  std::string field_;  // another field in the output's encoding
  std::string scratch_;
};

}  // namespace

std::unique_ptr<AnswerWriter> MakeCsvWriter(const Options& options) {
  return std::make_unique<CsvWriter>(options);
}

}  // namespace guishudi::cli
