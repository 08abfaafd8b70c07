#include "core/format/address_format.h"

#include <algorithm>
#include <cstring>

#include "core/format/little_endian.h"

namespace guishudi::format {
namespace {

// The zero-terminated string at the start of text, or all of text when no
// zero byte ends it inside the bounds.
std::string_view ZeroTerminated(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

PrefixText DecodePrefixText(std::string_view area) {
  PrefixText decoded;
  std::string_view type_area;
  if (area.empty() || area.front() == '\0') {
    type_area = area.size() > 2 ? area.substr(2) : std::string_view();
  } else {
    const std::string_view name = ZeroTerminated(area);
    decoded.place_name = std::string(name);
    type_area = name.size() < area.size() ? area.substr(name.size() + 1) : std::string_view();
  }
  if (!type_area.empty() && type_area.front() != '\0') {
    decoded.card_type = std::string(ZeroTerminated(type_area));
  }
  return decoded;
}

void AppendPrefixText(std::string& dst, std::optional<std::string_view> place_name,
                      std::optional<std::string_view> card_type) {
  if (place_name) {
    dst.append(*place_name);
    dst.push_back('\0');
  } else {
    dst.append(2, '\0');
  }
  if (card_type) {
    dst.append(*card_type);
  } else {
    dst.push_back('\0');
  }
}

RegionRecord DecodeRegionRecord(const char* src) {
  const RegionView view = ViewRegionRecord(src);
  return {std::string(view.province), std::string(view.city), view.postcode, view.area_code};
}

void EncodeRegionRecord(char* dst, std::string_view province, std::string_view city,
                        std::int32_t postcode, std::int16_t area_code) {
  std::memset(dst, 0, kRegionRecordSize);
  // std::copy, not memcpy: an empty name may come as a view with no data
  // pointer at all, which memcpy must not be given even for zero bytes.
  std::copy(province.begin(), province.end(), dst);
  std::copy(city.begin(), city.end(), dst + province.size() + 1);
  EncodeFixed32(dst + kPostcodeOffset, postcode);
  EncodeFixed16(dst + kAreaCodeOffset, area_code);
}

}  // namespace guishudi::format
