// One writer a directory at a time: a conversion or an import holds the
// directory's writer lock from its first step to its last, and a second
// is refused at once. In one process: each open is a lock of its own on
// both systems, as another process's would be.
#include "core/file/writer_lock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "core/convert/converter.h"
#include "core/convert/converter_notices.h"
#include "core/file/file_names.h"
#include "tests/support/test_database.h"

namespace guishudi {
namespace {

using Kind = FileError::Kind;

TEST(WriterLockTest, OneWriterAtATimeAndNothingLeftBehind) {
  struct Case {
    std::string_view name;
    bool left_by_a_killed_writer;
  };
  for (const Case c : {Case{"no lock file yet", false}, Case{"one a killed writer left", true}}) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    if (c.left_by_a_killed_writer) test::WriteFile(dir.File(files::kWriterLock), "");
    WriterLock first;
    ASSERT_TRUE(first.Hold(dir.path()).ok());
    ASSERT_TRUE(first.held());
    WriterLock second;
    EXPECT_EQ(second.Hold(dir.path()).kind, Kind::kInUse);
    EXPECT_FALSE(second.held());
    first.Release();
    EXPECT_TRUE(dir.Entries().empty());
    ASSERT_TRUE(second.Hold(dir.path()).ok());
    EXPECT_TRUE(second.held());
  }
}

// A lock the system will not give is no other writer: the writer goes on,
// and its own files fail or succeed as they would without the lock.
TEST(WriterLockTest, ACallThatFailsHoldsNothingButRefusesNobody) {
  for (const FileCall failing : {FileCall::kCreate, FileCall::kLock}) {
    SCOPED_TRACE(static_cast<int>(failing));
    test::TempDir dir;
    const FileCallGate gate = [&](FileCall call) -> FileCallAnswer {
      return call == failing ? FileCallAnswer::Fail(EACCES) : true;
    };
    WriterLock lock;
    EXPECT_TRUE(lock.Hold(dir.path(), &gate).ok());
    EXPECT_FALSE(lock.held());
    EXPECT_TRUE(dir.Entries().empty());
  }
}

// A folder that is not there holds no writer either: the conversion goes
// on to say what is really wrong, not that another one runs.
TEST(WriterLockTest, AFolderThatIsNotThereIsNoOtherWriter) {
  test::TempDir dir;
  WriterLock lock;
  EXPECT_TRUE(lock.Hold(dir.File("not-there/")).ok());
  EXPECT_FALSE(lock.held());
}

TEST(WriterLockTest, AConversionWhileAnotherWriterWorksIsRefusedAtOnce) {
  test::TempDir dir;
  test::WriteFile(dir.File(files::kPrefixSource), "1*\r\n1300000*0*a*b\r\n");
  test::WriteFile(dir.File(files::kRegionSource), "1*\r\np*c*1*2\r\n");
  const std::string old_database = "the old database";
  test::WriteFile(dir.File(files::kDatabase), old_database);
  const std::set<std::string> before = dir.Entries();

  WriterLock importing;
  ASSERT_TRUE(importing.Hold(dir.path()).ok());
  DataFile db;
  std::vector<Notice> notices;
  EXPECT_EQ(ConvertDatabase(dir.path(), db, [&](const Notice& n) { notices.push_back(n); }),
            ConvertResult::kRefused);
  ASSERT_EQ(notices.size(), 1U);
  EXPECT_EQ(notices[0].text, AnotherWriterNotice().text);
  EXPECT_EQ(db.state(), DataFile::State::kNotOpened);
  EXPECT_EQ(test::ReadFile(dir.File(files::kDatabase)), old_database);

  // The holder itself converts under the lock it holds.
  ConvertOptions options;
  options.pause = {};
  options.held_writer_lock = &importing;
  EXPECT_EQ(ConvertDatabase(dir.path(), db, {}, options), ConvertResult::kConverted);
  importing.Release();
  EXPECT_EQ(dir.Entries(), before);
  EXPECT_EQ(ConvertDatabase(dir.path(), db, {}, options), ConvertResult::kConverted);
}

}  // namespace
}  // namespace guishudi
