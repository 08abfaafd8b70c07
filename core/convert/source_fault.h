// What can be wrong with a text source of the converter, and where.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/file/file_error.h"

namespace guishudi {

struct SourceFault {
  enum class Kind {
    kNone,
    kUnreadable,             // the file exists but cannot be read, or is no regular file
    kTooLarge,               // larger than kMaxSourceSize
    kLineTooLong,            // a line longer than kMaxSourceLineSize
    kUtf16,                  // UTF-16 text, which is neither GBK nor UTF-8
    kBadEncoding,            // bytes that are neither GBK nor UTF-8
    kNotInGbk,               // a UTF-8 character that GBK has no code for
    kEmpty,                  // not one line
    kHeaderWithoutStar,      // a header line with no "*" to end its count
    kHeaderCountNotInteger,  // a header count that does not read as an integer
    kCountOutOfRange,        // prefix header count not within 1 to 200000
    kCountNotPositive,       // region header count of 0 or less
    kRegionCountOutOfRange,  // region header count above format::kMaxRegionCount
    kCountMismatch,          // header count differs from the counted lines
    kTooFewSeparators,       // a counted line with fewer than three "*"
    kWrongPrefix,            // a prefix line whose first field is not its prefix
    kPrefixTextTooLong,      // stored prefix text above 99 bytes
    kNamesTooLong,           // province and city above 23 bytes together
    kBadPostcode,            // a postcode that is not an integer from 0 to 999999
    kBadAreaCode,            // an area code that is not an integer from 1 to 9999
    // "address_ext.txt" only:
    kExtensionCountOutOfRange,  // header count not within 1 to 500000
    kPrefixOutOfRange,          // first field not a prefix of 140-149 or 160-199
    kPrefixRepeated,            // the same prefix as the line before
    kPrefixFalling,             // a prefix lower than the line before
  };

  Kind kind = Kind::kNone;
  FileError read_error;  // for kUnreadable: what the system said
  std::size_t line = 0;  // 1-based physical line; 0 for the file as a whole
  std::int32_t header_count = 0;
  std::size_t counted_lines = 0;
  // The field found where a number was wanted (GBK, as read), and for
  // kWrongPrefix the prefix the line's position asks for.
  std::string found;
  std::int32_t expected_prefix = 0;
  // For kPrefixRepeated and kPrefixFalling: the line's prefix, and the one
  // of the line before.
  std::int32_t prefix = 0;
  std::int32_t previous_prefix = 0;
  // The line where a zero byte ended the text, 0 when none did: lines
  // after it were never read, which is what a count mismatch then means.
  std::size_t zero_byte_line = 0;

  [[nodiscard]] bool ok() const { return kind == Kind::kNone; }
};

}  // namespace guishudi
