#include "core/query/id_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory_resource>
#include <vector>

namespace guishudi {
namespace {

// Keys whose hashes fall on a few entries and whose checks are all alike:
// only is_key tells them apart, and every growth moves them all.
TEST(IdTableTest, FindsEveryIdByItsKeyThroughCollisionsAndGrowth) {
  struct Case {
    const char* name;
    std::uint64_t (*hash)(std::uint32_t key);
  };
  const Case cases[] = {
      {"spread", [](std::uint32_t key) { return std::uint64_t{key} * 0x9e3779b97f4a7c15; }},
      {"seven places", [](std::uint32_t key) { return std::uint64_t{key % 7}; }},
      {"one place", [](std::uint32_t) { return std::uint64_t{5}; }},
  };
  constexpr std::uint32_t kKeys = 700;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint32_t> key_of_id = {0};  // by id
    IdTable table(std::pmr::new_delete_resource(), 4);
    const auto find = [&](std::uint32_t key) {
      return table.Find(c.hash(key), 0, [&](std::uint32_t id) { return key_of_id[id] == key; });
    };
    for (std::uint32_t key = 1000; key < 1000 + kKeys; ++key) {
      ASSERT_EQ(find(key), 0u);
      table.RoomForOneMore(
          [&](const IdTable::Entry& entry) { return c.hash(key_of_id[entry.id]); });
      key_of_id.push_back(key);
      table.Add(c.hash(key), 0, static_cast<std::uint32_t>(key_of_id.size() - 1));
    }
    EXPECT_EQ(table.size(), kKeys);
    for (std::uint32_t id = 1; id <= kKeys; ++id) EXPECT_EQ(find(key_of_id[id]), id);
    EXPECT_EQ(find(999), 0u);
    EXPECT_EQ(find(1000 + kKeys), 0u);
    table.Clear();
    EXPECT_EQ(find(1000), 0u);
  }
}

}  // namespace
}  // namespace guishudi
