// A database read into memory answers every read as the file did, and
// nothing another program does to the file afterwards can reach it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string>

#include "core/file/data_file.h"
#include "tests/support/data_file_reads.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

// Every read a reader may make, near the start, inside, at and past the
// end: the count read and the bytes, as one text to compare.
std::string Reads(const DataFile& file) {
  std::string seen;
  for (const std::int64_t offset : {0, 1, 10, 95, 99, 100, 101, 1000}) {
    for (const std::size_t size : {0, 1, 4, 5, 200}) {
      std::string buffer(size, '?');
      const std::optional<std::size_t> n = test::ReadAt(file, offset, buffer);
      seen += std::to_string(offset) + "+" + std::to_string(size) + ":";
      seen += n ? std::to_string(*n) + "=" + buffer.substr(0, *n) : "error";
      seen += "\n";
    }
  }
  const std::optional<std::int64_t> size = test::SizeOf(file);
  seen += "size " + (size ? std::to_string(*size) : "unknown");
  return seen;
}

std::string Bytes() {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
  return bytes;
}

TEST(DataFileMemoryTest, AnswersEveryReadAsTheFileDoes) {
  const test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), Bytes());
  DataFile file = DataFile::Open(dir.File("address.dat"));
  ASSERT_TRUE(file.Usable());
  const std::string from_file = Reads(file);
  ASSERT_TRUE(file.ReadIntoMemory(100));
  EXPECT_TRUE(file.InMemory());
  EXPECT_EQ(Reads(file), from_file);
  EXPECT_FALSE(test::ReadAt(file, -1, std::span<char>()).has_value());
}

TEST(DataFileMemoryTest, ATruncatedFileCannotReachWhatWasRead) {
  const test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), Bytes());
  DataFile file = DataFile::Open(dir.File("address.dat"));
  const std::string from_file = Reads(file);
  ASSERT_TRUE(file.ReadIntoMemory(1 << 20));

  // Another program, which takes no lock, empties the file.
  const int other = ::open(dir.File("address.dat").c_str(), O_WRONLY | O_TRUNC);
#ifdef _WIN32
  // Windows goes further: the file is shared for reading only, so nobody
  // may open it to write while it is held.
  EXPECT_LT(other, 0);
#else
  ASSERT_GE(other, 0);
  ::close(other);
#endif
  EXPECT_EQ(Reads(file), from_file);
}

TEST(DataFileMemoryTest, AFileAboveTheBoundStaysOnDisk) {
  const test::TempDir dir;
  test::WriteFile(dir.File("address.dat"), Bytes());
  DataFile file = DataFile::Open(dir.File("address.dat"));
  const std::string from_file = Reads(file);
  EXPECT_FALSE(file.ReadIntoMemory(99));
  EXPECT_FALSE(file.InMemory());
  EXPECT_EQ(Reads(file), from_file);

  ASSERT_TRUE(file.ReadIntoMemory(100));
  file.Close();
  EXPECT_FALSE(file.InMemory());
  EXPECT_FALSE(test::ReadAt(file, 0, std::span<char>()).has_value());
  EXPECT_FALSE(test::SizeOf(file).has_value());

  EXPECT_FALSE(DataFile().ReadIntoMemory(100));
}

}  // namespace
}  // namespace guishudi
