// GBK in tests: test strings written as readable UTF-8 and converted with
// glibc's iconv, and failure messages that show GBK results as text instead
// of as a dump of bytes.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace guishudi::test {

// Converts text from one encoding to another; throws when a byte sequence
// has no counterpart, so a test never compares against a half-converted text.
inline std::string ConvertText(std::string_view text, const char* from, const char* to) {
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* dst = out.data();
  std::size_t out_left = out.size();
  const std::size_t result = ::iconv(cd, &in, &in_left, &dst, &out_left);
  ::iconv_close(cd);
  if (result == static_cast<std::size_t>(-1) || in_left != 0) {
    throw std::runtime_error(std::string("text does not convert from ") + from + " to " + to);
  }
  out.resize(out.size() - out_left);
  return out;
}

// The GBK bytes of a UTF-8 test string.
inline std::string Gbk(std::string_view utf8) { return ConvertText(utf8, "UTF-8", "GBK"); }

// The UTF-8 form of GBK bytes.
inline std::string Utf8(std::string_view gbk) { return ConvertText(gbk, "GBK", "UTF-8"); }

// GBK bytes as something a person can read in a failure message: the UTF-8
// form when the bytes convert, hexadecimal escapes otherwise; CR and LF are
// shown as escapes so that line ends can be checked by eye.
inline std::string Readable(std::string_view gbk) {
  std::string text;
  try {
    text = Utf8(gbk);
  } catch (const std::runtime_error&) {
    for (const char c : gbk) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x80 || byte < 0x20) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
        text += escape;
      } else {
        text.push_back(c);
      }
    }
    return "[not GBK] " + text;
  }
  std::string shown;
  for (const char c : text) {
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n\n";
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

// Byte-exact comparison of GBK texts with a readable failure message.
inline ::testing::AssertionResult SameGbk(std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "\n  actual: " << Readable(actual) << "\nexpected: " << Readable(expected);
}

}  // namespace guishudi::test
