// Made-up GBK place names for the benchmarks' full-size data.
#pragma once

#include <string>

namespace guishudi::bench {

// A two-character city name made of GB2312 level-1 characters (lead bytes
// B0 to D6, trail bytes A1 to FE), different for every region.
inline std::string CityName(int region) {
  std::string name;
  for (int k : {region, region / 94 + 17}) {
    name.push_back(static_cast<char>(0xB0 + k % 39));
    name.push_back(static_cast<char>(0xA1 + (k * 7) % 94));
  }
  return name;
}

}  // namespace guishudi::bench
