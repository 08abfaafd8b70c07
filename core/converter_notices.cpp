#include "core/converter_notices.h"

#include <cerrno>

#include "core/converter_texts.h"
#include "core/extension_texts.h"
#include "core/gbk_texts.h"

namespace guishudi {
namespace {

Notice ErrorNotice(std::string text) {
  return {std::move(text), std::string(gbk::kErrorCaption), NoticeIcon::kStop};
}

std::string_view SourceFaultText(SourceFault::Kind kind) {
  using Kind = SourceFault::Kind;
  switch (kind) {
    case Kind::kUnreadable:
      return gbk::kSourceUnreadableText;
    case Kind::kEmpty:
      return gbk::kSourceEmptyText;
    case Kind::kCountOutOfRange:
      return gbk::kPrefixCountOutOfRangeText;
    case Kind::kCountNotPositive:
      return gbk::kCountNotPositiveText;
    case Kind::kCountMismatch:
      return gbk::kCountMismatchText;
    case Kind::kTooFewSeparators:
      return gbk::kTooFewSeparatorsText;
    case Kind::kPrefixTextTooLong:
      return gbk::kPrefixTextTooLongText;
    case Kind::kNamesTooLong:
      return gbk::kNamesTooLongText;
    case Kind::kExtensionCountOutOfRange:
      return gbk::kExtensionCountOutOfRangeText;
    case Kind::kPrefixOutOfRange:
      return gbk::kExtensionPrefixOutOfRangeText;
    case Kind::kPrefixRepeated:
      return gbk::kPrefixRepeatedText;
    case Kind::kPrefixFalling:
      return gbk::kPrefixFallingText;
    case Kind::kNone:
      break;
  }
  return {};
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

// The two causes a user can do something about.
std::string_view ErrorDetail(int code) {
  switch (code) {
    case ENOSPC:
    case EDQUOT:
      return gbk::kNoSpaceDetail;
    case EACCES:
    case EPERM:
    case EROFS:
      return gbk::kNoPermissionDetail;
    default:
      return {};
  }
}

}  // namespace

Notice SourceFaultNotice(std::string_view file_name, const SourceFault& fault) {
  const std::string line = std::to_string(fault.line);
  const std::string header_count = std::to_string(fault.header_count);
  const std::string counted = std::to_string(fault.counted_lines);
  const std::string prefix = std::to_string(fault.prefix);
  const std::string previous = std::to_string(fault.previous_prefix);
  return ErrorNotice(FillText(SourceFaultText(fault.kind),
                              {file_name, line, header_count, counted, prefix, previous}));
}

Notice FileErrorNotice(std::string_view file_name, const FileError& error) {
  std::string reason = FillText(FileErrorText(error.kind), {file_name});
  reason.append(ErrorDetail(error.code));
  return ErrorNotice(FillText(gbk::kConvertFailedText, {reason}));
}

}  // namespace guishudi
