#include "core/query/common_notices.h"

#include <cerrno>
#include <string>

#include "core/format/gbk_texts.h"
#include "core/format/text.h"

namespace guishudi {
namespace {

struct Reason {
  int code;
  std::string_view text;
};

constexpr Reason kReasons[] = {
    {EIO, gbk::kReasonIo},
    {EACCES, gbk::kReasonNoPermission},
    {EPERM, gbk::kReasonNotPermitted},
    {ENOENT, gbk::kReasonNoSuchFile},
    {EISDIR, gbk::kReasonIsDirectory},
    {ENOSPC, gbk::kReasonNoSpace},
    {EROFS, gbk::kReasonReadOnly},
#ifdef EDQUOT  // Windows' C library has neither
    {EDQUOT, gbk::kReasonQuotaExceeded},
    {ESTALE, gbk::kReasonStaleHandle},
#endif
    {ETIMEDOUT, gbk::kReasonTimedOut},
    {EBADF, gbk::kReasonBadHandle},
    {ESPIPE, gbk::kReasonNamedPipe},   // as File::Open tells a named pipe
    {EINVAL, gbk::kReasonNotRegular},  // and any other file that is not regular
};

}  // namespace

Notice MissingDatabaseNotice() {
  return {std::string(gbk::kMissingDatabaseText), {}, NoticeIcon::kNone};
}

Notice DatabaseInUseNotice() {
  return {std::string(gbk::kDatabaseInUseText), {}, NoticeIcon::kNone};
}

Notice DamagedDatabaseNotice() {
  return {std::string(gbk::kDamagedDatabaseText), std::string(gbk::kErrorCaption),
          NoticeIcon::kWarning};
}

Notice ReadErrorNotice(const FileError& error) {
  if (!error.system_error()) return DamagedDatabaseNotice();
  return {FillText(gbk::kReadErrorText, {ErrorReason(error.code)}), std::string(gbk::kErrorCaption),
          NoticeIcon::kWarning};
}

Notice MissingRegionSourceNotice() {
  return {std::string(gbk::kMissingRegionSourceText), {}, NoticeIcon::kNone};
}

Notice MissingPrefixSourceNotice() {
  return {std::string(gbk::kMissingPrefixSourceText), {}, NoticeIcon::kNone};
}

std::string ErrorReason(int code) {
  for (const Reason& reason : kReasons) {
    if (reason.code == code) return std::string(reason.text);
  }
  return FillText(gbk::kReasonErrorCode, {std::to_string(code)});
}

}  // namespace guishudi
