// libphonenumber's offline geocoder, asked in Chinese, behind a small
// interface so that its headers stay in one file.
#pragma once

#include <memory>
#include <string>

namespace guishudi::tools {

class Geocoder {
 public:
  Geocoder();
  ~Geocoder();
  Geocoder(const Geocoder&) = delete;
  Geocoder& operator=(const Geocoder&) = delete;

  // The place of the mobile numbers of a seven-digit prefix, as UTF-8
  // ("福建省福州市"), asked for the number prefix + "0000". Empty when the
  // geocoder has no description or only the country's name.
  [[nodiscard]] std::string MobilePlace(int prefix) const;

  // The place of the fixed-line numbers of an area code given without its
  // leading 0 (591 for 0591), as UTF-8; several places are separated by "、"
  // ("辽宁省沈阳市、铁岭市、抚顺市"). Empty as above.
  [[nodiscard]] std::string FixedLinePlace(int area_code) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace guishudi::tools
