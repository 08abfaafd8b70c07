// The rows of the batch's CSV and JSON answers, each described once: the
// columns of a CSV row and the keys of a JSON line, in their order. The
// CSV header and every row of either format are written through these, so
// a column or a key is added, renamed or moved here alone.
//
// A row is written front to back: At(column) steps to a column, leaving
// those it passes empty (CSV) or null (JSON), and the caller appends the
// value; End() does the same for the rest and ends the line. A part of a
// row made once and kept (what a place adds after the number) is written
// by a row that starts at its first column.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace guishudi::cli {

// --format csv.
enum class CsvColumn : std::uint8_t {
  kInput,
  kNumber,
  kPlace,
  kProvince,
  kCity,
  kCardType,
  kPostcodes,
  kAreaCodes,
  kNotice,
};
inline constexpr std::array<std::string_view, 9> kCsvColumnNames = {
    "input",     "number",    "place",      "province", "city",
    "card_type", "postcodes", "area_codes", "notice",
};
static_assert(kCsvColumnNames.size() == static_cast<std::size_t>(CsvColumn::kNotice) + 1);

// What parts the fields and ends the row: --format csv's, and the same
// columns as --format tsv writes them.
struct RowDelimiters {
  char separator;
  std::string_view line_end;
};
inline constexpr RowDelimiters kCsvDelimiters{',', "\r\n"};
inline constexpr RowDelimiters kTsvDelimiters{'\t', "\n"};

// Appends the header line: the columns' names.
void AppendCsvHeader(std::string& out, const RowDelimiters& delimiters = kCsvDelimiters);

class CsvRow {
 public:
  // A row in out whose columns before `next` are written already.
  explicit CsvRow(std::string& out, CsvColumn next = CsvColumn::kInput,
                  const RowDelimiters& delimiters = kCsvDelimiters)
      : out_(&out), delimiters_(&delimiters), next_(static_cast<std::size_t>(next)) {}

  // Steps to column and gives the text to append its field to (a field of
  // csv.h). REQUIRES: column is not before the row's next one.
  std::string& At(CsvColumn column);

  // The columns left empty, then the line's end.
  void End();

 private:
  void Separate(std::size_t through);

  std::string* out_;
  const RowDelimiters* delimiters_;
  std::size_t next_;
};

// --format json: one flat object a line. The keys of a mobile lookup's
// place stand only in the lines of a mobile batch.
enum class JsonKey : std::uint8_t {
  kInput,
  kKind,
  kText,
  kCaption,
  kNumber,
  kPrefix,
  kPlace,
  kProvince,
  kCity,
  kCardType,
  kRegions,
  kNotice,
};
inline constexpr std::array<std::string_view, 12> kJsonKeyNames = {
    "input", "kind",     "text", "caption",   "number",  "prefix",
    "place", "province", "city", "card_type", "regions", "notice",
};
static_assert(kJsonKeyNames.size() == static_cast<std::size_t>(JsonKey::kNotice) + 1);

// The keys only a mobile lookup's answer has.
[[nodiscard]] constexpr bool IsMobileKey(JsonKey key) {
  return key >= JsonKey::kNumber && key <= JsonKey::kCardType;
}

// The keys of each region in "regions".
enum class JsonRegionKey : std::uint8_t { kProvince, kCity, kPostcode, kAreaCode };
inline constexpr std::array<std::string_view, 4> kJsonRegionKeyNames = {"province", "city",
                                                                        "postcode", "area_code"};
static_assert(kJsonRegionKeyNames.size() == static_cast<std::size_t>(JsonRegionKey::kAreaCode) + 1);

// The keys one kind of object has, with what is written before each value
// made once, so that a member costs one append.
class JsonShape {
 public:
  // The keys of the batch's lines; mobile says whether the mobile keys
  // stand in them.
  [[nodiscard]] static JsonShape Line(bool mobile);
  [[nodiscard]] static JsonShape Region();

  // "{\"key\": " for the first key, ", \"key\": " for the others; empty
  // for a key the object does not have.
  [[nodiscard]] std::string_view Opening(std::size_t key) const { return openings_[key]; }
  [[nodiscard]] std::size_t size() const { return openings_.size(); }

 private:
  explicit JsonShape(std::span<const std::string_view> names, std::span<const bool> present);

  std::vector<std::string> openings_;
};

class JsonRow {
 public:
  // An object of shape in out, from its opening brace.
  JsonRow(std::string& out, const JsonShape& shape) : out_(&out), shape_(&shape), next_(0) {}
  // The same for one whose keys before `next` are written already.
  template <typename Key>
  JsonRow(std::string& out, const JsonShape& shape, Key next)
      : out_(&out), shape_(&shape), next_(static_cast<std::size_t>(next)) {}

  // Steps to key and gives the text to append its value to. REQUIRES: the
  // shape has key, and it is not before the row's next one.
  template <typename Key>
  std::string& At(Key key) {
    return AtIndex(static_cast<std::size_t>(key));
  }

  // The keys left null, then the closing brace (no line end: a region
  // stands inside a line).
  void End();

 private:
  std::string& AtIndex(std::size_t key);
  void Nulls(std::size_t through);

  std::string* out_;
  const JsonShape* shape_;
  std::size_t next_;
};

}  // namespace guishudi::cli
