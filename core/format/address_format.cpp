#include "core/format/address_format.h"

#include <algorithm>
#include <array>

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

PrefixText StoredPrefixText::Decode() const {
  // The zeros after the bytes are what end the card type.
  std::array<char, kPrefixReadAreaSize> read_area{};
  std::copy_n(area.data(), size, read_area.data());
  return DecodePrefixText(std::string_view(read_area.data(), read_area.size()));
}

RegionRecord DecodeRegionRecord(const char* src) {
  const RegionView view = ViewRegionRecord(src);
  return {std::string(view.province), std::string(view.city), view.postcode, view.area_code};
}

}  // namespace guishudi::format
