// What a conversion meets on Windows that it does not meet on Linux: a
// directory named in Chinese, which only reaches the system in UTF-16; a
// database a window holds open; a link under the database's name; and a
// read-only database, which Windows will not replace as it stands.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/convert/converter.h"
#include "core/file/data_file.h"
#include "core/file/file.h"
#include "core/file/file_names.h"
#include "core/format/notice.h"
#include "tests/support/gbk_text.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

std::wstring Wide(const std::string& utf8) {
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

class WindowsFilesTest : public ::testing::Test {
 protected:
  // The three sources of a small database in dir.
  static void WriteSources(const std::string& dir) {
    test::WriteFile(dir + std::string(files::kPrefixSource),
                    test::Gbk("1*\r\n1300000*0591*福建福州*全球通\r\n"));
    test::WriteFile(dir + std::string(files::kRegionSource),
                    test::Gbk("1*\r\n福建*福州*350000*0591\r\n"));
  }

  ConvertResult Convert(const std::string& dir, DataFile& handle) {
    notices_.clear();
    ConvertOptions options;
    options.pause = std::chrono::milliseconds(0);
    return ConvertDatabase(
        dir, handle, [this](const Notice& notice) { notices_.push_back(notice); }, options);
  }

  test::TempDir dir_;
  std::vector<Notice> notices_;
};

TEST_F(WindowsFilesTest, ConvertsInADirectoryNamedInChinese) {
  const std::string dir = dir_.path() + "福建 数据/";
  ASSERT_TRUE(::CreateDirectoryW(Wide(dir).c_str(), nullptr));
  WriteSources(dir);
  DataFile handle;
  ASSERT_EQ(Convert(dir, handle), ConvertResult::kConverted);
  EXPECT_TRUE(handle.Usable());
  // Once more, now over the database the first conversion made.
  handle.Close();
  ASSERT_EQ(Convert(dir, handle), ConvertResult::kConverted);
  EXPECT_TRUE(FileExists(dir + "address.dat"));
  EXPECT_FALSE(FileExists(dir + std::string(files::kDatabaseTemp)));
}

TEST_F(WindowsFilesTest, ADatabaseHeldByTheWindowIsInUse) {
  const std::string dir = dir_.path();
  WriteSources(dir);
  DataFile first;
  ASSERT_EQ(Convert(dir, first), ConvertResult::kConverted);
  first.Close();
  // Another copy of the program, as the window holds it: exclusively.
  DataFile window = DataFile::Open(dir + "address.dat");
  ASSERT_TRUE(window.Usable());
  DataFile other;
  EXPECT_EQ(Convert(dir, other), ConvertResult::kFailed);
  EXPECT_TRUE(window.Usable());
  EXPECT_FALSE(FileExists(dir + std::string(files::kDatabaseTemp)));
  // Once the window lets go, the conversion goes through.
  window.Close();
  EXPECT_EQ(Convert(dir, other), ConvertResult::kConverted);
}

TEST_F(WindowsFilesTest, ALinkUnderTheDatabasesNameIsNeverReplaced) {
  const std::string dir = dir_.path();
  WriteSources(dir);
  test::WriteFile(dir + "elsewhere.dat", "theirs");
  if (!::CreateSymbolicLinkW(Wide(dir + "address.dat").c_str(), Wide(dir + "elsewhere.dat").c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    GTEST_SKIP() << "this system makes no symbolic links here (error " << ::GetLastError()
                 << "): Windows needs developer mode or the right to make them";
  }
  const DWORD attributes = ::GetFileAttributesW(Wide(dir + "address.dat").c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    GTEST_SKIP() << "the link does not show as a reparse point (wine makes it a POSIX link and "
                    "shows a plain file): only real Windows shows what is refused";
  }
  DataFile handle;
  EXPECT_EQ(Convert(dir, handle), ConvertResult::kFailed);
  EXPECT_EQ(test::ReadFile(dir + "elsewhere.dat"), "theirs");
  File look;
  EXPECT_EQ(File::Open(dir + "address.dat", File::Mode::kInspect, nullptr, look).code, ELOOP);
}

TEST_F(WindowsFilesTest, AReadOnlyDatabaseStaysReadOnly) {
  const std::string dir = dir_.path();
  WriteSources(dir);
  DataFile handle;
  ASSERT_EQ(Convert(dir, handle), ConvertResult::kConverted);
  handle.Close();
  const std::wstring database = Wide(dir + "address.dat");
  ASSERT_TRUE(
      ::SetFileAttributesW(database.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  const std::string before = test::ReadFile(dir + "address.dat");
  test::WriteFile(dir + std::string(files::kPrefixSource),
                  test::Gbk("1*\r\n1300000*0591*福建福州*神州行\r\n"));

  ASSERT_EQ(Convert(dir, handle), ConvertResult::kConverted);
  handle.Close();
  EXPECT_NE(test::ReadFile(dir + "address.dat"), before);
  const DWORD attributes = ::GetFileAttributesW(database.c_str());
  EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_FALSE(FileExists(dir + std::string(files::kDatabaseTemp)));
  // And once more, over the read-only file this conversion left.
  EXPECT_EQ(Convert(dir, handle), ConvertResult::kConverted);
  handle.Close();
  ::SetFileAttributesW(database.c_str(), FILE_ATTRIBUTE_NORMAL);  // so the test's folder goes
}

}  // namespace
}  // namespace guishudi
