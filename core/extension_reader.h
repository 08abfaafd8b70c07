// Reading the extension of "address.dat" (core/address_extension.h) through
// an open DataFile, with the checks of the plain reader: every offset is
// checked before it is used, and a read that ends short means the file
// ends there. Nothing is cached.
#pragma once

#include <cstdint>

#include "core/address_format.h"
#include "core/data_file.h"

namespace guishudi {

enum class ExtensionStatus {
  kAbsent,   // a plain file: nothing past the records, or a version not read here
  kPresent,  // an extension this program reads
  kDamaged,  // bytes past the records that cannot be read as one
};

// Whether the file has an extension. Three reads: R, M and the header.
[[nodiscard]] ExtensionStatus ProbeExtension(const DataFile& db);

struct ExtensionLookup {
  ExtensionStatus status = ExtensionStatus::kAbsent;
  format::PrefixText text;  // both unknown unless status is kPresent
};

// Reads the place and card type of a prefix of the 140-149 and 160-199
// blocks: the three reads of ProbeExtension, then the prefix's page entry
// and its text record. A prefix the extension does not list is unknown.
// REQUIRES: format::ExtensionSlotOf(prefix) holds.
[[nodiscard]] ExtensionLookup ReadExtensionPrefix(const DataFile& db, std::int32_t prefix);

}  // namespace guishudi
