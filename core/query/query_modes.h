// The four modes of a query over a source of regions, as a single query
// (RunQuery: the file afresh) and a session (what it keeps) both answer
// them: the parts a query finds, the notices it gives, and AnswerQuery,
// which picks the mode. Of the query room only; a front end asks through
// query.h or query_session.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/file/data_file.h"
#include "core/format/address_format.h"
#include "core/format/gbk_texts.h"
#include "core/format/notice.h"
#include "core/format/prefix_slots.h"
#include "core/format/text.h"
#include "core/machine/counted_memory.h"
#include "core/query/common_notices.h"
#include "core/query/extension_reader.h"
#include "core/query/place_match.h"
#include "core/query/query.h"
#include "core/query/region_search.h"

namespace guishudi {

// What a search's and a place's texts took of the heap, as allocated.
[[nodiscard]] std::size_t TextBytes(const RegionSearch& search);
[[nodiscard]] std::size_t TextBytes(const MobilePlace& place);

// A part no session keeps, held by the answer, with what it takes as
// allocated: its block (the part and the shared count), and its texts.
template <typename T>
SessionRef<T> HeldPart(T part) {
  std::size_t block = 0;
  std::shared_ptr<const T> held =
      std::allocate_shared<T>(NotingAllocator<T>(&block), std::move(part));
  const std::size_t texts = TextBytes(*held);
  return SessionRef<T>::Held(std::move(held), block + texts);
}

[[nodiscard]] QueryAnswer Noticed(Notice notice);
// A prefix the open file has no block for. A file with the extension
// answers every block from 130 to 199.
[[nodiscard]] Notice BadMobileNotice(bool extended);
[[nodiscard]] Notice EmptyInputNotice();

// A search as a query found it: kept by the session, or held by owner.
// Its status stands beside it, so that a search kept answers without a
// look at it.
struct Found {
  const RegionSearch* search = nullptr;
  ReadStatus status;
  SessionRef<RegionSearch> owner;
};

[[nodiscard]] QueryAnswer FromSearch(Found found);
// A search no session keeps.
[[nodiscard]] Found Unkept(RegionSearch search);

// The place of a prefix and its regions; status says why there is none,
// and a missing place with status kOk that the file has no block for it.
struct MobileFound {
  ReadStatus status;  // of the prefix text's read
  const MobilePlace* place = nullptr;
  SessionRef<MobilePlace> place_owner;  // holds the place when the session does not keep it
  Found regions;
  std::uint32_t place_id = 0;  // not 0 when the session keeps the place
};

// What the mobile lookup makes of a prefix text.
[[nodiscard]] MobilePlace MakeMobilePlace(format::PrefixText text, bool strict);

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

// The mobile lookup: place name and card type of the first seven digits,
// then the regions of that place. Regions is where the regions and places
// come from: Place, Postcode and AreaCode give a Found, Mobile(slot,
// prefix, strict) a MobileFound.
template <typename Regions>
QueryAnswer LookUpMobile(const DataFile& db, Regions& regions, std::string_view input,
                         bool strict) {
  const std::string_view number = Trim(input);
  if (number.size() < format::kPrefixDigits) {
    return Noticed({std::string(gbk::kTooShortMobileText), {}, NoticeIcon::kNone});
  }
  const std::int32_t prefix = ReadIntegerOr(number.substr(0, format::kPrefixDigits), 0);
  const std::optional<std::int32_t> slot = format::PrefixSlot(prefix);
  if (!slot) {
    // Outside every block: the notice names the blocks this file answers.
    const ExtensionProbe probe = ProbeExtension(db);
    return Noticed(BadMobileNotice(probe.status.ok() && probe.present));
  }
  MobileFound found = regions.Mobile(*slot, prefix, strict);
  if (!found.status.ok()) return Noticed(ReadErrorNotice(found.status));
  // A prefix of the extension's blocks in a file without the extension.
  if (found.place == nullptr) return Noticed(BadMobileNotice(/*extended=*/false));

  QueryAnswer answer = FromSearch(std::move(found.regions));
  if (answer.kind != QueryOutcome::Kind::kResult) return answer;
  answer.number = number;
  answer.prefix = prefix;
  answer.place = found.place_owner ? std::move(found.place_owner)
                                   : SessionRef<MobilePlace>::Kept(*found.place, found.place_id);
  return answer;
}

// A query of any mode, its input as typed.
template <typename Regions>
QueryAnswer AnswerQuery(const DataFile& db, Regions& regions, QueryMode mode,
                        std::string_view input, bool strict) {
  if (!db.Usable()) return {};
  input = CutToInputField(input);
  if (Trim(input).empty()) return Noticed(EmptyInputNotice());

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

}  // namespace guishudi
