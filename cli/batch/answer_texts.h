// What the batch's formats share: the conversions of an answer's GBK texts,
// and the fields a mobile result's place fills.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cli/gbk_decoder.h"
#include "codec/gbk_codec.h"
#include "core/query/place_fields.h"
#include "core/query/query.h"

namespace guishudi::cli {

class AnswerTexts {
 public:
  AnswerTexts() : decoder_(codec_) {}

  // Appends the UTF-8 form of gbk; false, with out unchanged, when gbk has
  // none.
  [[nodiscard]] bool AppendUtf8(std::string_view gbk, std::string& out);

  // The same for a piece of a text that may begin or end inside a
  // character (a province split off a place name): a byte that is no
  // character becomes U+FFFD.
  void AppendUtf8Lossy(std::string_view gbk, std::string& out);

  // Appends the GBK form of utf8, with ? for each character GBK lacks.
  void AppendGbkLossy(std::string_view utf8, std::string& out) const;

  // Calls each(utf8) with the UTF-8 form of gbk in pieces of some tens of
  // kilobytes, each cut after a line end (a GBK character never holds LF),
  // so that a long result is converted without being held whole. False at
  // the first piece that has no UTF-8 form.
  template <typename Each>
  bool EachUtf8Piece(std::string_view gbk, const Each& each) {
    while (!gbk.empty()) {
      const std::string_view piece = gbk.substr(0, PieceSize(gbk));
      piece_.clear();
      if (!AppendUtf8(piece, piece_)) return false;
      each(std::string_view(piece_));
      gbk.remove_prefix(piece.size());
    }
    return true;
  }

  // Whether gbk has a UTF-8 form, found without holding it whole.
  [[nodiscard]] bool HasUtf8Form(std::string_view gbk) {
    return EachUtf8Piece(gbk, [](std::string_view) {});
  }

  // The bytes of text up to the first line end past some tens of
  // kilobytes, or all of it.
  [[nodiscard]] static std::size_t PieceSize(std::string_view text);

  // Why a result cannot be written in UTF-8, as a single query says it.
  [[nodiscard]] std::string Unshowable(const QueryAnswer& answer) const;

  // The text a mobile result's first line has around its number
  // (MobileNumberLineParts), in UTF-8, so that each answer converts only its
  // number: nothing when the two have no UTF-8 form.
  struct AroundNumber {
    std::string before;
    std::string after;
  };
  [[nodiscard]] std::optional<AroundNumber> NumberLineAround();

 private:
  codec::GbkCodec codec_;
  GbkDecoder decoder_;
  std::string piece_;
};

// The fields a mobile result's place fills, in the order both rows have
// them: field(Key::kPlace, ...), then kProvince, kCity and kCardType, each
// with its GBK value, or nothing where the database gives none. Key is the
// format's row (CsvColumn, JsonKey), which names the four alike.
template <typename Key, typename Field>
void EachPlaceField(const format::PrefixText& prefix, const Field& field) {
  const PlaceFields fields = prefix.place_name ? FieldsOfPlace(*prefix.place_name) : PlaceFields{};
  field(Key::kPlace, prefix.place_name);
  field(Key::kProvince, fields.province);
  field(Key::kCity, fields.city);
  field(Key::kCardType, prefix.card_type);
}

}  // namespace guishudi::cli
