// The database as a table of rows, one a prefix, for a warehouse to load
// and join on a number's first seven digits (export table): the fields
// the batch's CSV gives a number of that prefix.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/file/data_file.h"
#include "core/format/notice.h"

namespace guishudi::cli {

enum class TableColumn : std::uint8_t {
  kPrefix,
  kPlace,
  kProvince,
  kCity,
  kCardType,
  kPostcodes,
  kAreaCodes,
};
inline constexpr std::array<std::string_view, 7> kTableColumnNames = {
    "prefix", "place", "province", "city", "card_type", "postcodes", "area_codes",
};
static_assert(kTableColumnNames.size() == static_cast<std::size_t>(TableColumn::kAreaCodes) + 1);

// One row's fields in UTF-8, in the columns' order; empty where the batch's
// CSV leaves its column empty (an unknown place or card type).
using TableRow = std::array<std::string, kTableColumnNames.size()>;

// Why the table could not be made: a notice of the query (a damaged
// database, a read the system refused), or the prefix whose texts are not
// GBK, so have no UTF-8 form.
struct TableFault {
  std::optional<Notice> notice;
  std::int32_t unshowable_prefix = 0;

  [[nodiscard]] bool ok() const { return !notice && unshowable_prefix == 0; }
};

// Calls row(fields) for every prefix from 1300000 to 1999999 that the
// database answers with a place or a card type, rising, each as the
// batch's CSV answers a number of it (strict place match, as a batch is by
// default). A prefix the file has no entry for, or one it knows nothing
// of (both unknown), has no row. Stops at the first fault. row returns
// false to stop the walk early (a write that failed), which is no fault.
[[nodiscard]] TableFault EachTableRow(const DataFile& db,
                                      const std::function<bool(const TableRow&)>& row);

}  // namespace guishudi::cli
