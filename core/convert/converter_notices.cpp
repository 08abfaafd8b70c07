#include "core/convert/converter_notices.h"

#include <cerrno>
#include <vector>

#include "core/convert/converter_texts.h"
#include "core/convert/source_reader.h"
#include "core/format/address_format.h"
#include "core/format/extension_texts.h"
#include "core/format/gbk_texts.h"
#include "core/format/text.h"
#include "core/query/common_notices.h"

namespace guishudi {
namespace {

Notice ErrorNotice(std::string text) {
  return {std::move(text), std::string(gbk::kErrorCaption), NoticeIcon::kStop};
}

std::string_view FileErrorText(FileError::Kind kind) {
  using Kind = FileError::Kind;
  switch (kind) {
    case Kind::kInUse:
      return gbk::kInUseReason;
    case Kind::kCreate:
      return gbk::kCannotCreateReason;
    case Kind::kWrite:
      return gbk::kWriteFailedReason;
    case Kind::kRead:
    case Kind::kDamaged:  // read back, but not what was written
      return gbk::kReadFailedReason;
    case Kind::kReplace:
      return gbk::kReplaceFailedReason;
    case Kind::kNone:
      break;
  }
  return {};
}

// The causes a user can do something about.
std::string_view ErrorDetail(int code) {
  switch (code) {
    case ENOSPC:
#ifdef EDQUOT  // not in Windows' C library
    case EDQUOT:
#endif
      return gbk::kNoSpaceDetail;
    case EACCES:
    case EPERM:
    case EROFS:
      return gbk::kNoPermissionDetail;
    case ELOOP:
      return gbk::kSymlinkDetail;
    case EMLINK:
      return gbk::kHardLinkDetail;
    case EEXIST:
      return gbk::kForeignFileDetail;
    default:
      return {};
  }
}

// A field as a notice quotes it: whole characters, cut short with "…"
// when it is long (a line may be thousands of bytes).
std::string Quoted(std::string_view field) {
  constexpr std::size_t kMaxQuoted = 20;
  if (field.size() <= kMaxQuoted) return std::string(field);
  return std::string(CutToWholeCharacters(field, kMaxQuoted)) + std::string(gbk::kEllipsis);
}

std::string Number(std::int64_t value) { return std::to_string(value); }

}  // namespace

Notice SourceFaultNotice(std::string_view file_name, const SourceFault& fault) {
  using Kind = SourceFault::Kind;
  const std::string line = Number(static_cast<std::int64_t>(fault.line));
  const std::string header_count = Number(fault.header_count);
  const std::string counted = Number(static_cast<std::int64_t>(fault.counted_lines));
  const std::string found = Quoted(fault.found);
  const auto notice = [&](std::string_view text,
                          std::initializer_list<std::string_view> more = {}) {
    std::vector<std::string_view> values{file_name, line};
    values.insert(values.end(), more);
    return ErrorNotice(FillText(text, values));
  };
  switch (fault.kind) {
    case Kind::kUnreadable:
      // The system's reason, when it gave one: a directory, a pipe, no
      // permission and a failing disk each want something else done.
      if (fault.read_error.code == 0) return notice(gbk::kSourceUnreadableText);
      return notice(gbk::kSourceUnreadableWhyText, {ErrorReason(fault.read_error.code)});
    case Kind::kTooLarge:
      return notice(gbk::kSourceTooLargeText, {Number(kMaxSourceSize)});
    case Kind::kLineTooLong:
      return notice(gbk::kLineTooLongText, {Number(static_cast<std::int64_t>(kMaxSourceLineSize))});
    case Kind::kUtf16:
      return notice(gbk::kUtf16Text);
    case Kind::kBadEncoding:
      return notice(gbk::kBadEncodingText);
    case Kind::kNotInGbk:
      return notice(gbk::kNotInGbkText);
    case Kind::kEmpty:
      return notice(gbk::kSourceEmptyText);
    case Kind::kHeaderWithoutStar:
      return notice(gbk::kHeaderWithoutStarText);
    case Kind::kHeaderCountNotInteger:
      return notice(gbk::kHeaderCountNotIntegerText, {found});
    case Kind::kCountOutOfRange:
      return notice(gbk::kPrefixCountOutOfRangeText, {header_count});
    case Kind::kCountNotPositive:
      return notice(gbk::kCountNotPositiveText, {header_count});
    case Kind::kRegionCountOutOfRange:
      return notice(gbk::kRegionCountOutOfRangeText,
                    {header_count, Number(format::kMaxRegionCount)});
    case Kind::kCountMismatch:
      if (fault.zero_byte_line != 0) {
        return notice(
            gbk::kCountMismatchAtZeroByteText,
            {header_count, counted, Number(static_cast<std::int64_t>(fault.zero_byte_line))});
      }
      return notice(gbk::kCountMismatchText, {header_count, counted});
    case Kind::kTooFewSeparators:
      return notice(gbk::kTooFewSeparatorsText);
    case Kind::kWrongPrefix:
      return notice(gbk::kWrongPrefixText, {found, Number(fault.expected_prefix)});
    case Kind::kPrefixTextTooLong:
      return notice(gbk::kPrefixTextTooLongText,
                    {Number(static_cast<std::int64_t>(format::kMaxPrefixTextSize))});
    case Kind::kNamesTooLong:
      return notice(gbk::kNamesTooLongText);
    case Kind::kBadPostcode:
      return notice(gbk::kBadPostcodeText, {found, Number(0), Number(kMaxPostcode)});
    case Kind::kBadAreaCode:
      return notice(gbk::kBadAreaCodeText, {found, Number(kMinAreaCode), Number(kMaxAreaCode)});
    case Kind::kExtensionCountOutOfRange:
      return notice(gbk::kExtensionCountOutOfRangeText, {header_count});
    case Kind::kPrefixOutOfRange:
      return notice(gbk::kExtensionPrefixOutOfRangeText);
    case Kind::kPrefixRepeated:
    case Kind::kPrefixFalling: {
      // The two prefixes are %5 and %6 of the extension's texts.
      const std::string_view text =
          fault.kind == Kind::kPrefixRepeated ? gbk::kPrefixRepeatedText : gbk::kPrefixFallingText;
      return notice(text,
                    {header_count, counted, Number(fault.prefix), Number(fault.previous_prefix)});
    }
    case Kind::kNone:
      break;
  }
  return ErrorNotice({});
}

Notice OutOfMemoryNotice() {
  return ErrorNotice(FillText(gbk::kConvertFailedText, {gbk::kOutOfMemoryReason}));
}

Notice AnotherWriterNotice() {
  return {std::string(gbk::kAnotherWriterText), {}, NoticeIcon::kNone};
}

Notice FileErrorNotice(std::string_view file_name, const FileError& error) {
  std::string reason = FillText(FileErrorText(error.kind), {file_name});
  reason.append(ErrorDetail(error.code));
  return ErrorNotice(FillText(gbk::kConvertFailedText, {reason}));
}

}  // namespace guishudi
