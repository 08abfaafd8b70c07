#include "cli/prefix_table.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "cli/batch/answer_texts.h"
#include "cli/batch/distinct_join.h"
#include "core/format/prefix_slots.h"
#include "core/query/query.h"
#include "core/query/query_session.h"
#include "core/query/region_search.h"

namespace guishudi::cli {
namespace {

// A GBK text of the database in UTF-8, as the batch's CSV writes it: a
// piece split off a place that is no whole character gets U+FFFD.
void AppendField(AnswerTexts& texts, std::string_view gbk, std::string& out) {
  if (!texts.AppendUtf8(gbk, out)) texts.AppendUtf8Lossy(gbk, out);
}

}  // namespace

TableFault EachTableRow(const DataFile& db, const std::function<bool(const TableRow&)>& row) {
  QuerySession session(db);
  // The walk meets every prefix: looked up in the file's order first.
  session.KeepEveryPrefix(/*strict=*/true);
  const Notice not_answered = session.NotAMobileNumber().notice;
  AnswerTexts texts;
  TableRow fields;
  std::unordered_map<std::uint32_t, TableRow> rows_of_places;
  for (std::int32_t prefix = format::kFirstPrefix; prefix < format::kEndPrefix; ++prefix) {
    const std::string digits = std::to_string(prefix);
    const QueryAnswer answer = session.Ask(QueryMode::kMobile, digits, /*strict=*/true);
    if (answer.kind == QueryOutcome::Kind::kNotice) {
      // The blocks the file has no entries for are told as no number.
      if (answer.notice == not_answered) continue;
      return {answer.notice, 0};
    }
    if (answer.kind != QueryOutcome::Kind::kResult || !answer.place) continue;
    const format::PrefixText& text = answer.place->text;
    if (!text.place_name && !text.card_type) continue;
    // Many prefixes share a place the session keeps under one key: its
    // fields are made once.
    const std::uint32_t key = answer.place.key();
    if (const auto made = key == 0 ? rows_of_places.end() : rows_of_places.find(key);
        made != rows_of_places.end()) {
      made->second[static_cast<std::size_t>(TableColumn::kPrefix)] = digits;
      if (!row(made->second)) break;
      continue;
    }
    if (!texts.HasUtf8Form(answer.place->lines) || !texts.HasUtf8Form(answer.regions->text)) {
      return {std::nullopt, prefix};
    }
    for (std::string& field : fields) field.clear();
    fields[static_cast<std::size_t>(TableColumn::kPrefix)] = digits;
    EachPlaceField<TableColumn>(text, [&](TableColumn column, std::optional<std::string_view> gbk) {
      if (gbk) AppendField(texts, *gbk, fields[static_cast<std::size_t>(column)]);
    });
    DistinctJoin postcodes;
    DistinctJoin area_codes;
    for (const format::RegionView record : answer.regions->records) {
      postcodes.Add([&](std::string& to) { AppendPostcode(to, record.postcode); });
      area_codes.Add([&](std::string& to) { AppendAreaCode(to, record.area_code); });
    }
    fields[static_cast<std::size_t>(TableColumn::kPostcodes)] = postcodes.joined();
    fields[static_cast<std::size_t>(TableColumn::kAreaCodes)] = area_codes.joined();
    if (key != 0) rows_of_places.emplace(key, fields);
    if (!row(fields)) break;
  }
  return {};
}

}  // namespace guishudi::cli
