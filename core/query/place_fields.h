// The province and the city of a mobile prefix's place name, as people
// write them, for a front end that shows them as fields. The mobile
// lookup's own province split (PlaceQueryFromPlaceName) is a search query,
// not a city, and stays as it is.
#pragma once

#include <optional>
#include <string_view>

namespace guishudi {

struct PlaceFields {
  // The short name of the province the place starts with (山东, 内蒙古,
  // 广西, 北京): nothing when it starts with none.
  std::optional<std::string_view> province;
  // What follows the province's whole name as written in the place (山东省,
  // 广西壮族自治区, or the short name alone), with its own ending (济南市,
  // 延边朝鲜族自治州); a municipality's own whole name (北京市) when nothing
  // follows it; the whole place when it starts with no province; nothing
  // when the place names only a province.
  std::optional<std::string_view> city;
};

// The fields of a GBK place name; views into place_name or into constants.
[[nodiscard]] PlaceFields FieldsOfPlace(std::string_view place_name);

}  // namespace guishudi
