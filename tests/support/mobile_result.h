// What a mobile lookup's result says, in UTF-8, for tests to compare with.
#pragma once

#include <string>
#include <string_view>

namespace guishudi::test {

// The three lines a mobile lookup's result starts with and the empty line
// after them: the number as typed, its place and its card type.
inline std::string MobileResultHeader(std::string_view number, std::string_view place,
                                      std::string_view type) {
  std::string header = "手机：";
  header.append(number).append("\r\n地名：").append(place).append("\r\n类型：").append(type);
  return header + "\r\n\r\n";
}

}  // namespace guishudi::test
