// The main postcode of each prefecture-level city and municipality, in this
// project's own table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace guishudi::tools {

struct CityPostcode {
  std::string_view province;  // UTF-8, short form as in the province table ("福建", "内蒙古")
  std::string_view city;      // UTF-8, short form ("福州", "延边"); empty for a municipality
  std::int32_t postcode;      // six digits, written without the leading 0 it may have
};

// Every city whose main postcode the project is sure of, by province.
[[nodiscard]] std::span<const CityPostcode> CityPostcodes();

}  // namespace guishudi::tools
