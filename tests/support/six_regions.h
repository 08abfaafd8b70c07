// The six regions the query tests share: a province with two cities and
// one without a city, a municipality, a postcode below 100000 and a
// negative area code.
#pragma once

#include <vector>

#include "tests/support/gbk_text.h"
#include "tests/support/test_database.h"

namespace guishudi::test {

//   福建 福州 350000 0591 / 福建 厦门 361000 0592 / 福建 (no city) 350000 0598
//   北京 (no city) 100000 010 / 内蒙古 呼和浩特 10000 0471 / 台湾 台北 100 -2
inline std::vector<Region> SixRegions() {
  return {{Gbk("福建"), Gbk("福州"), 350000, 591},
          {Gbk("福建"), Gbk("厦门"), 361000, 592},
          {Gbk("福建"), "", 350000, 598},
          {Gbk("北京"), "", 100000, 10},
          {Gbk("内蒙古"), Gbk("呼和浩特"), 10000, 471},
          {Gbk("台湾"), Gbk("台北"), 100, -2}};
}

}  // namespace guishudi::test
