// One query against "address.dat": the four modes behind the query button.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/file/data_file.h"
#include "core/format/address_format.h"
#include "core/format/notice.h"
#include "core/query/common_notices.h"
#include "core/query/place_match.h"
#include "core/query/region_search.h"

namespace guishudi {

enum class QueryMode : int { kMobile = 0, kPlaceName = 1, kPostcode = 2, kAreaCode = 3 };

// The mode of the window's radio group item `index`: 1 to 3 name their
// modes, and any other value, none checked included, is the mobile lookup.
[[nodiscard]] QueryMode QueryModeOfIndex(int index);

// The longest input the window's field holds; longer input is cut to it.
inline constexpr std::size_t kMaxInputSize = 99;

// What the window's input field would hold of GBK text: its longest start
// of whole characters within kMaxInputSize bytes.
[[nodiscard]] std::string_view CutToInputField(std::string_view gbk);

struct QueryOutcome {
  enum class Kind { kNothing, kNotice, kResult };

  Kind kind = Kind::kNothing;
  Notice notice;     // when kind is kNotice
  std::string text;  // when kind is kResult: GBK, lines ending in CR LF

  [[nodiscard]] static QueryOutcome Nothing() { return {}; }
  [[nodiscard]] static QueryOutcome ShowNotice(Notice n) {
    return {Kind::kNotice, std::move(n), {}};
  }
  [[nodiscard]] static QueryOutcome Result(std::string t) {
    return {Kind::kResult, {}, std::move(t)};
  }
};

// Runs one query. input is the GBK text as typed (cut by CutToInputField);
// strict is the strict place-name match flag.
//
// Nothing when db is not usable; a notice for input that cannot be
// searched, a damaged database or a read the system refused; otherwise the
// result text.
[[nodiscard]] QueryOutcome RunQuery(const DataFile& db, QueryMode mode, std::string_view input,
                                    bool strict);

// What a mobile lookup found for a prefix: the prefix text, the province
// split it searched the regions with, and the lines its result shows
// between the number's line and the regions (MobilePlaceLines).
struct MobilePlace {
  format::PrefixText text;
  PlaceQuery query;
  std::string lines;
};

// A part of an answer, never changed once made: either kept by the
// session that gave it (valid as long as the session lives, and copied for
// nothing) or held by the reference itself (valid as long as a copy of it
// lives). A part the session keeps under a key carries it: every answer of
// that session from the same part has the same key, counted from 1, so
// that a front end can keep what it makes of the part under it. A held
// part carries what it took of the heap, as allocated, for a front end
// that bounds what it holds.
template <typename T>
class SessionRef {
 public:
  SessionRef() = default;
  [[nodiscard]] static SessionRef Kept(const T& part, std::uint32_t key = 0) {
    SessionRef ref;
    ref.part_ = &part;
    ref.key_ = key;
    return ref;
  }
  [[nodiscard]] static SessionRef Held(std::shared_ptr<const T> part, std::size_t bytes) {
    SessionRef ref;
    ref.part_ = part.get();
    ref.held_ = std::move(part);
    // Beside the key, in what would be padding; no answer takes 4 GiB.
    ref.held_bytes_ = static_cast<std::uint32_t>(std::min<std::size_t>(bytes, UINT32_MAX));
    return ref;
  }

  [[nodiscard]] explicit operator bool() const { return part_ != nullptr; }
  [[nodiscard]] const T& operator*() const { return *part_; }
  [[nodiscard]] const T* operator->() const { return part_; }
  // 0 when the session does not keep the part under a key.
  [[nodiscard]] std::uint32_t key() const { return key_; }
  // True when the reference holds the part: no session keeps it.
  [[nodiscard]] bool held() const { return held_ != nullptr; }
  // The heap the held part takes, as allocated; 0 for a kept one.
  [[nodiscard]] std::size_t held_bytes() const { return held_bytes_; }

 private:
  const T* part_ = nullptr;
  std::shared_ptr<const T> held_;
  std::uint32_t key_ = 0;
  std::uint32_t held_bytes_ = 0;
};

// A query's outcome with the parts its result text is made of, for a front
// end that shows them as fields as well. The text of a mobile lookup is
// MobileNumberLine(number) + place->lines + regions->text, that of the
// other modes regions->text. Later queries never change the parts, and
// number points into the input asked.
struct QueryAnswer {
  QueryOutcome::Kind kind = QueryOutcome::Kind::kNothing;
  Notice notice;                     // when kind is kNotice
  std::string_view number;           // mobile result: the trimmed input
  std::int32_t prefix = 0;           // mobile result: the seven-digit prefix
  SessionRef<MobilePlace> place;     // mobile result, with a key when kept
  SessionRef<RegionSearch> regions;  // every result

  // The outcome RunQuery gives: the notice, or the whole result text.
  [[nodiscard]] QueryOutcome Outcome() const;
};

// The lines a mobile lookup's result starts with: MobileNumberLine, the
// number as typed (trimmed), then MobilePlaceLines, its place and its card
// type ("未知" for either when unknown) and an empty line. The regions of
// the place follow.
[[nodiscard]] std::string MobileNumberLine(std::string_view number);

// MobileNumberLine(number) is before + number + after: a front end that
// shows many numbers converts or renders the two once and sets each number
// between them.
struct NumberLineParts {
  std::string_view before;
  std::string_view after;
};
[[nodiscard]] NumberLineParts MobileNumberLineParts();
[[nodiscard]] std::string MobilePlaceLines(const format::PrefixText& text);

}  // namespace guishudi
