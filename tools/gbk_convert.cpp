#include "tools/gbk_convert.h"

#include <iconv.h>

#include <cerrno>

namespace guishudi::tools {
namespace {

// One conversion with a fresh descriptor; the builder converts a few
// thousand short texts, so opening one each time costs nothing that shows.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in) {
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;

  std::string out(in.size() * 2 + 4, '\0');
  char* in_ptr = const_cast<char*>(in.data());  // iconv's signature, never written
  std::size_t in_left = in.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();

  bool ok = true;
  while (in_left > 0) {
    if (::iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) {
        const std::size_t used = out.size() - out_left;
        out.resize(out.size() * 2);
        out_ptr = out.data() + used;
        out_left = out.size() - used;
        continue;
      }
      ok = false;  // EILSEQ or EINVAL: a byte run that has no place in the target
      break;
    }
  }
  const std::size_t used = out.size() - out_left;
  ::iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(used);
  return out;
}

}  // namespace

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
  return Convert("GBK", "UTF-8", utf8);
}

std::optional<std::string> GbkToUtf8(std::string_view gbk) { return Convert("UTF-8", "GBK", gbk); }

}  // namespace guishudi::tools
