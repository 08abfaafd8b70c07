// Converting between UTF-8 and GBK in tests, with iconv, so that fixtures
// and expected texts can be written as they read.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <string_view>

namespace guishudi::test {

inline std::string Iconv(std::string_view text, const char* from, const char* to) {
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv cannot convert " << from << " to " << to;
    return {};
  }
  std::string in(text);
  std::string out(text.size() * 4 + 4, '\0');
  char* in_p = in.data();
  std::size_t in_left = in.size();
  char* out_p = out.data();
  std::size_t out_left = out.size();
  if (::iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<std::size_t>(-1)) {
    ADD_FAILURE() << "iconv failed on a text of " << text.size() << " bytes";
  }
  ::iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

// UTF-8 to GBK bytes.
inline std::string Gbk(std::string_view utf8) { return Iconv(utf8, "UTF-8", "GBK"); }
// GBK bytes to UTF-8, for readable failure messages.
inline std::string Utf8(std::string_view gbk) { return Iconv(gbk, "GBK", "UTF-8"); }

}  // namespace guishudi::test
