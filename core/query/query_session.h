// Many queries on one open database, each answered as RunQuery answers
// it, with what they found kept for the next ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/file/data_file.h"
#include "core/query/kept_places.h"
#include "core/query/query.h"

namespace guishudi {

// Many queries on one database that stays open, and locked, for all of
// them, as a batch run holds it: the region section is read once, at the
// first query that needs it, and the regions of every place, postcode and
// area code already asked, and the place of every prefix, are kept, up to
// max_kept_bytes counted as allocated, bookkeeping and all; what is found
// beyond that is answered and forgotten. Every outcome is byte for byte the one
// RunQuery gives on the same file; a read the system refused is tried
// again at the next query, never kept.
// REQUIRES: db outlives the session and stays open while it is used.
class QuerySession {
 public:
  static constexpr std::size_t kDefaultMaxKeptBytes = std::size_t{12} << 20;
  // A region section is held in memory only up to this size, beside what
  // is kept; a larger one is read from the file at each search.
  static constexpr std::size_t kMaxHeldSectionBytes = std::size_t{4} << 20;

  explicit QuerySession(const DataFile& db, std::size_t max_kept_bytes = kDefaultMaxKeptBytes);
  ~QuerySession();
  QuerySession(const QuerySession&) = delete;
  QuerySession& operator=(const QuerySession&) = delete;

  // As RunQuery(db, mode, input, strict). The outcome is the caller's own:
  // later queries, kept or not, never change it.
  [[nodiscard]] QueryOutcome Run(QueryMode mode, std::string_view input, bool strict);

  // The same query's answer in parts; number points into input.
  [[nodiscard]] QueryAnswer Ask(QueryMode mode, std::string_view input, bool strict);

  // The answer Ask(QueryMode::kMobile, number, strict) gives, when the
  // session keeps the place of the number's prefix and found its regions:
  // a look into one table, with no read. Nothing otherwise; Ask then finds
  // it. REQUIRES: number is 7 to kMaxInputSize ASCII digits.
  [[nodiscard]] std::optional<QueryAnswer> KeptMobileAnswer(std::string_view number,
                                                            bool strict) const;

  // The same answer's parts beside its number, for a front end that sets
  // them around the number itself, many times over: the answer is a result
  // with these parts (kept, place under place_key) and number as given.
  // False where KeptMobileAnswer gives nothing.
  using KeptMobile = guishudi::KeptMobile;

  // The number is given as its look: its prefix and where the session
  // files its place, found once for this call and the prefetches below.
  // REQUIRES: as for KeptMobileAnswer.
  using MobileLook = guishudi::MobileLook;
  [[nodiscard]] static MobileLook LookMobile(std::string_view number);
  // The same for a number whose prefix, its first seven digits, the caller
  // has read already.
  [[nodiscard]] static MobileLook LookPrefix(std::int32_t prefix);
  [[nodiscard]] bool FindKeptMobile(MobileLook look, bool strict, KeptMobile& found) const;

  // Ask memory for what FindKeptMobile looks at, so that it need not wait
  // for it a few moments later, in two steps, as the second needs what the
  // first brings: where the session keeps the place of the prefix, then,
  // some moments after, the place kept there.
  void PrefetchMobile(MobileLook look, bool strict) const;
  void PrefetchKeptMobile(MobileLook look, bool strict) const;

  // The answer of the mobile lookup to a text that is no number: the
  // notice that names the blocks the file answers.
  [[nodiscard]] QueryAnswer NotAMobileNumber() const;

  // Looks up the place of every prefix the file answers, in the file's
  // order, and keeps them as far as max_kept_bytes allows, so that a mobile
  // lookup afterwards is a look into a table. For a long run of numbers,
  // which would meet most prefixes anyway, one at a time and scattered
  // over the file. Answers are the same with or without it; a read the
  // system refused ends it early, leaving the rest to the queries.
  // Each place it keeps anew is told to kept, as FindKeptMobile would find
  // it (prefix is one of its prefixes), when its regions were found.
  void KeepEveryPrefix(bool strict, const std::function<void(const KeptMobile&)>& kept = nullptr);

  // What the session keeps now, as counted against max_kept_bytes.
  [[nodiscard]] std::size_t KeptBytes() const;

 private:
  class Regions;
  const DataFile& db_;
  std::unique_ptr<Regions> regions_;
};

}  // namespace guishudi
