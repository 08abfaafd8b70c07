// --format csv: a header, then one row a line, RFC 4180, in UTF-8 with a
// byte-order mark (what spreadsheets need to read it as UTF-8) or in GBK.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "cli/batch/answer_texts.h"
#include "cli/batch/csv.h"
#include "cli/batch/formats.h"
#include "cli/batch/kept_renderings.h"
#include "cli/batch/rows.h"
#include "cli/query_texts.h"
#include "core/query/region_search.h"

namespace guishudi::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// Each distinct value once, in the order met, joined by ';'. A value is
// appended, then taken back when it was met before; what has been met is
// held as places in the joined text, not as copies, and looked up in a
// set, not searched: an answer may list 100000 regions.
class DistinctJoin {
 public:
  DistinctJoin() = default;
  DistinctJoin(const DistinctJoin&) = delete;  // the set points at joined_
  DistinctJoin& operator=(const DistinctJoin&) = delete;

  // Appends the value that append(std::string&) writes, unless it is one
  // met already.
  template <typename Append>
  void Add(const Append& append) {
    const std::size_t before = joined_.size();
    if (before != 0) joined_ += ';';
    const std::size_t at = joined_.size();
    append(joined_);
    const Span span{static_cast<std::uint32_t>(at),
                    static_cast<std::uint32_t>(joined_.size() - at)};
    if (!seen_.insert(span).second) joined_.resize(before);
  }

  [[nodiscard]] const std::string& joined() const { return joined_; }

 private:
  // Offsets of 32 bits keep a set's entry small; a field of 4 GiB cannot
  // come of 100000 regions.
  struct Span {
    std::uint32_t at;
    std::uint32_t size;
  };
  struct Hash {
    const std::string* text;
    std::size_t operator()(Span span) const {
      return std::hash<std::string_view>{}(std::string_view(*text).substr(span.at, span.size));
    }
  };
  struct Equal {
    const std::string* text;
    bool operator()(Span a, Span b) const {
      const std::string_view all(*text);
      return all.substr(a.at, a.size) == all.substr(b.at, b.size);
    }
  };

  std::string joined_;
  std::unordered_set<Span, Hash, Equal> seen_{0, Hash{&joined_}, Equal{&joined_}};
};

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
    out.append(answer.number).append(1, ',').append(answer.number).append(place->bytes);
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
      AppendCsvField(row.At(CsvColumn::kNumber), field_);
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
      AppendCsvField(row.At(CsvColumn::kPlace), names.joined());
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

  // Each column made and written before the next is begun, so that only
  // one set of what was met is held at a time.
  void AppendCodes(CsvRow& row, const FoundRegions& records) {
    {
      DistinctJoin postcodes;
      for (const format::RegionView record : records) {
        postcodes.Add([&](std::string& to) { AppendPostcode(to, record.postcode); });
      }
      AppendCsvField(row.At(CsvColumn::kPostcodes), postcodes.joined());
    }
    DistinctJoin area_codes;
    for (const format::RegionView record : records) {
      area_codes.Add([&](std::string& to) { AppendAreaCode(to, record.area_code); });
    }
    AppendCsvField(row.At(CsvColumn::kAreaCodes), area_codes.joined());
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
    CsvRow row(out, CsvColumn::kPlace);
    EachPlaceField<CsvColumn>(answer.place->text,
                              [&](CsvColumn column, std::optional<std::string_view> gbk) {
                                std::string& to = row.At(column);
                                if (!gbk) return;
                                std::string value;
                                StoredLossy(*gbk, value);
                                AppendCsvField(to, value);
                              });
    AppendCodes(row, answer.regions->records);
    row.End();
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
