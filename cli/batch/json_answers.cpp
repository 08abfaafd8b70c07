// --format json: one object a line. The keys of the earlier batch come
// first, byte for byte as they were ("input", "kind", "text", "caption");
// the answer's fields follow.
#include <charconv>
#include <optional>
#include <string>

#include "cli/batch/answer_texts.h"
#include "cli/batch/formats.h"
#include "cli/batch/json.h"
#include "cli/batch/json_number_row.h"
#include "cli/batch/kept_renderings.h"
#include "cli/batch/rows.h"
#include "core/format/address_format.h"
#include "core/format/number_forms.h"
#include "core/query/region_search.h"

namespace guishudi::cli {
namespace {

using namespace std::literals;

class JsonWriter final : public AnswerWriter {
 public:
  explicit JsonWriter(const Options& options)
      : line_(JsonShape::Line(options.mode == QueryMode::kMobile)), region_(JsonShape::Region()) {
    if (const auto around = texts_.NumberLineAround()) {
      around_number_.emplace();
      AppendJsonEscaped(around_number_->before, around->before);
      AppendJsonEscaped(around_number_->after, around->after);
      if (options.mode == QueryMode::kMobile) {
        number_row_.emplace(line_, around_number_->before, around_number_->after);
      }
    }
  }

  void Error(std::string& out, std::optional<std::string_view> input,
             std::string_view why) override {
    JsonRow row(out, line_);
    Open(row, input, "error");
    AppendJsonString(row.At(JsonKey::kText), why);
    End(row, why);
  }

  void Prepare(const QueryAnswer& answer) override {
    if (!IsLong(answer)) static_cast<void>(places_.Of(answer, [&] { return MakePlace(answer); }));
  }

  [[nodiscard]] const KeptRenderings* kept_places() const override { return &places_; }

  void AnswerNumber(std::string& out, const QueryAnswer& answer) override {
    const std::optional<RenderingView> place = places_.Find(answer);
    if (place && place->showable && number_row_ && JsonNumberRow::Fits(answer.number)) {
      return number_row_->Write(out, answer.number, place->bytes, place->mark);
    }
    // A place not kept or not showable: the row written key by key, as
    // every other answer.
    Answer(out, answer.number, answer);
  }

  void Answer(std::string& out, std::optional<std::string_view> input,
              const QueryAnswer& answer) override {
    JsonRow row(out, line_);
    switch (answer.kind) {
      case QueryOutcome::Kind::kNothing:
        Open(row, input, "none");
        row.At(JsonKey::kText).append("\"\""sv);
        End(row, std::nullopt);
        return;
      case QueryOutcome::Kind::kNotice: {
        text_.clear();
        caption_.clear();
        if (!texts_.AppendUtf8(answer.notice.text, text_) ||
            !texts_.AppendUtf8(answer.notice.caption, caption_)) {
          return Error(out, input, "the notice is not valid GBK");
        }
        Open(row, input, "notice");
        AppendJsonString(row.At(JsonKey::kText), text_);
        AppendJsonStringOrNull(
            row.At(JsonKey::kCaption),
            answer.notice.plain() ? std::nullopt : std::optional<std::string_view>(caption_));
        End(row, text_);
        return;
      }
      case QueryOutcome::Kind::kResult:
        break;
    }
    if (answer.place) return Mobile(out, input, answer);

    if (IsLong(answer)) {
      if (!texts_.HasUtf8Form(answer.regions->text)) {
        return Error(out, input, texts_.Unshowable(answer));
      }
      Open(row, input, "result");
      std::string& text = row.At(JsonKey::kText);
      text += '"';
      AppendTextInPieces(text, answer.regions->text);
      text += '"';
    } else {
      text_.clear();
      if (!texts_.AppendUtf8(answer.regions->text, text_)) {
        return Error(out, input, texts_.Unshowable(answer));
      }
      Open(row, input, "result");
      AppendJsonString(row.At(JsonKey::kText), text_);
    }
    AppendRegions(row.At(JsonKey::kRegions), answer.regions->records);
    End(row, std::nullopt);
  }

 private:
  void Open(JsonRow& row, std::optional<std::string_view> input, std::string_view kind) {
    AppendJsonStringOrNull(row.At(JsonKey::kInput), input);
    row.At(JsonKey::kKind).append(1, '"').append(kind) += '"';
  }

  // The same for a result whose input is its number, escaped already.
  void OpenAsNumber(JsonRow& row, std::string_view escaped_number) {
    row.At(JsonKey::kInput).append(1, '"').append(escaped_number) += '"';
    row.At(JsonKey::kKind).append("\"result\""sv);
  }

  // The notice, the keys not written null, and the end of the line.
  void End(JsonRow& row, std::optional<std::string_view> notice) {
    std::string& out = row.At(JsonKey::kNotice);
    AppendJsonStringOrNull(out, notice);
    row.End();
    out += '\n';
  }

  void Mobile(std::string& out, std::optional<std::string_view> input, const QueryAnswer& answer) {
    // A place comes to the same in every answer from it: the text after
    // the number's line (escaped, with the closing quote), up to the mark,
    // then the keys after "prefix", to the end of the line.
    // A long one is written as it is made instead.
    const bool long_result = IsLong(answer);
    RenderingView place;
    if (long_result) {
      place.showable =
          texts_.HasUtf8Form(answer.place->lines) && texts_.HasUtf8Form(answer.regions->text);
    } else {
      place = places_.Of(answer, [&] { return MakePlace(answer); });
    }
    number_.clear();
    const bool input_is_number = input && *input == answer.number;
    if (input_is_number) {
      // The common line, a number alone: its text is its number.
      AppendJsonEscaped(number_, *input);
    } else {
      text_.clear();
      if (!texts_.AppendUtf8(answer.number, text_)) {
        return Error(out, input, texts_.Unshowable(answer));
      }
      AppendJsonEscaped(number_, text_);
    }
    if (!place.showable || !around_number_) return Error(out, input, texts_.Unshowable(answer));
    MobileRow(out, input_is_number ? std::nullopt : input, number_, answer,
              long_result ? nullptr : &place);
  }

  // A mobile result's line: input is nothing when it is the number, and
  // place nothing for a long result, which is written as it is made.
  // REQUIRES: around_number_, and the place is showable.
  void MobileRow(std::string& out, std::optional<std::string_view> input,
                 std::string_view escaped_number, const QueryAnswer& answer,
                 const RenderingView* place) {
    JsonRow row(out, line_);
    if (input) {
      Open(row, input, "result");
    } else {
      OpenAsNumber(row, escaped_number);
    }
    std::string& text = row.At(JsonKey::kText)
                            .append(1, '"')
                            .append(around_number_->before)
                            .append(escaped_number)
                            .append(around_number_->after);
    if (place == nullptr) {
      AppendTextInPieces(text, answer.place->lines);
      AppendTextInPieces(text, answer.regions->text);
      text += '"';
    } else {
      text.append(Parts(*place).text);
    }
    row.At(JsonKey::kCaption).append("null"sv);
    row.At(JsonKey::kNumber).append(1, '"').append(escaped_number) += '"';
    std::string& prefix = row.At(JsonKey::kPrefix);
    char digits[12];
    prefix += '"';
    prefix.append(digits, std::to_chars(digits, digits + sizeof digits, answer.prefix).ptr);
    prefix += '"';
    if (place == nullptr) {
      AppendPlaceKeys(out, answer);
    } else {
      out += Parts(*place).keys;
    }
  }

  // A kept place: the text after the number's line (escaped, with the
  // closing quote), the row's middle (JsonNumberRow), then the keys after
  // "prefix", to the end of the line. Its mark is the text's size.
  struct KeptPlace {
    std::string_view text;
    std::string_view keys;
  };
  [[nodiscard]] KeptPlace Parts(const RenderingView& place) const {
    return {place.bytes.substr(0, place.mark),
            place.bytes.substr(place.mark + number_row_->middle().size())};
  }

  // REQUIRES: a mobile batch. Without the text around the number (which
  // has a UTF-8 form), no place is showable: the answer is an error.
  Rendering MakePlace(const QueryAnswer& answer) {
    Rendering place;
    std::string text;
    if (!number_row_ || !texts_.AppendUtf8(answer.place->lines, text) ||
        !texts_.AppendUtf8(answer.regions->text, text)) {
      return place;
    }
    place.showable = true;
    AppendJsonEscaped(place.bytes, text);
    place.bytes += '"';
    place.mark = place.bytes.size();
    place.bytes += number_row_->middle();
    AppendPlaceKeys(place.bytes, answer);
    return place;
  }

  // A long GBK text escaped into a string being written, a piece at a
  // time. REQUIRES: the text has a UTF-8 form.
  void AppendTextInPieces(std::string& out, std::string_view gbk) {
    static_cast<void>(texts_.EachUtf8Piece(gbk, [&](std::string_view utf8) {
      AppendJsonEscaped(out, utf8);
      Spill();
    }));
  }

  // The line from the key after "prefix" to its end.
  void AppendPlaceKeys(std::string& out, const QueryAnswer& answer) {
    JsonRow row(out, line_, JsonKey::kPlace);
    EachPlaceField<JsonKey>(answer.place->text,
                            [&](JsonKey key, std::optional<std::string_view> gbk) {
                              std::string& to = row.At(key);
                              if (!gbk) {
                                to.append("null"sv);
                                return;
                              }
                              std::string utf8;
                              texts_.AppendUtf8Lossy(*gbk, utf8);
                              AppendJsonString(to, utf8);
                            });
    AppendRegions(row.At(JsonKey::kRegions), answer.regions->records);
    End(row, std::nullopt);
  }

  void AppendRegions(std::string& out, const FoundRegions& records) {
    out += '[';
    bool first = true;
    for (const format::RegionView record : records) {
      if (!first) out.append(", "sv);
      first = false;
      JsonRow region(out, region_);
      std::string name;
      texts_.AppendUtf8Lossy(record.province, name);
      AppendJsonString(region.At(JsonRegionKey::kProvince), name);
      name.clear();
      texts_.AppendUtf8Lossy(record.city, name);
      AppendJsonString(region.At(JsonRegionKey::kCity), name);
      AppendPostcode(region.At(JsonRegionKey::kPostcode) += '"', record.postcode);
      out += '"';
      AppendAreaCode(region.At(JsonRegionKey::kAreaCode) += '"', record.area_code);
      out += '"';
      region.End();
      Spill();
    }
    out += ']';
  }

  const JsonShape line_;
  const JsonShape region_;
  AnswerTexts texts_;
  KeptRenderings places_;
  std::optional<AnswerTexts::AroundNumber> around_number_;  // escaped
  std::optional<JsonNumberRow> number_row_;                 // with around_number_, when mobile
  std::string text_;
  std::string caption_;
  std::string number_;  // escaped
};

}  // namespace

std::unique_ptr<AnswerWriter> MakeJsonWriter(const Options& options) {
  return std::make_unique<JsonWriter>(options);
}

}  // namespace guishudi::cli
