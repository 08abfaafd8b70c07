// Many queries on one open database, each answered as RunQuery answers
// it, with what they found kept for the next ones.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "core/file/data_file.h"
#include "core/machine/counted_memory.h"
#include "core/query/kept_places.h"
#include "core/query/query.h"

namespace guishudi {

// Many queries on one database that stays open, and locked, for all of
// them, as a batch run holds it: the region section is read once, at the
// first query that needs it, and the regions of every place, postcode and
// area code already asked, and the place of every prefix, are kept, up to
// a bound counted as allocated, bookkeeping and all; what is found beyond
// that is answered and forgotten. Every outcome is byte for byte the one
// RunQuery gives on the same file; a read the system refused is tried
// again at the next query, never kept. Single-threaded: a session is used
// by one thread at a time.
// REQUIRES: db outlives the session and stays open while it is used.
class QuerySession {
 public:
  static constexpr std::size_t kDefaultMaxKeptBytes = std::size_t{12} << 20;
  // A region section is held in memory only up to this size, beside what
  // is kept; a larger one is read from the file at each search.
  static constexpr std::size_t kMaxHeldSectionBytes = std::size_t{4} << 20;

  // Keeps up to max_kept_bytes.
  explicit QuerySession(const DataFile& db, std::size_t max_kept_bytes = kDefaultMaxKeptBytes);
  // Keeps what it keeps in kept, which bounds it and tells how much it is
  // (CountedMemory::used), for a caller that watches what the session
  // holds. REQUIRES: kept outlives the session.
  QuerySession(const DataFile& db, CountedMemory& kept);
  ~QuerySession();
  QuerySession(const QuerySession&) = delete;
  QuerySession& operator=(const QuerySession&) = delete;

  // As RunQuery(db, mode, input, strict), in parts (QueryAnswer::Outcome
  // gives the outcome); number points into input. Later queries, kept or
  // not, never change it.
  [[nodiscard]] QueryAnswer Ask(QueryMode mode, std::string_view input, bool strict);

  // The answer of the mobile lookup to a text that is no number: the
  // notice that names the blocks the file answers.
  [[nodiscard]] QueryAnswer NotAMobileNumber() const;

  // Looks up the place of every prefix the file answers, in the file's
  // order, and keeps them as far as the bound allows, so that a mobile
  // lookup afterwards is a look into a table. For a long run of numbers,
  // which would meet most prefixes anyway, one at a time and scattered
  // over the file. Answers are the same with or without it; a read the
  // system refused ends it early, leaving the rest to the queries.
  // Each place it keeps anew is told to kept, as the door finds it (its
  // prefix is one of the place's prefixes), when its regions were found.
  void KeepEveryPrefix(bool strict, const std::function<void(const KeptMobile&)>& kept = nullptr);

  // The door to the places the session keeps, for the mobile lookup of
  // that strictness: what Ask(kMobile, number, strict) answers for a
  // number of ASCII digits alone whose place is kept, with no read.
  [[nodiscard]] KeptMobileDoor KeptMobiles(bool strict) const;

 private:
  class Regions;
  const DataFile& db_;
  std::unique_ptr<Regions> regions_;
};

}  // namespace guishudi
