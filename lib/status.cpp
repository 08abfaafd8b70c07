// The reasons guishudi_strerror gives, in UTF-8: the query's notices where
// they say what a caller can act on, the library's own words where the
// window's notice speaks of its button or of "the program's directory",
// which a program calling the library has neither of.
#include <map>
#include <mutex>
#include <string>

#include "codec/gbk_codec.h"
#include "core/file/file_error.h"
#include "core/format/gbk_texts.h"
#include "core/query/common_notices.h"
#include "guishudi/guishudi.h"

namespace {

std::string Utf8(std::string_view gbk) {
  guishudi::codec::Conversion utf8 = guishudi::codec::GbkToUtf8(gbk);
  return utf8.ok() ? std::move(utf8.bytes) : std::string("?");
}

std::string ReasonOf(int status) {
  using guishudi::FileError;
  switch (GUISHUDI_STATUS_KIND(status)) {
    case GUISHUDI_OK:
      return "成功";
    case GUISHUDI_MISSING:
      return "找不到“address.dat”：所给的路径不存在，或那里没有这个数据库";
    case GUISHUDI_IN_USE:
      return "“address.dat”正被转换或导入占用，暂时无法打开；请等它结束后再打开";
    case GUISHUDI_DAMAGED:
      return "“address.dat”数据库已损坏，可用 guishudi-cli --dir 文件夹 convert 从数据源重新生成";
    case GUISHUDI_IO_ERROR:
      return Utf8(
          guishudi::ReadErrorNotice({FileError::Kind::kRead, GUISHUDI_STATUS_ERRNO(status)}).text);
    case GUISHUDI_NO_MEMORY:
      return "内存不足";
    case GUISHUDI_MISUSE:
      return "调用有误：参数为空，或查询方式未知";
    case GUISHUDI_NOT_A_NUMBER:
      return Utf8(guishudi::gbk::kTooShortMobileText);
    case GUISHUDI_NOT_FOUND:
      return Utf8(guishudi::gbk::kBadMobileText);
    case GUISHUDI_BAD_TEXT:
      return "文本不是UTF-8，或含有GBK没有的字符";
    default:
      return "未知的状态码" + std::to_string(status);
  }
}

}  // namespace

extern "C" GUISHUDI_API const char* guishudi_strerror(int status) {
  // Each reason is made once and kept for the life of the process, so
  // that the pointer outlives every caller; a lock, as any thread may ask.
  // Any int may be asked: past a few hundred reasons, one of an unknown
  // kind, or of an errno never met, is told by its kind alone.
  constexpr std::size_t kMaxReasons = 512;
  static std::mutex mutex;
  static auto* reasons = new std::map<int, std::string>;  // never freed: see above
  const std::lock_guard<std::mutex> lock(mutex);
  if (reasons->size() >= kMaxReasons && !reasons->contains(status)) {
    status = GUISHUDI_STATUS_KIND(status) <= GUISHUDI_BAD_TEXT ? GUISHUDI_STATUS_KIND(status) : -1;
  }
  try {
    auto [at, added] = reasons->try_emplace(status);
    if (added) at->second = ReasonOf(status);
    return at->second.c_str();
  } catch (const std::bad_alloc&) {
    reasons->erase(status);
    return "内存不足";
  }
}
