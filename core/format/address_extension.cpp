#include "core/format/address_extension.h"

#include <algorithm>
#include <array>

#include "core/format/little_endian.h"

namespace guishudi::format {
namespace {

// The stored form of "unknown place, unknown type": no record needed, the
// entry 0 says the same.
constexpr std::string_view kUnknownText("\0\0\0", 3);

}  // namespace

ExtensionHeaderKind ClassifyExtensionHeader(std::string_view head) {
  if (head.empty()) return ExtensionHeaderKind::kNone;
  // The converter writes nothing after the records but an extension, so
  // anything else there, a cut-off magic included, was damaged.
  if (!head.starts_with(kExtensionMagic)) return ExtensionHeaderKind::kDamaged;
  if (head.size() < static_cast<std::size_t>(kPageDirectoryOffset)) {
    return ExtensionHeaderKind::kDamaged;
  }
  // A later version may lay out what follows differently: its prefixes are
  // not read, but the rest of the file still is.
  if (DecodeFixed32(head.data() + kExtensionVersionOffset) != kExtensionVersion) {
    return ExtensionHeaderKind::kNone;
  }
  if (head.size() < static_cast<std::size_t>(kExtensionHeaderSize)) {
    return ExtensionHeaderKind::kDamaged;
  }
  return ExtensionHeaderKind::kVersion1;
}

std::int32_t PageOffset(std::string_view head, std::int32_t page) {
  return DecodeFixed32(head.data() + PageDirectoryEntryOffset(page));
}

std::optional<PrefixText> DecodeTextRecord(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes.front()));
  if (length > kMaxPrefixTextSize || bytes.size() < 1 + length) return std::nullopt;
  // The same zero-filled area as a text of the plain layout: it is what
  // ends the card type.
  std::array<char, kPrefixReadAreaSize> area{};
  std::copy_n(bytes.data() + 1, length, area.data());
  return DecodePrefixText(std::string_view(area.data(), area.size()));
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
