#include "core/query.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/address_extension.h"
#include "core/address_format.h"
#include "core/extension_reader.h"
#include "core/extension_texts.h"
#include "core/gbk_texts.h"
#include "core/little_endian.h"
#include "core/place_match.h"
#include "core/region_search.h"
#include "core/text.h"

namespace guishudi {
namespace {

// A search's result as a query hands it on: shared, and never changed once
// made, so that what a session keeps and what it gives stay the same.
using SearchResult = std::shared_ptr<const RegionSearch>;

Notice EmptyInputNotice() {
  return {std::string(gbk::kEmptyInputText), std::string(gbk::kEmptyInputCaption),
          NoticeIcon::kInformation};
}

// A prefix the open file has no block for. A file with the extension
// answers every block from 130 to 199.
Notice BadMobileNotice(bool extended) {
  return {std::string(extended ? gbk::kExtendedBadMobileText : gbk::kBadMobileText),
          std::string(gbk::kBadMobileCaption), NoticeIcon::kWarning};
}

QueryOutcome FromSearch(const SearchResult& search, std::string header = {}) {
  if (!search->status.ok()) return QueryOutcome::ShowNotice(ReadErrorNotice(search->status));
  return QueryOutcome::Result(std::move(header) + search->text);
}

// The three region scans a query can ask for, each given the source it
// scans: the file itself, or a section already in memory.
template <typename Source>
RegionSearch SearchPlace(const Source& source, const PlaceQuery& query) {
  const PlaceMatcher matcher(query);
  return SearchRegions(source, [&](const char* record) { return matcher.Matches(record); });
}

template <typename Source>
RegionSearch SearchPostcode(const Source& source, std::int32_t postcode) {
  return SearchRegions(source, [&](const char* record) {
    return DecodeFixed32(record + format::kPostcodeOffset) == postcode;
  });
}

template <typename Source>
RegionSearch SearchAreaCode(const Source& source, std::int32_t area_code) {
  return SearchRegions(source, [&](const char* record) {
    return DecodeFixed16(record + format::kAreaCodeOffset) == area_code;
  });
}

// A single query's regions: read afresh from the file, nothing kept.
class FreshRegions {
 public:
  explicit FreshRegions(const DataFile& db) : db_(db) {}
  SearchResult Place(const PlaceQuery& query) {
    return std::make_shared<const RegionSearch>(SearchPlace(db_, query));
  }
  SearchResult Postcode(std::int32_t postcode) {
    return std::make_shared<const RegionSearch>(SearchPostcode(db_, postcode));
  }
  SearchResult AreaCode(std::int32_t area_code) {
    return std::make_shared<const RegionSearch>(SearchAreaCode(db_, area_code));
  }

 private:
  const DataFile& db_;
};

// The mobile lookup: place name and card type of the first seven digits,
// then the regions of that place.
template <typename Regions>
QueryOutcome LookUpMobile(const DataFile& db, Regions& regions, std::string_view input,
                          bool strict) {
  const std::string_view number = Trim(input);
  if (number.size() < 7) {
    return QueryOutcome::ShowNotice({std::string(gbk::kTooShortMobileText), {}, NoticeIcon::kNone});
  }
  const std::int32_t prefix = ReadIntegerOr(number.substr(0, 7), 0);
  format::PrefixText text;
  if (const auto entry = format::PrefixEntry(prefix)) {
    PrefixLookup found = ReadPrefixText(db, *entry);
    if (!found.status.ok()) return QueryOutcome::ShowNotice(ReadErrorNotice(found.status));
    text = std::move(found.text);
  } else if (format::ExtensionSlotOf(prefix)) {
    ExtensionLookup found = ReadExtensionPrefix(db, prefix);
    if (!found.status.ok()) return QueryOutcome::ShowNotice(ReadErrorNotice(found.status));
    if (!found.present) return QueryOutcome::ShowNotice(BadMobileNotice(/*extended=*/false));
    text = std::move(found.text);
  } else {
    // Outside every block: the notice names the blocks this file answers.
    const ExtensionProbe probe = ProbeExtension(db);
    return QueryOutcome::ShowNotice(BadMobileNotice(probe.status.ok() && probe.present));
  }

  return FromSearch(regions.Place(PlaceQueryFromPlaceName(text.place_name.value_or(""), strict)),
                    MobileHeader(number, text));
}

template <typename Regions>
QueryOutcome Run(const DataFile& db, Regions& regions, QueryMode mode, std::string_view input,
                 bool strict) {
  if (!db.Usable()) return QueryOutcome::Nothing();
  input = CutToInputField(input);
  if (Trim(input).empty()) return QueryOutcome::ShowNotice(EmptyInputNotice());

  switch (mode) {
    case QueryMode::kPlaceName:
      return FromSearch(regions.Place(PlaceQueryFromInput(Trim(input), strict)));
    case QueryMode::kPostcode:
      // Read as typed, untrimmed: "350000 " is not a postcode.
      return FromSearch(regions.Postcode(ReadIntegerOr(input, 0)));
    case QueryMode::kAreaCode:
      return FromSearch(regions.AreaCode(ReadIntegerOr(input, 0)));
    case QueryMode::kMobile:
      break;
  }
  return LookUpMobile(db, regions, input, strict);
}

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

// A session's regions: the section read at the first scan, and every
// search's result kept until the kept text reaches max_kept_bytes, so that
// a long run of distinct questions cannot grow without end. A read the
// system refused is kept nowhere: the next query reads again.
class QuerySession::Regions {
 public:
  Regions(const DataFile& db, std::size_t max_kept_bytes)
      : db_(db), max_kept_bytes_(max_kept_bytes) {}

  SearchResult Place(const PlaceQuery& query) {
    // Both names, each with its length in front, and the strict flag.
    std::string key = std::to_string(query.province.size());
    key.append(1, query.strict ? 's' : 'l').append(query.province).append(query.city);
    return Kept(places_, std::move(key), [&] { return SearchPlace(Section(), query); });
  }
  SearchResult Postcode(std::int32_t postcode) {
    return Kept(postcodes_, postcode, [&] { return SearchPostcode(Section(), postcode); });
  }
  SearchResult AreaCode(std::int32_t area_code) {
    return Kept(area_codes_, area_code, [&] { return SearchAreaCode(Section(), area_code); });
  }

 private:
  const RegionSection& Section() {
    if (!section_ || section_->status.system_error()) section_ = ReadRegionSection(db_);
    return *section_;
  }

  template <typename Key, typename Search>
  SearchResult Kept(std::unordered_map<Key, SearchResult>& kept, Key key, const Search& search) {
    if (const auto found = kept.find(key); found != kept.end()) return found->second;
    SearchResult result = std::make_shared<const RegionSearch>(search());
    const std::size_t size = KeySize(key) + result->text.size();
    if (result->status.system_error() || kept_bytes_ + size > max_kept_bytes_) return result;
    kept_bytes_ += size;
    kept.emplace(std::move(key), result);
    return result;
  }

  static std::size_t KeySize(const std::string& key) { return key.size(); }
  static std::size_t KeySize(std::int32_t) { return sizeof(std::int32_t); }

  const DataFile& db_;
  const std::size_t max_kept_bytes_;
  std::optional<RegionSection> section_;
  std::unordered_map<std::string, SearchResult> places_;
  std::unordered_map<std::int32_t, SearchResult> postcodes_;
  std::unordered_map<std::int32_t, SearchResult> area_codes_;
  std::size_t kept_bytes_ = 0;
};

QuerySession::QuerySession(const DataFile& db, std::size_t max_kept_bytes)
    : db_(db), regions_(std::make_unique<Regions>(db, max_kept_bytes)) {}
QuerySession::~QuerySession() = default;

QueryOutcome QuerySession::Run(QueryMode mode, std::string_view input, bool strict) {
  return guishudi::Run(db_, *regions_, mode, input, strict);
}

std::string MobileHeader(std::string_view number, const format::PrefixText& text) {
  std::string header;
  header.append(gbk::kMobileHeader).append(number).append("\r\n");
  const auto& place = text.place_name;
  const auto& card_type = text.card_type;
  header.append(gbk::kPlaceHeader).append(place ? *place : gbk::kUnknown).append("\r\n");
  header.append(gbk::kCardTypeHeader).append(card_type ? *card_type : gbk::kUnknown).append("\r\n");
  header.append("\r\n");
  return header;
}

QueryOutcome RunQuery(const DataFile& db, QueryMode mode, std::string_view input, bool strict) {
  FreshRegions regions(db);
  return Run(db, regions, mode, input, strict);
}

}  // namespace guishudi
