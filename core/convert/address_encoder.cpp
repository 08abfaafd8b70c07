#include "core/convert/address_encoder.h"

#include <algorithm>
#include <cstring>

#include "core/format/little_endian.h"

namespace guishudi::format {
namespace {

// The stored form of "unknown place, unknown type": no record needed, the
// entry 0 says the same.
constexpr std::string_view kUnknownText("\0\0\0", 3);

}  // namespace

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

ExtensionBuilder::ExtensionBuilder() : entries_(kExtensionPrefixCount, 0) {}

void ExtensionBuilder::Add(std::int32_t prefix, std::string_view stored_text) {
  const std::optional<ExtensionSlot> slot = ExtensionSlotOf(prefix);
  if (!slot || stored_text == kUnknownText) return;
  // Looked up by the view itself: most texts are there already, and a
  // conversion adds some 400000 of them.
  auto found = record_of_text_.find(stored_text);
  if (found == record_of_text_.end()) {
    found = record_of_text_
                .emplace(std::string(stored_text), static_cast<std::uint32_t>(records_.size()))
                .first;
    records_.push_back(static_cast<char>(stored_text.size()));
    records_.append(stored_text);
  }
  entries_[static_cast<std::size_t>(slot->page * kPrefixesPerPage + slot->entry)] =
      found->second + 1;
}

std::string ExtensionBuilder::Encode(std::int64_t start) const {
  // Header, directory, the text records, then the pages, so that a page's
  // entries are final when it is made.
  const std::int64_t records_start = start + kExtensionHeaderSize;

  std::string out(static_cast<std::size_t>(kExtensionHeaderSize), '\0');
  std::copy(kExtensionMagic.begin(), kExtensionMagic.end(), out.begin());
  EncodeFixed32(out.data() + kExtensionVersionOffset, kExtensionVersion);
  out += records_;

  std::unordered_map<std::string, std::int32_t> offset_of_page;
  std::string page(static_cast<std::size_t>(kPageSize), '\0');
  for (std::int32_t k = 0; k < kPageCount; ++k) {
    const auto first = entries_.begin() + static_cast<std::ptrdiff_t>(k) * kPrefixesPerPage;
    const auto last = first + kPrefixesPerPage;
    if (std::all_of(first, last, [](std::uint32_t e) { return e == 0; })) continue;
    for (std::int32_t j = 0; j < kPrefixesPerPage; ++j) {
      const std::uint32_t e = first[j];
      const std::int64_t offset = e == 0 ? 0 : records_start + e - 1;
      EncodeFixed32(page.data() + PageEntryOffset(j), static_cast<std::int32_t>(offset));
    }
    const std::int64_t next = start + static_cast<std::int64_t>(out.size());
    auto [found, added] = offset_of_page.try_emplace(page, static_cast<std::int32_t>(next));
    if (added) out += page;
    EncodeFixed32(out.data() + PageDirectoryEntryOffset(k), found->second);
  }
  return out;
}

}  // namespace guishudi::format
