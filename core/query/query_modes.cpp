#include "core/query/query_modes.h"

#include "core/format/extension_texts.h"

namespace guishudi {

std::size_t TextBytes(const RegionSearch& search) {
  return AllocatedBytes(search.text) + search.records.allocated_bytes();
}

std::size_t TextBytes(const MobilePlace& place) {
  const auto optional = [](const std::optional<std::string>& s) {
    return s ? AllocatedBytes(*s) : 0;
  };
  return optional(place.text.place_name) + optional(place.text.card_type) +
         AllocatedBytes(place.query.province) + AllocatedBytes(place.query.city) +
         AllocatedBytes(place.lines);
}

QueryAnswer Noticed(Notice notice) {
  QueryAnswer answer;
  answer.kind = QueryOutcome::Kind::kNotice;
  answer.notice = std::move(notice);
  return answer;
}

Notice BadMobileNotice(bool extended) {
  return {std::string(extended ? gbk::kExtendedBadMobileText : gbk::kBadMobileText),
          std::string(gbk::kBadMobileCaption), NoticeIcon::kWarning};
}

Notice EmptyInputNotice() {
  return {std::string(gbk::kEmptyInputText), std::string(gbk::kEmptyInputCaption),
          NoticeIcon::kInformation};
}

QueryAnswer FromSearch(Found found) {
  if (!found.status.ok()) return Noticed(ReadErrorNotice(found.status));
  QueryAnswer answer;
  answer.kind = QueryOutcome::Kind::kResult;
  answer.regions =
      found.owner ? std::move(found.owner) : SessionRef<RegionSearch>::Kept(*found.search);
  return answer;
}

Found Unkept(RegionSearch search) {
  SessionRef<RegionSearch> held = HeldPart(std::move(search));
  const RegionSearch* found = &*held;
  return {found, found->status, std::move(held)};
}

MobilePlace MakeMobilePlace(format::PrefixText text, bool strict) {
  PlaceQuery query = PlaceQueryFromPlaceName(text.place_name.value_or(""), strict);
  std::string lines = MobilePlaceLines(text);
  return MobilePlace{std::move(text), std::move(query), std::move(lines)};
}

}  // namespace guishudi
