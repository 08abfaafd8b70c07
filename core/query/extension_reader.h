// Reading the extension of "address.dat" (core/format/address_extension.h) through
// an open DataFile, with the reads and checks of the plain reader: every
// offset is checked before it is used, a read that ends short means the
// file ends there, and a read the system refuses is reported as that.
// The region count and the extension's header are read once per open file
// and kept beside it (DataFile::KeptExtensionHeader, a
// format::ExtensionHeader) until another program writes it; the page
// entries and text records are read at each lookup.
#pragma once

#include <array>
#include <cstdint>

#include "core/file/data_file.h"
#include "core/format/address_extension.h"
#include "core/format/address_format.h"
#include "core/query/address_reader.h"

namespace guishudi {

struct ExtensionProbe {
  ReadStatus status;     // kOk, kDamaged, or a read the system refused
  bool present = false;  // with kOk: the file has an extension this program reads
};

// Whether the file has an extension. A file with nothing past its region
// records, or with an extension of a later version, has none; anything else
// there that is not a whole header is damage. Three reads, R, M and the
// header, the first time; none while the file keeps their note.
[[nodiscard]] ExtensionProbe ProbeExtension(const DataFile& db);

// Where the extension's pages lie, for a caller that walks a file held in
// memory rather than reading each prefix: what ProbeExtension reads, with
// the offset of each page, 0 for a page of unknown prefixes. An entry of a
// page, and the text record an entry points to, may lie only from
// body_start on: each page offset here does.
struct ExtensionPages {
  ReadStatus status;
  bool present = false;
  std::int64_t body_start = 0;
  std::array<std::int32_t, format::kPageCount> pages{};
};
[[nodiscard]] ExtensionPages ReadExtensionPages(const DataFile& db);

// A prefix's place and card type, read from whichever part of the file
// holds its block.
struct PrefixRead {
  ReadStatus status;        // as for ExtensionProbe
  bool present = false;     // whether the file has the part that holds the prefix
  format::PrefixText text;  // both unknown unless that part is present
};

// Reads the place and card type of a prefix of format::kExtensionBlocks:
// what ProbeExtension reads, then the prefix's page entry and its text
// record. A prefix the extension does not list is unknown.
// REQUIRES: format::ExtensionSlotOf(prefix) holds.
[[nodiscard]] PrefixRead ReadExtensionPrefix(const DataFile& db, std::int32_t prefix);

// The place and card type of a prefix of any block, whichever part of the
// file holds it: the prefix index for format::kMobileBlocks, the extension
// for format::kExtensionBlocks. present is false only for a prefix of the
// extension's blocks in a file without the extension.
// REQUIRES: format::PrefixEntry(prefix) or format::ExtensionSlotOf(prefix)
// holds.
[[nodiscard]] PrefixRead ReadMobilePrefix(const DataFile& db, std::int32_t prefix);

// The same without decoding the text: it is left as stored in `text` (no
// bytes for unknown, unknown), for a caller that meets many prefixes and
// tells the texts it has met by their bytes.
struct PrefixPresence {
  ReadStatus status;     // as for ExtensionProbe
  bool present = false;  // as for PrefixRead
};
[[nodiscard]] PrefixPresence ReadStoredMobilePrefix(const DataFile& db, std::int32_t prefix,
                                                    format::StoredPrefixText& text);

}  // namespace guishudi
