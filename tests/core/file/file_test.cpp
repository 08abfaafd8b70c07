// The file layer's seam: every system call it makes can be failed by the
// gate, and the failure comes back as the kind of the operation with the
// errno the gate chose, as the system would have given it.
#include "core/file/file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "tests/support/test_database.h"

namespace guishudi {
namespace {

class FileGateTest : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteFile(dir_.File("file"), "0123456789"); }

  // Opens the test's file with the gate, failing nothing yet.
  File Opened(File::Mode mode, const std::string& name = "file") {
    File file;
    EXPECT_TRUE(File::Open(dir_.File(name), mode, &gate_, file).ok());
    return file;
  }

  test::TempDir dir_;
  std::optional<FileCall> failing_;
  int asked_ = 0;  // how often the failing call was asked for
  FileCallGate gate_ = [this](FileCall call) -> FileCallAnswer {
    if (call != failing_) return true;
    ++asked_;
    return FileCallAnswer::Fail(ETIMEDOUT);  // a code no real call here gives
  };
};

TEST_F(FileGateTest, EachCallFailsWithTheGatesCode) {
  struct Case {
    std::string_view name;
    FileCall call;
    FileError::Kind kind;
    std::function<FileError()> run;
  };
  std::size_t read = 0;
  std::string bytes(4, '\0');
  std::int64_t size = 0;
  const Case cases[] = {
      {"open", FileCall::kOpen, FileError::Kind::kRead,
       [&] {
         File file;
         return File::Open(dir_.File("file"), File::Mode::kRead, &gate_, file);
       }},
      {"open of a name that is there, whatever it is", FileCall::kOpen, FileError::Kind::kRead,
       [&] {
         File file;
         return File::Open(dir_.File("file"), File::Mode::kInspect, &gate_, file);
       }},
      {"create", FileCall::kCreate, FileError::Kind::kCreate,
       [&] {
         File file;
         return File::Open(dir_.File("new"), File::Mode::kCreateNew, &gate_, file);
       }},
      // Opening for reading asks the file's kind, so it fails there too.
      {"fstat while opening", FileCall::kStat, FileError::Kind::kRead,
       [&] {
         File file;
         return File::Open(dir_.File("file"), File::Mode::kRead, &gate_, file);
       }},
      {"fstat", FileCall::kStat, FileError::Kind::kRead,
       [&] { return Opened(File::Mode::kInspect).Size(size); }},
      {"flock", FileCall::kLock, FileError::Kind::kRead,
       [&] { return Opened(File::Mode::kRead).TryLock(File::Lock::kShared); }},
      {"read", FileCall::kRead, FileError::Kind::kRead,
       [&] { return Opened(File::Mode::kRead).ReadAt(0, bytes, read); }},
      {"read of one piece", FileCall::kRead, FileError::Kind::kRead,
       [&] { return Opened(File::Mode::kRead).ReadSome(0, bytes, read); }},
      {"write", FileCall::kWrite, FileError::Kind::kWrite,
       [&] { return Opened(File::Mode::kCreateNew, "written").Write("bytes"); }},
      {"sync", FileCall::kSync, FileError::Kind::kWrite,
       [&] { return Opened(File::Mode::kCreateNew, "synced").Sync(); }},
      {"rename", FileCall::kRename, FileError::Kind::kReplace,
       [&] { return RenameFile(dir_.File("file"), dir_.File("renamed"), &gate_); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    failing_ = c.call;
    asked_ = 0;
    EXPECT_EQ(c.run(), (FileError{c.kind, ETIMEDOUT}));
    EXPECT_EQ(asked_, 1);
  }
  // Nothing was done that the gate refused.
  EXPECT_EQ(test::ReadFile(dir_.File("file")), "0123456789");
  EXPECT_EQ(dir_.Entries(), (std::set<std::string>{"file", "synced", "written"}));
  EXPECT_EQ(test::ReadFile(dir_.File("written")), "");

  // With the gate letting everything through, the same calls work.
  failing_.reset();
  ASSERT_TRUE(RemoveFile(dir_.File("written")).ok());
  ASSERT_TRUE(RemoveFile(dir_.File("synced")).ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.run().ok());
  }
}

// A lock another holder has is told as in use; the gate can say the same.
TEST_F(FileGateTest, ALockHeldElsewhereIsInUse) {
  const File holder = Opened(File::Mode::kRead);
  ASSERT_TRUE(holder.TryLock(File::Lock::kExclusive).ok());
  const File other = Opened(File::Mode::kRead);
  EXPECT_EQ(other.TryLock(File::Lock::kShared).kind, FileError::Kind::kInUse);

  const FileCallGate busy = [](FileCall call) -> FileCallAnswer {
    if (call == FileCall::kLock) return FileCallAnswer::Fail(EWOULDBLOCK);
    return true;
  };
  File file;
  ASSERT_TRUE(File::Open(dir_.File("file"), File::Mode::kInspect, &busy, file).ok());
  EXPECT_EQ(file.TryLock(File::Lock::kShared), (FileError{FileError::Kind::kInUse, EWOULDBLOCK}));
}

}  // namespace
}  // namespace guishudi
