#include "core/query.h"

#include "core/address_format.h"
#include "core/gbk_texts.h"
#include "core/place_match.h"
#include "core/region_search.h"
#include "core/text.h"

namespace guishudi {
namespace {

Notice EmptyInputNotice() {
  return {std::string(gbk::kEmptyInputText), std::string(gbk::kEmptyInputCaption),
          NoticeIcon::kInformation};
}

QueryOutcome FromSearch(const RegionSearch& search, std::string header = {}) {
  if (search.status != ReadStatus::kOk) return QueryOutcome::ShowNotice(DamagedDatabaseNotice());
  return QueryOutcome::Result(std::move(header) + search.text);
}

QueryOutcome SearchPlaceName(const DataFile& db, const PlaceQuery& query, std::string header = {}) {
  return FromSearch(SearchRegions(db,
                                  [&](const format::RegionRecord& r) {
                                    return PlaceMatches(query, r.province, r.city);
                                  }),
                    std::move(header));
}

// The mobile lookup: place name and card type of the first seven digits,
// then the regions of that place.
QueryOutcome LookUpMobile(const DataFile& db, std::string_view input, bool strict) {
  const std::string_view number = Trim(input);
  if (number.size() < 7) {
    return QueryOutcome::ShowNotice({std::string(gbk::kTooShortMobileText), {}, NoticeIcon::kNone});
  }
  const auto entry = format::PrefixEntry(ReadIntegerOr(number.substr(0, 7), 0));
  if (!entry) {
    return QueryOutcome::ShowNotice({std::string(gbk::kBadMobileText),
                                     std::string(gbk::kBadMobileCaption), NoticeIcon::kWarning});
  }
  const PrefixLookup prefix = ReadPrefixText(db, *entry);
  if (prefix.status != ReadStatus::kOk) return QueryOutcome::ShowNotice(DamagedDatabaseNotice());

  const auto& place_name = prefix.text.place_name;
  const auto& card_type = prefix.text.card_type;
  std::string header;
  header.append(gbk::kMobileHeader).append(number).append("\r\n");
  header.append(gbk::kPlaceHeader).append(place_name ? *place_name : gbk::kUnknown).append("\r\n");
  header.append(gbk::kCardTypeHeader).append(card_type ? *card_type : gbk::kUnknown).append("\r\n");
  header.append("\r\n");

  return SearchPlaceName(db, PlaceQueryFromPlaceName(place_name.value_or(""), strict),
                         std::move(header));
}

}  // namespace

Notice DamagedDatabaseNotice() {
  return {std::string(gbk::kDamagedDatabaseText), std::string(gbk::kErrorCaption),
          NoticeIcon::kWarning};
}

QueryOutcome RunQuery(const DataFile& db, int mode, std::string_view input, bool strict) {
  if (!db.Usable()) return QueryOutcome::Nothing();
  input = input.substr(0, kMaxInputSize);
  if (Trim(input).empty()) return QueryOutcome::ShowNotice(EmptyInputNotice());

  switch (static_cast<QueryMode>(mode)) {
    case QueryMode::kPlaceName:
      return SearchPlaceName(db, PlaceQueryFromInput(Trim(input), strict));
    case QueryMode::kPostcode: {
      // Read as typed, untrimmed: "350000 " is not a postcode.
      const std::int32_t postcode = ReadIntegerOr(input, 0);
      return FromSearch(
          SearchRegions(db, [&](const format::RegionRecord& r) { return r.postcode == postcode; }));
    }
    case QueryMode::kAreaCode: {
      const std::int32_t area_code = ReadIntegerOr(input, 0);
      return FromSearch(SearchRegions(
          db, [&](const format::RegionRecord& r) { return r.area_code == area_code; }));
    }
    case QueryMode::kMobile:
    default:
      return LookUpMobile(db, input, strict);
  }
}

}  // namespace guishudi
