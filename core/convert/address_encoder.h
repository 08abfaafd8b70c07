// Writing the layout of "address.dat" (core/format/address_format.h) and of
// its extension (core/format/address_extension.h): what only the converter
// does. The readers need none of it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/format/address_extension.h"
#include "core/format/address_format.h"

namespace guishudi::format {

// Appends the stored form of a prefix text to dst; nothing stands for
// "unknown". The caller keeps the result within kMaxPrefixTextSize.
void AppendPrefixText(std::string& dst, std::optional<std::string_view> place_name,
                      std::optional<std::string_view> card_type);

// Encodes one record with zero-filled gaps. REQUIRES: dst holds
// kRegionRecordSize bytes, province.size() + city.size() <=
// kMaxProvinceAndCitySize.
void EncodeRegionRecord(char* dst, std::string_view province, std::string_view city,
                        std::int32_t postcode, std::int16_t area_code);

// Builds the extension from the stored prefix texts, one prefix at a time.
class ExtensionBuilder {
 public:
  ExtensionBuilder();

  // Records the stored text of one prefix. REQUIRES: ExtensionSlotOf(prefix)
  // holds, each prefix is added once, and stored_text.size() <=
  // kMaxPrefixTextSize.
  void Add(std::int32_t prefix, std::string_view stored_text);

  // The bytes of the extension when it starts at offset `start` of the
  // file. REQUIRES: start + the result's size fits a 32-bit offset.
  [[nodiscard]] std::string Encode(std::int64_t start) const;

 private:
  // For each prefix, in slot order: 1 + where its record starts in
  // records_, or 0 when it is unknown.
  std::vector<std::uint32_t> entries_;
  std::string records_;  // the distinct text records, back to back
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> record_of_text_;
};

}  // namespace guishudi::format
