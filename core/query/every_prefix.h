// The walk over every prefix a file answers, for a session about to meet
// most of them (a long batch): each prefix's place looked up in the
// file's order and kept, where one at a time they would come scattered
// over the file.
#pragma once

#include <cstdint>
#include <functional>

#include "core/file/data_file.h"
#include "core/query/kept_places.h"
#include "core/query/query_modes.h"

namespace guishudi {

// The place of a prefix as the session finds it, and keeps it when it
// can (the session's mobile lookup).
using LookUpSlot = std::function<MobileFound(std::int32_t slot, std::int32_t prefix)>;

// Looks up every prefix of db in slot order with look_up, and has kept
// remember each; a file held in memory is walked where it lies plainly,
// so that a prefix whose stored text is that of a place kept already
// needs no read. Ends early, leaving the rest to the queries, at a read
// the system refused or once the session keeps no more. Each place kept
// anew is told to told (when given), as KeptPlaces::Find finds it.
void KeepEveryPrefix(const DataFile& db, KeptPlaces& kept, bool strict, const LookUpSlot& look_up,
                     const std::function<void(const KeptMobile&)>& told);

}  // namespace guishudi
