#include "core/query/query.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/format/gbk_texts.h"
#include "core/format/text.h"
#include "core/query/extension_reader.h"
#include "core/query/query_modes.h"

namespace guishudi {
namespace {

// A single query's regions: read afresh from the file, nothing kept.
class FreshRegions {
 public:
  explicit FreshRegions(const DataFile& db) : db_(db) {}
  Found Place(const PlaceQuery& query) { return Unkept(SearchPlace(db_, query)); }
  Found Postcode(std::int32_t postcode) { return Unkept(SearchPostcode(db_, postcode)); }
  Found AreaCode(std::int32_t area_code) { return Unkept(SearchAreaCode(db_, area_code)); }
  MobileFound Mobile(std::int32_t /*slot*/, std::int32_t prefix, bool strict) {
    PrefixRead read = ReadMobilePrefix(db_, prefix);
    if (!read.status.ok() || !read.present) return {read.status, nullptr, {}, {}};
    SessionRef<MobilePlace> place = HeldPart(MakeMobilePlace(std::move(read.text), strict));
    Found regions = Place(place->query);
    const MobilePlace* found = &*place;
    return {FileError::kOk, found, std::move(place), std::move(regions)};
  }

 private:
  const DataFile& db_;
};

}  // namespace

QueryMode QueryModeOfIndex(int index) {
  switch (index) {
    case 1:
      return QueryMode::kPlaceName;
    case 2:
      return QueryMode::kPostcode;
    case 3:
      return QueryMode::kAreaCode;
    default:
      return QueryMode::kMobile;
  }
}

std::string_view CutToInputField(std::string_view gbk) {
  return CutToWholeCharacters(gbk, kMaxInputSize);
}

QueryOutcome QueryAnswer::Outcome() const {
  switch (kind) {
    case QueryOutcome::Kind::kNothing:
      return QueryOutcome::Nothing();
    case QueryOutcome::Kind::kNotice:
      return QueryOutcome::ShowNotice(notice);
    case QueryOutcome::Kind::kResult:
      break;
  }
  if (!place) return QueryOutcome::Result(regions->text);
  std::string text = MobileNumberLine(number);
  text.append(place->lines).append(regions->text);
  return QueryOutcome::Result(std::move(text));
}

NumberLineParts MobileNumberLineParts() { return {gbk::kMobileHeader, "\r\n"}; }

std::string MobileNumberLine(std::string_view number) {
  const NumberLineParts parts = MobileNumberLineParts();
  std::string line;
  line.append(parts.before).append(number).append(parts.after);
  return line;
}

std::string MobilePlaceLines(const format::PrefixText& text) {
  std::string lines;
  const auto& place = text.place_name;
  const auto& card_type = text.card_type;
  lines.append(gbk::kPlaceHeader).append(place ? *place : gbk::kUnknown).append("\r\n");
  lines.append(gbk::kCardTypeHeader).append(card_type ? *card_type : gbk::kUnknown).append("\r\n");
  lines.append("\r\n");
  return lines;
}

QueryOutcome RunQuery(const DataFile& db, QueryMode mode, std::string_view input, bool strict) {
  FreshRegions regions(db);
  return AnswerQuery(db, regions, mode, input, strict).Outcome();
}

}  // namespace guishudi
