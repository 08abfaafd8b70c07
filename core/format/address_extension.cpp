#include "core/format/address_extension.h"

#include <algorithm>
#include <array>

#include "core/format/little_endian.h"

namespace guishudi::format {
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

bool ReadTextRecord(std::string_view bytes, StoredPrefixText& text) {
  if (bytes.empty()) return false;
  const auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes.front()));
  if (length > kMaxPrefixTextSize || bytes.size() < 1 + length) return false;
  std::copy_n(bytes.data() + 1, length, text.area.data());
  text.size = length;
  return true;
}

std::optional<PrefixText> DecodeTextRecord(std::string_view bytes) {
  StoredPrefixText text;
  if (!ReadTextRecord(bytes, text)) return std::nullopt;
  return text.Decode();
}

}  // namespace guishudi::format
